#pragma once

#include <filesystem>

namespace vaultix {

class UserInterface;

enum class RestoreMode {
    Full,            // every file the archive holds replaces the database's
    ControlGedOnly,  // the definition file only, then the size reset
};

// Restores a backup archive into a database folder: the archive is
// extracted whole into the folder's "Temp" (a leftover there is cleared
// first) and checked, and only then is the database changed. Gives whether
// the database was restored. A faulty archive, an archive without a
// database folder and a record-type count that differs are told through
// `ui` and change nothing of the database. Throws IoError when Temp cannot
// be made or the size reset fails.
bool restoreArchive(const std::filesystem::path& archive, const std::filesystem::path& databaseFolder,
                    RestoreMode mode, UserInterface& ui);

// The number of record types of a folder: its normal "*.ind" files.
[[nodiscard]] int recordTypeCount(const std::filesystem::path& folder);

}  // namespace vaultix
