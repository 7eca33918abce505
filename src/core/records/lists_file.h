#pragma once

#include <filesystem>

namespace vaultix {

class FileSystem;
class UserInterface;
struct DatabaseFolder;

// When the database's lists.dat is missing, asks whether to re-create it;
// re-creating applies the size reset to control.ged and then writes the
// lists file empty (in that order, so that an interruption leaves the file
// missing and the question comes again). Gives whether the file was missing.
bool checkListsFile(const DatabaseFolder& database, UserInterface& ui, FileSystem& fs);

// Sets every level-1 SIZE line of a definition file to "1 SIZE 0", so that
// the genealogy program rebuilds its indexes. The file as it was is kept
// beside it with the extension ".gbu". The new file takes the definition
// file's place in one step: whatever happens, control.ged is there, old or
// new. Throws IoError when anything fails.
void sizeReset(FileSystem& fs, const std::filesystem::path& controlGed);

// Empties the lists file (makes it with length 0), replacing it in one step.
void emptyListsFile(FileSystem& fs, const std::filesystem::path& listsFile);

// The size reset's files beside a definition file.
[[nodiscard]] std::filesystem::path newControlGed(const std::filesystem::path& controlGed);
[[nodiscard]] std::filesystem::path keptControlGed(const std::filesystem::path& controlGed);

}  // namespace vaultix
