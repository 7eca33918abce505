/*
 * Checks and creates the backup folder, copies an archive into another folder and deletes one, all
 * through the FileSystem passed in. A failed read or replace leaves exportArchive as an exception,
 * while a failed removal comes back from deleteArchive as false.
 */
#include "core/backup/archive_files.h"

#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/records/record_files.h"

namespace vaultix {

namespace fs = std::filesystem;

bool isBackupFolder(FileSystem& files, const fs::path& folder)
{
    return files.isFolder(folder);
}

void ensureBackupFolder(FileSystem& files, const fs::path& folder)
{
    if (!isBackupFolder(files, folder))
        files.createFolder(folder);
}

ArchiveCopy exportArchive(FileSystem& files, const fs::path& archive, const fs::path& folder)
{
    // A root folder ends in its separator already; the join adds none then.
    const fs::path copy = folder / archive.filename();
    replaceFile(files, copy, files.readFile(archive), withExtension(copy, "$"));
    const auto time = files.modificationTime(archive);
    if (!time)
        return ArchiveCopy::TimeNotKept;
    // The copy is already in place here, so an IoError from setting its time becomes a result and
    // does not reach the caller as a failed export.
    try {
        files.setModificationTime(copy, *time);
    } catch (const IoError&) {
        return ArchiveCopy::TimeNotKept;
    }
    return ArchiveCopy::Complete;
}

bool deleteArchive(FileSystem& files, const fs::path& archive)
{
    if (!files.isRegularFile(archive))
        return false;
    try {
        files.remove(archive);
    } catch (const IoError&) {
        return false;
    }
    return true;
}

}  // namespace vaultix
