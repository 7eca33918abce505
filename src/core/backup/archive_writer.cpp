#include "core/backup/archive_writer.h"

#include "core/backup/archive_name.h"
#include "core/backup/deflated_file.h"
#include "core/backup/folder_listing.h"
#include "core/backup/memory_archive.h"
#include "core/backup/pattern.h"
#include "core/backup/safety_note.h"
#include "core/definitions/database_definitions.h"
#include "core/platform/database_lock.h"
#include "core/platform/file_facts.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/parallel_work.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/records/database_files.h"
#include "core/records/database_folder.h"
#include "core/text/display_text.h"

#include <zip.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>

namespace vaultix {

namespace fs = std::filesystem;

namespace {

// The files' indexes, the largest file first (a file that cannot be
// sized counts as empty; reading it tells why), so that the cores do not
// end with one deflating the last data file alone.
std::vector<std::size_t> largestFirst(const fs::path& folder, const std::vector<std::string>& files)
{
    std::vector<std::uint64_t> sizes;
    for (const std::string& file : files) {
        sizes.push_back(fileSize(folder / pathFromUtf8(file)).value_or(0));
    }
    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    return order;
}

// An archive never holds fewer record types than the definitions name:
// each one the listing did not give stops the backup, as a missing member
// file does.
void requireEveryRecordType(const fs::path& databaseFolder, const std::vector<std::string>& files)
{
    SilentUserInterface quiet;  // the check told the user what is wrong with the definitions
    const DatabaseDefinitions defs(databaseFolder / ControlGedName, quiet);
    for (const std::string& name : defs.recordTypeNames()) {
        const std::string shown = displayText(name);
        const std::string index = shown + IndexFileKind.extension;
        if (!isArchivedFileName(index))
            throw IoError("Cannot back up " + utf8Of(databaseFolder) + ": the name of record type " + shown +
                          " holds characters other than letters, digits and _, and its files cannot be archived");
        const bool listed = std::any_of(files.begin(), files.end(),
                                        [&](const std::string& file) { return equalIgnoringAsciiCase(file, index); });
        if (!listed)
            throw IoError("Cannot open " + utf8Of(databaseFolder / pathFromUtf8(index)) +
                          ": the index file of record type " + shown + " is not there");
    }
}

// Only the files that were read go into the archive, in their order.
void leaveOutUnread(std::vector<std::string>& files, std::vector<std::optional<DeflatedFile>>& deflated,
                    const fs::path& databaseFolder)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!deflated[i])
            continue;
        if (kept != i) {
            files[kept] = std::move(files[i]);
            deflated[kept].emplace(std::move(*deflated[i]));
        }
        ++kept;
    }
    files.resize(kept);
    deflated.resize(kept);
    if (files.empty())
        throw IoError("Cannot back up " + utf8Of(databaseFolder) + ": it holds no file of a database");
}

}  // namespace

std::vector<std::string> backupMemberFiles(FileSystem& fileSystem, const fs::path& databaseFolder)
{
    std::vector<std::string> files{ControlGedName, ListsFileName};
    if (fileSystem.exists(databaseFolder / LocalIniName))
        files.emplace_back(LocalIniName);
    static const Pattern recordTypeName(R"(^(?i)(\w+)\.\w+$)");
    for (const std::string& index : normalFilesWithExtension(fileSystem, databaseFolder, IndexFileKind.extension)) {
        const auto groups = recordTypeName.match(index);
        if (!groups)
            continue;
        for (const RecordFileKind& kind : RecordFileKinds)
            files.push_back((*groups)[1] + kind.extension);
    }
    return files;
}

fs::path backUpDatabase(const fs::path& databaseFolder, const fs::path& backupFolder, const std::tm& localTime,
                        char marker, FileSystem& fileSystem, BackupScope scope)
{
    // No other program changes the files while they are read.
    const DatabaseLock lock(databaseFolder);
    // Named as the file system has the folder's name, whatever case the
    // user typed it in.
    const std::string name = utf8Of(nameOnDisk(databaseFolder));
    const fs::path archive = backupFolder / pathFromUtf8(archiveFileName(name, localTime, marker));
    // A backup of the same minute replaces an archive, but never the one
    // that holds the database as it was before the last restore.
    if (fileSystem.exists(archive) && isSafetyArchive(archive, name))
        throw IoError("Cannot write the archive " + utf8Of(archive) +
                      ": an archive of that name holds the database as it was before the last restore. "
                      "Back up again in a minute.");
    std::vector<std::string> files = backupMemberFiles(fileSystem, databaseFolder);
    if (scope == BackupScope::EveryFile)
        requireEveryRecordType(databaseFolder, files);

    // Built in memory (a database compresses to a few megabytes), written
    // whole under a short name of its own that always fits, and renamed
    // when it is on the disk: a failure never leaves a broken archive under
    // the archive's name. Each file is read as every job reads it, refused
    // when it is no regular file or longer than its kind can be; a missing
    // one is named before anything is written.
    const auto what = [&](std::size_t i) { return utf8Of(databaseFolder / pathFromUtf8(files[i])) + " to " + utf8Of(archive); };
    std::vector<std::optional<DeflatedFile>> deflated(files.size());
    runOnEveryCore(largestFirst(databaseFolder, files), [&](std::size_t i) {
        const fs::path file = databaseFolder / pathFromUtf8(files[i]);
        try {
            deflated[i].emplace(file, readDatabaseFile(fileSystem, file), what(i));
        } catch (const IoError&) {
            if (scope == BackupScope::EveryFile)
                throw;
        }
    });
    if (scope == BackupScope::WhatIsThere)
        leaveOutUnread(files, deflated, databaseFolder);
    // The deflated files outlive the archive that copies them. It holds
    // their bytes, and two headers for each that a member's name and a
    // few dozen bytes make.
    constexpr std::size_t kHeaderBytes = 256;
    std::size_t expectedBytes = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        expectedBytes += deflated[i]->deflatedSize() + kHeaderBytes;
    MemoryArchive whole(utf8Of(archive), expectedBytes);
    for (std::size_t i = 0; i < files.size(); ++i)
        whole.add(name + "\\" + files[i], deflated[i]->source(::zip_get_error(whole.zip())), what(i));
    const Bytes bytes = whole.close(utf8Of(archive));

    std::ostringstream shortName;
    shortName << "vtx$" << std::hex << std::hash<std::string>{}(utf8Of(archive.filename())) << ".part";
    try {
        replaceFile(fileSystem, archive, bytes, backupFolder / shortName.str());
    } catch (const IoError& error) {
        throw IoError("Cannot write the archive " + utf8Of(archive) + ": " + error.reason(), error.reason());
    }
    return archive;
}

}  // namespace vaultix
