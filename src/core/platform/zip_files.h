#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vaultix {

// libzip names files with narrow strings; on Windows these open them by
// their wide (UTF-16) names instead, so that any name the file system
// allows will do.

// Opens an archive on the source `make` creates (libzip's error record is
// handed to it), flags as zip_open_from_source's. The archive owns the source
// from then on; a source no archive could be opened on is freed. Null when
// either fails; `failure` then says why.
[[nodiscard]] zip_t* openZipOnSource(const std::function<zip_source_t*(zip_error_t*)>& make, int flags,
                                     std::string& failure);

// Opens an archive held in memory, read only; `bytes` must outlive it. Null
// when it cannot be opened; `failure` then says why.
[[nodiscard]] zip_t* openZipOnBytes(const std::uint8_t* bytes, std::size_t size, int flags, std::string& failure);

// Opens an archive (flags as zip_open's). Null when it cannot be opened;
// `failure` then says why.
[[nodiscard]] zip_t* openZipArchive(const std::filesystem::path& archive, int flags, std::string& failure);

// A source for zip_file_add reading the whole file. Null on failure, with
// the reason in `error`.
[[nodiscard]] zip_source_t* zipFileSource(const std::filesystem::path& file, zip_error_t* error);

}  // namespace vaultix
