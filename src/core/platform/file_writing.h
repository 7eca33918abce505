#pragma once

#include "platform/file_reading.h"

#include <filesystem>

namespace vaultix {

// Creates or replaces a file with these bytes and makes sure they are on
// the disk before returning. Throws IoError.
void writeFileDurably(const std::filesystem::path& path, const Bytes& bytes);

// Makes a folder's entries (renames, new files) reach the disk. Failures
// are ignored: not every file system can sync a folder.
void syncFolder(const std::filesystem::path& folder) noexcept;

}  // namespace vaultix
