#pragma once

#include "core/records/record_files.h"

#include <array>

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

// The previous-version folder inside a database folder, and its timestamp.
inline constexpr const char* PreviousFolderName = "vtx$bk";
inline constexpr const char* FlagFileName = "flag";

}  // namespace vaultix
