#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace vaultix {

class FileSystem;

// The files of a database that a backup holds, in the archive's order:
// control.ged, lists.dat, Local.ini when the folder has one, then N.dat,
// N.ind and N.spc for each record type N whose index file the folder holds
// (index files in the folder listing's order; a name of other than word
// characters is passed over).
// Throws IoError when the folder cannot be listed.
[[nodiscard]] std::vector<std::string> backupMemberFiles(FileSystem& fs, const std::filesystem::path& databaseFolder);

// What a backup holds.
enum class BackupScope {
    EveryFile,    // every file of the database, or nothing: a missing one stops the backup
    WhatIsThere,  // the files that are there and can be read, whatever is missing
};

// Writes the backup archive of a database folder into `backupFolder` and
// gives its path; the name comes from the folder's name, `localTime` and
// `marker` (see archiveFileName). Each member is stored deflated as
// "<folder name>\<file>". An archive of the same name is replaced. Throws
// IoError, naming a member file that is missing or refused, or a record
// type of the definitions that has no index file; a failed backup leaves
// no file under the archive's name (nor a file of its own) and changes
// nothing of the database. With BackupScope::WhatIsThere a file that is
// missing or cannot be read is left out instead.
std::filesystem::path backUpDatabase(const std::filesystem::path& databaseFolder,
                                     const std::filesystem::path& backupFolder, const std::tm& localTime, char marker,
                                     FileSystem& fs, BackupScope scope = BackupScope::EveryFile);

}  // namespace vaultix
