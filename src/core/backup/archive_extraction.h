#pragma once

#include "core/platform/file_reading.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vaultix {

class FileSystem;

// A database file as the archive's directory describes it, before anything
// is read: two archives whose file has the same length and CRC hold the
// same bytes of it.
struct ArchivedFile {
    std::string name;  // below the database folder: "Person.dat"
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

// A database file read from an archive into memory.
struct ArchivedFileBytes {
    std::string name;  // below the database folder: "Person.dat"
    Bytes bytes;
};

// Which of the database files to extract, by their names below the
// database folder; an empty choice takes every member.
using FileChoice = std::function<bool(const std::string& file)>;

// An archive that cannot be extracted whole and safely: not a ZIP archive,
// damaged, encrypted, compressed by a method other than store or deflate,
// holding a link or a path that leaves the extraction folder, more members
// than a database has files or a member that is no database's file, or a
// member that cannot be written. The text says which, for logs and tests; the
// user is told "Faulty ZIP archive".
class FaultyArchive : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A backup archive opened and checked before anything is written: every
// member's name and kind is known to be safe to extract. Its const members
// may be called from several threads at once.
class ArchiveExtraction {
public:
    // Throws FaultyArchive.
    explicit ArchiveExtraction(const std::filesystem::path& archive);
    ~ArchiveExtraction();
    ArchiveExtraction(const ArchiveExtraction&) = delete;
    ArchiveExtraction& operator=(const ArchiveExtraction&) = delete;

    // The folder named like a database ("*.s*") that the first member lying
    // in such a folder is in; empty when no member is.
    [[nodiscard]] const std::string& databaseFolderName() const { return databaseFolder_; }
    // The files the archive holds inside that folder, as paths below it
    // ("Person.dat", or "sub/x.dat" for a deeper member).
    [[nodiscard]] std::vector<std::string> databaseFiles() const;
    // The same with their lengths and CRCs.
    [[nodiscard]] std::vector<ArchivedFile> databaseFileFacts() const;
    // Every file and folder extraction writes, relative to its target.
    [[nodiscard]] std::vector<std::filesystem::path> extractedPaths() const;

    // Writes every member below `target` under its stored path, "\" and "/"
    // both separating folders, and checks each member's length and CRC.
    // The files are new, with the time of the restore.
    // Every file is new (nothing is overwritten, no link followed) and on
    // the disk when this returns. Throws FaultyArchive for the archive's
    // faults, IoError when writing fails; what was written stays below
    // `target`. With a choice, only the database files it takes are read
    // and written (the folders all are); every refusal of the archive as a
    // whole stands all the same.
    void extractTo(FileSystem& fs, const std::filesystem::path& target, const FileChoice& choose = {});
    // Reads the database files the choice takes into memory instead, in
    // the archive's order, each checked as extraction checks it. Throws
    // FaultyArchive.
    [[nodiscard]] std::vector<ArchivedFileBytes> readDatabaseFiles(const FileChoice& choose) const;

private:
    struct Member;
    struct Archive;
    class MemberReader;
    // The steps of opening and of extracting.
    [[nodiscard]] Member describeMember(std::uint64_t index) const;
    static void checkMemberPath(Member& member);
    // A file directly in the database folder.
    [[nodiscard]] bool isDatabaseFile(const Member& member) const;
    void checkDatabaseFiles() const;
    static void writeMember(FileSystem& fs, const std::filesystem::path& target, const Member& member,
                            const Bytes& bytes, std::vector<std::filesystem::path>& folders,
                            std::vector<std::filesystem::path>& files);

    std::unique_ptr<Archive> archive_;
    std::string databaseFolder_;
};

}  // namespace vaultix
