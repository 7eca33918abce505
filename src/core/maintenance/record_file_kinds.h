#pragma once

#include <array>
#include <filesystem>

namespace vaultix {

// The three files of a record type, in the order every move handles them,
// with the names they have while being written.
struct RecordFileKind {
    const char* extension;
    const char* temporary;
};

inline constexpr std::array<RecordFileKind, 3> RecordFileKinds{{
    {".dat", ".da$"},
    {".ind", ".in$"},
    {".spc", ".sp$"},
}};

// A record file's path: the record type's base path and an extension.
inline std::filesystem::path withExtension(const std::filesystem::path& base, const char* extension)
{
    auto path = base;
    path += extension;
    return path;
}

// The previous-version folder inside a database folder, and its timestamp.
inline constexpr const char* PreviousFolderName = "vtx$bk";
inline constexpr const char* FlagFileName = "flag";

}  // namespace vaultix
