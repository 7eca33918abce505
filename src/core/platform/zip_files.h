#pragma once

#include <zip.h>

#include <filesystem>
#include <string>

namespace vaultix {

// libzip names files with narrow strings; on Windows these open them by
// their wide (UTF-16) names instead, so that any name the file system
// allows will do.

// Opens an archive (flags as zip_open's). Null when it cannot be opened;
// `failure` then says why.
[[nodiscard]] zip_t* openZipArchive(const std::filesystem::path& archive, int flags, std::string& failure);

// A source for zip_file_add reading the whole file. Null on failure, with
// the reason in `error`.
[[nodiscard]] zip_source_t* zipFileSource(const std::filesystem::path& file, zip_error_t* error);

}  // namespace vaultix
