/*
 * Pins down how scan results become list texts and how they are ordered, then how blocks and
 * clashes are recorded. The RecordRows tests feed the same rows to a RecordRows and to a plain
 * RecordRowList sorted with sortByCaption, so the plain list is the reference for order and text.
 * The remaining tests compare literal values, so a change to a caption, a column or a line end
 * shows up here.
 */
#include "core/check/record_rows.h"
#include "core/check/scan_rows.h"
#include "core/check/space_map.h"
#include "core/check/chunk_register.h"

#include <gtest/gtest.h>

using namespace vaultix;

namespace {

using Strings = std::vector<std::string>;

TEST(ScanRows, RecordRowTextForms)
{
    // Start 4096 is shown in hexadecimal as "1000h", while the size stays decimal. The RIN is
    // padded to five characters, and items(false) leaves out the remark.
    const RecordRow corrupt{4096, 7, "Corrupt", "Header Errors", 4096, 40};
    EXPECT_EQ(corrupt.items(true), (Strings{"    7", "Corrupt", "Header Errors", "1000h", "40"}));
    EXPECT_EQ(corrupt.items(false), (Strings{"    7", "Corrupt", "1000h", "40"}));

    // A start of -1 gives a single blank and no size text after it, so this row has four texts
    // where the others have five.
    const RecordRow rinLimit{rowkey::RinLimit, 32760, "7 left", "", -1, 0};
    EXPECT_EQ(rinLimit.items(true), (Strings{"RINs", "7 left", "", " "}));
    const RecordRow space{rowkey::Space, 12, "end wrong", "position", 0x2A7, 3};
    EXPECT_EQ(space.items(false), (Strings{"space", "end wrong", "2A7h", "3"}));
    // Unlike RinLimit and Space, a Missing row has its RIN as caption, and its size of -1 is shown
    // as it stands.
    const RecordRow missing{rowkey::Missing, 32767, "missing", "beyond EOF", 0x150000, -1};
    EXPECT_EQ(missing.items(true), (Strings{"32767", "missing", "beyond EOF", "150000h", "-1"}));
}

TEST(ScanRows, FieldRowTextForms)
{
    const FieldRow error{"<error>", "", 0x30, -1, "", "own RIN 9"};
    EXPECT_EQ(error.items(true), (Strings{"<error>", "", "30h", "", "", "own RIN 9"}));
    EXPECT_EQ(error.items(false), (Strings{"<error>", "", "own RIN 9"}));
}

TEST(ScanRows, SortByCaptionKeepsEqualCaptionsInOrder)
{
    // Both rows of RIN 12 must stay as added, "spare" before "1 warning", although the second has
    // the lower key and the lower text. Padded numbers come before the words, and "RINs" before
    // "space".
    RecordRowList rows{{rowkey::Space, 0, "no file", "", 0, 0},
                                {100, 12, "spare", "", 100, 20},
                                {rowkey::RinLimit, 0, "9 left", "", -1, 0},
                                {50, 12, "1 warning", "", 50, 20},
                                {10, 7, "Corrupt", "", 10, 20},
                                {200, 100, "OK", "", 200, 20}};
    sortByCaption(rows);
    Strings order;
    for (const auto& row : rows)
        order.push_back(row.caption() + "/" + row.status);
    EXPECT_EQ(order, (Strings{"    7/Corrupt", "   12/spare", "   12/1 warning", "  100/OK", "RINs/9 left",
                              "space/no file"}));
}

TEST(ScanRows, SortFallsBackToTextForWideRins)
{
    // A six-digit RIN no longer fits the padded caption, so text order decides: the blanks of "
    // 5" come first, then "100000" before "99999" because 1 is below 9.
    RecordRowList rows{{1, 100000, "a", "", 0, 0}, {2, 99999, "b", "", 0, 0}, {3, 5, "c", "", 0, 0}};
    sortByCaption(rows);
    // "100000" sorts before "    5" and "99999" as text does.
    EXPECT_EQ(rows[0].status, "c");
    EXPECT_EQ(rows[1].status, "a");
    EXPECT_EQ(rows[2].status, "b");
}

TEST(RecordRows, SoundRowsAreMadeWhereTheyWereAddedWhenTheListIsRead)
{
    // Rows as a scan adds them: sound records and findings by RIN, a spare
    // copy found afterwards under the RIN it carries, and the space rows.
    const std::vector<RecordRow> added{
        {10, 1, "OK", "", 10, 30},
        {40, 2, "Corrupt", "Field Errors", 40, 20},
        {60, 3, "OK", "", 60, 25},
        {rowkey::Missing, 4, "missing", "beyond EOF", 9000, -1},
        {90, 5, "OK", "", 90, 12},
        {rowkey::Space, 5, "no file", "", 0, 0},
        {300, 3, "spare", "", 300, 25},
    };
    // addSound takes only key, RIN and size; the status "OK", the empty remark and the start, here
    // equal to the key, have to appear when the row is read.
    RecordRows rows;
    RecordRowList eager;
    for (const RecordRow& row : added) {
        if (row.status == "OK")
            rows.addSound(row.key, row.rin, row.size);
        else
            rows.add(row);
        eager.push_back(row);
    }
    sortByCaption(eager);

    EXPECT_EQ(rows.size(), added.size());
    EXPECT_TRUE(rows.containsKey(rowkey::Space));
    EXPECT_TRUE(rows.containsKey(60));
    EXPECT_FALSE(rows.containsKey(rowkey::RinLimit));
    const auto texts = [](const auto& list) {
        std::vector<Strings> all;
        for (const RecordRow& row : list)
            all.push_back(row.items(true));
        return all;
    };
    // Equal texts also mean equal lengths, which the indexed loop below relies on; hence an
    // assertion that ends the test.
    ASSERT_EQ(texts(rows), texts(eager));
    for (std::size_t i = 0; i < eager.size(); ++i) {
        EXPECT_EQ(rows[i].key, eager[i].key) << i;
        EXPECT_EQ(rows[i].start, eager[i].start) << i;
    }

    // A row taken out leaves the rest in order; rows added after reading
    // take their place in it.
    rows.remove(eager[2]);
    // Index 2 of the sorted list is the sound row of RIN 3 with key 60. Its spare copy with key
    // 300 has the same RIN and must remain.
    eager.erase(eager.begin() + 2);
    rows.add({rowkey::RinLimit, 5, "9 left", "", -1, 0});
    rows.addSound(120, 6, 14);
    eager.push_back({rowkey::RinLimit, 5, "9 left", "", -1, 0});
    eager.push_back({120, 6, "OK", "", 120, 14});
    sortByCaption(eager);
    EXPECT_EQ(texts(rows), texts(eager));

    rows.clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(rows.containsKey(rowkey::Space));
}

TEST(RecordRows, LongListsReadFromTheMiddleCopiedAndSortedAsText)
{
    // Over a few hundred rows, made in pieces: sound records and findings
    // by RIN, then spare copies of earlier RINs; in one case a RIN too wide
    // for a numbered caption, which sorts the list as text.
    for (const bool wideRin : {false, true}) {
        SCOPED_TRACE(wideRin ? "sorted as text" : "sorted by RIN");
        RecordRows rows;
        RecordRowList eager;
        const auto addBoth = [&](const RecordRow& row) {
            if (row.status == "OK")
                rows.addSound(row.key, row.rin, row.size);
            else
                rows.add(row);
            eager.push_back(row);
        };
        // Multiples of 97 give 7 findings among 693 sound rows, and the loop below adds 5 spare
        // copies, for RINs 650, 520, 390, 260 and 130. Keys stay distinct: up to 11200 here, from
        // 20130 for the copies.
        for (int rin = 1; rin <= 700; ++rin)
            addBoth(rin % 97 == 0 ? RecordRow{rin * 16, rin, "1 error", "", rin * 16, 16}
                                  : RecordRow{rin * 16, rin, "OK", "", rin * 16, 16});
        for (int rin = 650; rin > 0; rin -= 130)
            addBoth({20000 + rin, rin, "spare", "", 20000 + rin, 16});
        if (wideRin)
            addBoth({30000, 100000, "deleted", "", 30000, 16});
        sortByCaption(eager);

        const auto texts = [](const auto& list) {
            std::vector<Strings> all;
            for (const RecordRow& row : list)
                all.push_back(row.items(true));
            return all;
        };
        ASSERT_EQ(rows.size(), eager.size());
        // Row 400 is asked for before any other, so it must be right without a read from the
        // start. The copy is then taken before the whole list has been read, and must still give
        // every row.
        EXPECT_EQ(rows[400].items(true), eager[400].items(true));
        const RecordRows copy = rows;
        EXPECT_EQ(texts(rows), texts(eager));
        EXPECT_EQ(texts(copy), texts(eager));
        // A row read stays where it was while the list is read.
        const RecordRow* first = &rows[0];
        EXPECT_EQ(texts(rows), texts(eager));
        EXPECT_EQ(&rows[0], first);
    }
}

TEST(ScanRows, ListTextsSavedAndCopied)
{
    const std::string text = listText("Stirpex Vaultix: Family.stx: Person", {"RIN", "Status"},
                                      {{"    7", "Corrupt", "1000h", "40"}});
    // Lines are parted by a bare carriage return, with an empty line after the title and none at
    // the end. Saving only appends a line end, while copying also turns each inner return into a
    // full one.
    EXPECT_EQ(text, "Stirpex Vaultix: Family.stx: Person\r\rRIN\tStatus\r    7\tCorrupt\t1000h\t40");
    EXPECT_EQ(savedListText("a\rb"), "a\rb\r\n");
    EXPECT_EQ(copiedListText("a\r\rb"), "a\r\n\r\nb\r\n");
    EXPECT_EQ(listText("T", {"A"}, {}), "T\r\rA");
}

TEST(SpaceMap, ClaimsAndClashes)
{
    // mark returns how many blocks of the range were claimed already. Blocks 10 to 14 come first;
    // 12 to 17 then meets 12, 13 and 14 and claims 15 to 17. That leaves 8 claimed blocks, so 33
    // of the first 41 are free.
    SpaceMap map;
    EXPECT_EQ(map.mark(10, 5), 0);
    EXPECT_EQ(map.mark(10, 5), 5);   // the same range twice
    EXPECT_EQ(map.mark(12, 6), 3);   // half overlapping, the rest claimed
    EXPECT_EQ(map.mark(16, 2), 2);
    EXPECT_EQ(map.mark(40, 0), 0);   // nothing claimed
    EXPECT_EQ(map.countUnmarked(41), 41 - 8);
    EXPECT_EQ(map.countUnmarked(0), 0);
    EXPECT_EQ(map.countUnmarked(-3), 0);
    map.clear();
    for (const int n : {1, 63, 64, 65, 1000, 65535, 65536})
        EXPECT_EQ(map.countUnmarked(n), n);
}

TEST(SpaceMap, BlockBeyondTheMapIsARangeError)
{
    SpaceMap map;
    EXPECT_EQ(map.mark(65534, 2), 0);
    // The range claims 65530 to 65533, finds 65534 and 65535 taken, and throws at 65536. Claims
    // are not rolled back, which makes 6 in all.
    try {
        map.mark(65530, 10);
        FAIL();
    } catch (const BlockRangeError& error) {
        EXPECT_STREQ(error.what(), "Bit index out of range (65536)");
    }
    EXPECT_EQ(map.countUnmarked(65536), 65536 - 6);  // the blocks before it stay claimed
}

TEST(ChunkRegister, FindsTheFirstRegistration)
{
    // A second registration under 5 does not replace the first: the lookup still gives position
    // 100 and count 2.
    ChunkRegister list;
    list.addClash(5, 100, 2);
    list.addClash(5, 200, 3);
    list.addClash(6, 300, 1);
    ASSERT_TRUE(list.findClash(5));
    EXPECT_EQ(list.findClash(5)->position, 100);
    EXPECT_EQ(list.findClash(5)->count, 2);
    EXPECT_FALSE(list.findClash(7));
    list.clear();
    EXPECT_FALSE(list.findClash(5));
}

}  // namespace
