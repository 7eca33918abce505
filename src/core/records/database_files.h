#pragma once

#include "core/platform/file_reading.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vaultix {

class FileSystem;

// The names a database folder holds: the one home of its file format's
// names, as record_files.h is of the record files' layouts.

// The files of a database folder besides its record files.
inline constexpr const char* ControlGedName = "control.ged";
inline constexpr const char* ListsFileName = "lists.dat";
inline constexpr const char* LocalIniName = "Local.ini";

// The three files of a record type, in the order every move handles them,
// with the names they have while a reorganisation writes them.
struct RecordFileKind {
    const char* extension;
    const char* temporary;
};
inline constexpr std::array<RecordFileKind, 3> RecordFileKinds{{
    {".dat", ".da$"},
    {".ind", ".in$"},
    {".spc", ".sp$"},
}};
inline constexpr const RecordFileKind& DataFileKind = RecordFileKinds[0];
inline constexpr const RecordFileKind& IndexFileKind = RecordFileKinds[1];
inline constexpr const RecordFileKind& SpaceFileKind = RecordFileKinds[2];

// The previous-version folder inside a database folder, and its timestamp;
// the folder a restore extracts an archive into.
inline constexpr const char* PreviousFolderName = "vtx$bk";
inline constexpr const char* FlagFileName = "flag";
inline constexpr const char* RestoreFolderName = "Temp";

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
