#pragma once

#include "core/rescue/archive_directories.h"
#include "core/rescue/record_version.h"
#include "core/rescue/rescue_plan.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vaultix {

class DatabaseDefinitions;
class FileSystem;

// Looks through a database's backup archives, newest first, for a sound
// copy of each of its damaged records: a record of the same RIN that the
// check of the archive's record type lists nothing for, whose header names
// that RIN and whose length a rewrite takes. Only this database's archives
// are opened (by their names), and of those only the ones that hold this
// database's folder and declare its types, and whose files of the record
// type read whole, are used. Of an archive only the definitions and the
// record type's index and data files are read, into memory, and only when
// they are not those of an archive looked at already, nor the database's
// own (the same lengths and CRCs): then they hold the same records. A
// record type's search stops once each of its records has its copy.
class ArchiveSearch {
public:
    // What one record type's search found besides its copies.
    struct TypeSearch {
        // Archives passed over, by their place newest first, and why.
        std::vector<std::pair<std::size_t, std::string>> passedOver;
        std::size_t archivesLookedAt = 0;
        std::size_t archivesRead = 0;  // whose files of the record type were read and checked
    };

    // Lists this database's archives in the backup folder and begins to
    // read their directories. Throws IoError when the folder cannot be
    // listed.
    ArchiveSearch(FileSystem& fs, const DatabaseFolder& database, const std::filesystem::path& backupFolder);
    ~ArchiveSearch();

    // Gives the damaged records of one record type (`records`, whose own
    // files are `ownFiles`) their copies; record types may be searched side
    // by side. `defs` are the database's.
    [[nodiscard]] TypeSearch searchRecordType(std::vector<DamagedRecord>& records, const RecordFilesKey& ownFiles,
                                              const DatabaseDefinitions& defs);

    // The archives passed over in the searches, newest first, each reason
    // once, into the plan.
    void notePassedOver(const std::vector<TypeSearch>& searches, RescuePlan& plan) const;

private:
    struct Candidate {
        std::filesystem::path archive;
        ArchiveEntry entry;
    };

    [[nodiscard]] static std::vector<Candidate> candidates(FileSystem& fs, const DatabaseFolder& database,
                                                           const std::filesystem::path& backupFolder);
    [[nodiscard]] static std::vector<std::filesystem::path> pathsOf(const std::vector<Candidate>& candidates);
    // Why the archive holds no copy of this record type's records for
    // anybody, or nothing; `files` then are its index and data files.
    [[nodiscard]] std::string unusable(const ArchiveDirectory& directory, const std::string& recordTypeName,
                                       RecordFilesKey& files) const;
    // Archive k opened: record types that read it at the same time share
    // it, and it is read once for them all. Throws FaultyArchive.
    [[nodiscard]] std::shared_ptr<const ArchiveExtraction> opened(std::size_t k);

    struct OpenedArchive {
        std::mutex mutex;
        std::weak_ptr<const ArchiveExtraction> extraction;  // while a record type reads it
    };

    DatabaseFolder database_;
    std::vector<Candidate> candidates_;  // newest first
    ArchiveDirectories directories_;
    std::vector<OpenedArchive> opened_;  // by candidate
};

}  // namespace vaultix
