#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vaultix {

using Bytes = std::vector<std::uint8_t>;

// Reads a whole file into memory. Throws IoError when the file cannot be
// opened or read. Record files are at most a few megabytes, so reading them
// whole is both the simplest and the fastest way to decode them.
Bytes readWholeFile(const std::filesystem::path& path);

}  // namespace vaultix
