// Buffers of every size class keep what was written to them while others
// are taken and given back; where slots share huge pages, a slot given back
// is the next one taken.

#include "core/platform/large_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace vaultix;

namespace {

using Buffer = std::vector<std::uint8_t, LargeBufferAllocator<std::uint8_t>>;

TEST(LargeBuffers, EachKeepsItsBytesAndAFreedSlotIsTakenAgain)
{
    const std::size_t sizes[] = {1000,          MidBufferBytes - 1, MidBufferBytes, SlotBytes / 2 + 3,
                                 SlotBytes,     SlotBytes + 1,      LargeBufferBytes, 3 * LargeBufferBytes + 5};
    // Enough of each to fill several huge pages of slots.
    std::vector<Buffer> buffers;
    for (int round = 0; round < 3; ++round)
        for (const std::size_t size : sizes)
            buffers.emplace_back(size, static_cast<std::uint8_t>(buffers.size() + 1));
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        SCOPED_TRACE(std::to_string(buffers[i].size()) + " bytes");
        EXPECT_TRUE(std::all_of(buffers[i].begin(), buffers[i].end(),
                                [&](std::uint8_t byte) { return byte == static_cast<std::uint8_t>(i + 1); }));
    }

#ifdef __linux__
    // Where slots share huge pages, they are kept for reuse.
    const std::uint8_t* freed = buffers[2].data();
    buffers[2] = Buffer();
    const Buffer next(SlotBytes, 0);
    EXPECT_EQ(next.data(), freed);
#endif
}

}  // namespace
