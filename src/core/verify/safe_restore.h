#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

namespace vaultix {

class ArchiveChoice;
class FileSystem;
class UserInterface;

// How a restore through restoreWithSafetyArchive ended.
struct SafeRestore {
    bool restored = false;
    // The archive that holds the database as it was, when a full restore
    // made one.
    std::optional<std::filesystem::path> safetyArchive;
};

// Restores the chosen archive into the database folder as
// ArchiveChoice::restore does. Before a full restore replaces anything, the
// database as it is goes into `backupFolder` as an ordinary archive, named
// with `localTime` and marked by an Advanced check made then (a file that is
// missing or unreadable is left out of it), and is noted as the safety
// archive; the lock on the database is held from before that check to the
// end of the restore. A restore of control.ged alone makes none (it keeps
// control.gbu). Throws IoError (DatabaseBusy when another program is at
// work on the database) when the safety archive cannot be written: nothing
// of the database has changed then; otherwise as restoreArchive does.
SafeRestore restoreWithSafetyArchive(ArchiveChoice& choice, const std::filesystem::path& databaseFolder,
                                     bool controlGedOnly, const std::filesystem::path& backupFolder,
                                     const std::tm& localTime, UserInterface& ui, FileSystem& fs);

}  // namespace vaultix
