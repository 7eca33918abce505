#pragma once

#include "platform/file_reading.h"

#include <cstdint>
#include <filesystem>

namespace vaultix {

// Creates or replaces a file with these bytes and makes sure they are on
// the disk before returning. Throws IoError.
void writeFileDurably(const std::filesystem::path& path, const Bytes& bytes);

// Reads `size` bytes at `offset`; throws IoError when the file cannot be
// read or is shorter.
Bytes readAt(const std::filesystem::path& path, std::int64_t offset, std::size_t size);

// Overwrites bytes of an existing file in place and makes sure they are on
// the disk before returning. Throws IoError.
void writeAtDurably(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes);

// Makes a folder's entries (renames, new files) reach the disk. Failures
// are ignored: not every file system can sync a folder.
void syncFolder(const std::filesystem::path& folder) noexcept;

}  // namespace vaultix
