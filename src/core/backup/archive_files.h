#pragma once

#include <filesystem>

namespace vaultix {

class FileSystem;

// What the user does with the archives of a backup folder besides backing
// up and restoring: the folder itself, a copy elsewhere, a deletion. The
// window and the command line alike; everything through `fs`.

// Whether `folder` can be listed and backed up into: a folder, or a link
// that leads to one.
[[nodiscard]] bool isBackupFolder(FileSystem& fs, const std::filesystem::path& folder);

// Makes the backup folder when it is none, one level deep: its parent must
// be there. Throws IoError when it cannot be made (a file of that name is
// in the way, say).
void ensureBackupFolder(FileSystem& fs, const std::filesystem::path& folder);

// How an export ended that made its copy.
enum class ArchiveCopy {
    Complete,
    // The copy is whole, but its time is its own: the archive's could not
    // be read, or not given to the copy.
    TimeNotKept,
};

// Copies an archive into `folder` under its own name, in one step: a file
// of that name there is replaced, never half overwritten. The copy keeps
// the archive's time, which the list's date order does not read but the
// user's own file manager does. Throws IoError when the archive cannot be
// read or the copy cannot be made; `folder` then holds its old file of
// that name or the whole copy, and nothing else of the export's.
ArchiveCopy exportArchive(FileSystem& fs, const std::filesystem::path& archive, const std::filesystem::path& folder);

// Deletes an archive, a regular file (or a link that leads to one, which
// goes itself); never a folder of that name. False when it is not there or
// cannot be deleted.
[[nodiscard]] bool deleteArchive(FileSystem& fs, const std::filesystem::path& archive);

}  // namespace vaultix
