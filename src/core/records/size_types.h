#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vaultix {

// A size-type: the extension of a database folder's name fixes the block size
// of all its data files.
struct SizeTypeInfo {
    int capacityMb;
    std::string_view extension;
    int blockSize;
};

inline constexpr int SizeTypeCount = 5;

// Ordered: ties of the size-type check go to the lower index.
inline constexpr std::array<SizeTypeInfo, SizeTypeCount> SizeTypes{{
    {1, ".stx", 16},
    {3, ".stg", 48},
    {4, ".sth", 64},
    {6, ".stj", 96},
    {9, ".stm", 144},
}};

// The size-type index of a folder, from the extension of its last path
// component (letters A-Z folded); nothing when it has none of the five.
[[nodiscard]] std::optional<int> matchSizeType(const std::filesystem::path& folder);

[[nodiscard]] constexpr int blockSizeOf(int sizeType) { return SizeTypes[sizeType].blockSize; }

// Rounded percentage (a * 100 + b div 2) div b.
[[nodiscard]] constexpr int percent(long long a, long long b)
{
    return static_cast<int>((a * 100 + b / 2) / b);
}

}  // namespace vaultix
