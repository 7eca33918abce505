#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

namespace vaultix {

// A block number beyond the 65536 that the map holds.
class BlockRangeError : public std::out_of_range {
public:
    explicit BlockRangeError(std::int64_t block);
};

// Which blocks of a data file a scan has claimed, one bit per block number:
// a block claimed twice is a clash, a block claimed by nobody is lost.
class SpaceMap {
public:
    static constexpr int BlockCount = 65536;

    void clear() { bits_.fill(0); }

    // Claims blocks start .. start + count - 1. Gives the number of those
    // that were claimed already; the rest of the range is claimed all the
    // same. Throws BlockRangeError at the first block beyond the map, with
    // the blocks before it claimed.
    int mark(std::int64_t start, std::int64_t count);

    // The number of blocks among 0 .. n - 1 that nobody claimed.
    [[nodiscard]] int countUnmarked(std::int64_t n) const;

private:
    std::array<std::uint64_t, BlockCount / 64> bits_{};
};

}  // namespace vaultix
