#pragma once

#include <filesystem>
#include <string>

namespace vaultix {

// The value of an environment variable in UTF-8, or empty when it is not
// set. Windows' variables are read wide, so that a user name beyond the
// code page survives.
[[nodiscard]] std::string environmentText(const char* name);

// The folder for a job's throw-away files. Where the system keeps a folder
// in memory for them (/dev/shm on Linux) and the user has not named another
// (TMPDIR), that one: files unpacked only to be read and deleted again then
// never wait for a disk's journal. Otherwise the system's temporary folder.
// Throws IoError when there is none.
[[nodiscard]] std::filesystem::path scratchFolder();

}  // namespace vaultix
