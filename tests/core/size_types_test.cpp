/*
 * Checks the size-type table and the arithmetic that rests on it: finding a size-type by a path's
 * extension, rounding percentages, and counting records and the blocks they would fill under each
 * size-type.
 */
#include "core/records/record_counts.h"
#include "core/records/size_types.h"

#include <gtest/gtest.h>

using namespace vaultix;

namespace {

TEST(SizeTypes, MatchesTheLastComponentsExtension)
{
    // Both kinds of separator end a component, a trailing one is ignored, and case does not
    // matter. The extension must close the last component and match whole, so .st, .stxx and
    // .stx.bak give no value, nor does a .stx on a parent folder.
    const std::vector<std::pair<const char*, std::optional<int>>> cases = {
        {"/home/ann/Stirpex/Family.stx", 0},
        {"/home/ann/Family.STG", 1},
        {"Family.sTh", 2},
        {"C:\\Stirpex\\Family.stj", 3},
        {"/data/Family.stm/", 4},
        {"/data/Family.st", std::nullopt},
        {"/data/Family.stxx", std::nullopt},
        {"/data/Family", std::nullopt},
        {"/data/old.stx/Family", std::nullopt},
        {"C:\\old.stx\\Family", std::nullopt},
        {"/data/Family.stx.bak", std::nullopt},
        {".stx", 0},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(matchSizeType(path), expected) << path;
}

TEST(SizeTypes, BlockSizeIsSixteenTimesTheCapacity)
{
    for (const auto& row : SizeTypes)
        EXPECT_EQ(row.blockSize, 16 * row.capacityMb);
}

TEST(SizeTypes, PercentRounds)
{
    EXPECT_EQ(percent(0, 65535), 0);
    EXPECT_EQ(percent(65535, 65535), 100);
    EXPECT_EQ(percent(327, 65535), 0);   // 0.499 %
    EXPECT_EQ(percent(328, 65535), 1);   // 0.5005 %
    // Exact halves and thirds show rounding to the nearest whole number: 33.3 goes down to 33 and
    // 66.7 up to 67.
    EXPECT_EQ(percent(1, 2), 50);
    EXPECT_EQ(percent(1, 3), 33);
    EXPECT_EQ(percent(2, 3), 67);
}

TEST(RecordCounts, CountsRecordsAndBlocksPerSizeType)
{
    RecordCounts totals;
    // A started block counts as a full one: 49 bytes take four 16-byte blocks but a single 64-byte
    // block.
    totals.countRecord(2, 49);
    EXPECT_EQ(totals.recordCount(2), 1);
    const int expected[] = {4, 2, 1, 1, 1};
    for (int i = 0; i < SizeTypeCount; ++i)
        EXPECT_EQ(totals.blockCount(2, i), expected[i]) << i;

    totals.countRecord(2, 0);  // counted, but no blocks
    totals.countRecord(2, 144);
    EXPECT_EQ(totals.recordCount(2), 3);
    // The 144 bytes add 144 / 16 = 9 blocks to the four from before, while the largest block size
    // takes them in one.
    EXPECT_EQ(totals.blockCount(2, 0), 4 + 9);
    EXPECT_EQ(totals.blockCount(2, 4), 1 + 1);
    EXPECT_EQ(totals.recordCount(3), 0);

    totals.resetCounts(2);
    EXPECT_EQ(totals.recordCount(2), 0);
    EXPECT_EQ(totals.blockCount(2, 0), 0);
}

}  // namespace
