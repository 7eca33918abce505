#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vaultix {

class FileSystem;
class UserInterface;

enum class RestoreMode {
    Full,            // every file the archive holds replaces the database's
    ControlGedOnly,  // the definition file only, then the size reset
};

// Restores a backup archive into a database folder: the archive is checked
// and extracted whole into the folder's "Temp" first, and only then is the
// database changed, each file replaced in one step. A journal in Temp says
// what is being put in place, so that a restore that was stopped is
// finished at the next opening (or by the next restore) instead of leaving
// record types half old, half new. Gives whether the database was restored.
// A faulty archive, an archive without a database folder or without
// control.ged, and a record-type count that differs are told through `ui`
// and change nothing of the database. Throws IoError (DatabaseBusy when
// another program is at work on the database) when Temp cannot be made or
// a file cannot be put in place; a restore that began is then finished at
// the next opening.
bool restoreArchive(const std::filesystem::path& archive, const std::filesystem::path& databaseFolder,
                    RestoreMode mode, UserInterface& ui, FileSystem& fs);

// Finishes a restore that was stopped after the database began to change.
// Gives what it did, or nothing when no restore was under way. Throws
// IoError when it cannot finish; its journal then stays for a later try.
std::optional<std::string> finishInterruptedRestore(FileSystem& fs, const std::filesystem::path& databaseFolder);

// The number of record types of a folder: its normal "*.ind" files. Throws
// IoError when the folder cannot be listed.
[[nodiscard]] int recordTypeCount(FileSystem& fs, const std::filesystem::path& folder);

}  // namespace vaultix
