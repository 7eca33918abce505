#pragma once

#include <chrono>
#include <filesystem>

namespace vaultix {

// What is kept about a file besides its bytes: its time and who may use
// it. Both follow a link to what it leads to, and throw IoError with the
// platform's words. The file system's operations of the same names call
// them; nothing else should.

// Sets the modification time; the time of the last reading stays.
void setFileTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time);

// Only the owner may read and write the file, or read, write and enter
// the folder. Nothing on Windows: what a user makes in the profile
// inherits its access list, which keeps other users out already, and
// Windows has no permission bits to narrow.
void limitAccessToOwner(const std::filesystem::path& path);

}  // namespace vaultix
