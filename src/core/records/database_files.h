#pragma once

#include "core/platform/file_reading.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vaultix {

class FileSystem;

// The files of a database folder besides its record files.
inline constexpr const char* ControlGedName = "control.ged";
inline constexpr const char* ListsFileName = "lists.dat";
inline constexpr const char* LocalIniName = "Local.ini";

// The most a lists file or a Local.ini can usefully hold: far more than
// any database's, and a bound on what is read into memory.
inline constexpr std::uint64_t MaxOtherFileBytes = std::uint64_t{16} << 20;

// The longest a database file of this name can be: a record file by its
// kind, the definition file as its reader takes it, any other (lists.dat,
// Local.ini) MaxOtherFileBytes.
[[nodiscard]] std::uint64_t sizeLimitOf(std::string_view fileName);

// A database file's bytes, refused as every job refuses it: not a regular
// file (a pipe or a device is never waited for), or longer than its kind
// can be. Throws IoError.
[[nodiscard]] Bytes readDatabaseFile(FileSystem& fs, const std::filesystem::path& path);

// Whether a name is one a backup archives and a restore puts back:
// control.ged, lists.dat, Local.ini, or a record type's index, data or
// space file whose record type's name is of word characters only (ASCII
// letters, digits and "_"); ASCII case ignored.
[[nodiscard]] bool isArchivedFileName(std::string_view fileName);

// The most files a database folder holds that a backup archives: three
// for each of eight record types, and the three above.
inline constexpr int MaxArchivedFiles = 8 * 3 + 3;

}  // namespace vaultix
