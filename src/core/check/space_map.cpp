/*
 * Keeps one bit per block number in 64-bit words; mark sets bits and counts those already set, and
 * countUnmarked counts set bits and subtracts.
 */
#include "core/check/space_map.h"

#include <algorithm>
#include <bit>
#include <string>

namespace vaultix {

BlockRangeError::BlockRangeError(std::int64_t block)
    : std::out_of_range("Bit index out of range (" + std::to_string(block) + ")")
{
}

int SpaceMap::mark(std::int64_t start, std::int64_t count)
{
    int clashes = 0;
    for (std::int64_t block = start; block < start + count; ++block) {
        if (block < 0 || block >= BlockCount)
            throw BlockRangeError(block);
        // Block 70 is bit 6 of word 1.
        std::uint64_t& word = bits_[static_cast<std::size_t>(block >> 6)];
        const std::uint64_t bit = std::uint64_t{1} << (block & 63);
        if (word & bit)
            ++clashes;
        else
            word |= bit;
    }
    return clashes;
}

int SpaceMap::countUnmarked(std::int64_t n) const
{
    n = std::min<std::int64_t>(n, BlockCount);
    if (n <= 0)
        return 0;
    int marked = 0;
    const auto fullWords = static_cast<std::size_t>(n >> 6);
    for (std::size_t i = 0; i < fullWords; ++i)
        marked += std::popcount(bits_[i]);
    // For n = 70 the mask keeps the low 6 bits of word 1. With n = 65536 nothing is left over, so
    // no word past the array is read.
    if (const auto rest = n & 63)
        marked += std::popcount(bits_[fullWords] & ((std::uint64_t{1} << rest) - 1));
    return static_cast<int>(n) - marked;
}

}  // namespace vaultix
