#pragma once

#include <filesystem>

namespace vaultix {

class UserInterface;
struct DatabaseFolder;

// When the database's lists.dat is missing, asks whether to re-create it;
// re-creating writes it empty and applies the size reset to control.ged.
// Gives whether the file was missing.
bool checkListsFile(const DatabaseFolder& database, UserInterface& ui);

// Sets every level-1 SIZE line of a definition file to "1 SIZE 0", so that
// the genealogy program rebuilds its indexes. The file as it was is kept
// beside it with the extension ".gbu". Throws IoError when the new file
// cannot be written or put in place; the definition file is then as before.
void sizeReset(const std::filesystem::path& controlGed);

}  // namespace vaultix
