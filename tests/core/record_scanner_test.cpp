/*
 * Checks what a record scan reports for small databases with one chosen fault each: the rows
 * listed, the error and warning totals, and the summary line. Most faults are entries in a table
 * run by a single parameterised test, which also repeats the scan on files already held in memory
 * and expects the same result. The separate tests below cover empty and partly used indexes, the
 * usage figures, and faults that end a scan or a record early. In each of them the database is
 * planned first, written and scanned on opening, and only then inspected.
 */
#include "scan_fixture.h"

#include "core/check/record_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace vaultix;

namespace {

// What the test compares of a listed row. The caption is the RIN set to five places, such as four
// spaces and a 1, or a word such as space or RINs for findings about the whole record type.
struct ExpectedRow {
    std::string caption;
    std::string status;
    std::string remark;
};

struct FindingCase {
    const char* name;
    // Changes the planned database before it is written; nothing is scanned until the test opens
    // it.
    std::function<void(support::ScanFixture&)> build;
    std::vector<ExpectedRow> rows;
    int errors;
    int warnings;
    // Rows for spare and deleted copies are expected only in cases that set this.
    bool advanced = false;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of FindingCase. Without
// it a failure would print the raw bytes of the case.
void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }

class Findings : public ::testing::TestWithParam<FindingCase> {};

TEST_P(Findings, RowsTotalsAndSummary)
{
    const FindingCase& c = GetParam();
    support::ScanFixture f;
    c.build(f);
    Session& session = f.open(c.advanced);
    RecordScanner& scanner = f.scanner();

    std::vector<ExpectedRow> rows;
    for (const RecordRow& row : scanner.recordRows())
        rows.push_back({row.caption(), row.status, row.remark});
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].caption, c.rows[i].caption) << i;
        EXPECT_EQ(rows[i].status, c.rows[i].status) << i;
        EXPECT_EQ(rows[i].remark, c.rows[i].remark) << i;
    }
    EXPECT_EQ(scanner.totals().errors, c.errors);
    EXPECT_EQ(scanner.totals().warnings, c.warnings);
    // Person is the first record type of the fixture, so its summary is row 0.
    const SummaryRow& summary = *session.summaryRows()[0];
    EXPECT_EQ(summary.errors, c.errors);
    EXPECT_EQ(summary.warnings, c.warnings);
    EXPECT_EQ(summary.records, scanner.totals().records);
    EXPECT_EQ(session.hasErrors(), c.errors > 0);

    // The same files read into memory first are scanned alike.
    auto held = std::make_shared<RecordFileBytes>();
    // The paths come from the first scanner, so both scans see the same files. The space file may
    // be absent, as in the NoSpaceFile case, and held->space is then left unset.
    held->index = readWholeFile(scanner.paths().index);
    held->data = std::make_shared<const Bytes>(readWholeFile(scanner.paths().data));
    if (std::filesystem::exists(scanner.paths().space))
        held->space = readWholeFile(scanner.paths().space);
    RecordScanner fromMemory(session, scanner.recordType(), held);
    SizeCheck noCheck = SizeCheck::None;
    ASSERT_TRUE(fromMemory.checkRecords(noCheck));
    ASSERT_EQ(fromMemory.recordRows().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RecordRow& row = fromMemory.recordRows()[i];
        // Joined into one string so that a mismatch shows the whole row at once.
        EXPECT_EQ(row.caption() + "|" + row.status + "|" + row.remark,
                  rows[i].caption + "|" + rows[i].status + "|" + rows[i].remark);
    }
    EXPECT_EQ(fromMemory.totals().errors, c.errors);
    EXPECT_EQ(fromMemory.totals().warnings, c.warnings);
}

// Takes ints so that hex values and character literals can be mixed in one list. A value above 255
// would lose its high bits.
Bytes bytes(std::initializer_list<int> values)
{
    Bytes result;
    for (const int v : values)
        result.push_back(static_cast<std::uint8_t>(v));
    return result;
}

// Each case gives the fault, the rows expected, then errors and warnings. A deleted mark alone
// shows as 1 error, while wrong header values or unreadable fields make the record Corrupt. In the
// raw fields a text is a code, a one-byte length and the characters; a group has a two-byte
// length, low byte first. The RIN cases mark both sides of a limit: 32758 leaves 9 of 32767 and
// warns, 32757 leaves 10 and does not.
INSTANTIATE_TEST_SUITE_P(
    EachFinding, Findings,
    ::testing::Values(
        FindingCase{"Sound", [](auto& f) { f.person(1), f.person(2); }, {}, 0, 0},
        FindingCase{"BeyondEof",
                    [](auto& f) { f.person(1), f.db.indexEntry("Person", 2, 0x7000); },
                    {{"    2", "missing", "beyond EOF"}}, 1, 0},
        FindingCase{"OwnRin", [](auto& f) { f.person(1).ownRin = 9; },
                    {{"    1", "Corrupt", "Header Errors"}}, 1, 0},
        FindingCase{"DeletedMark", [](auto& f) { f.person(1).deleted = true; },
                    {{"    1", "1 error", ""}}, 1, 0},
        FindingCase{"SpaceTooSmall", [](auto& f) { f.person(1).headerBlocks = 0; },
                    // Claiming no blocks, it leaves its block to nobody.
                    {{"    1", "Corrupt", "Header Errors"},
                     {"space", "end wrong", "position"},
                     {"space", "100% lost", "not mapped"}},
                    1, 2},
        FindingCase{"TwoHeaderErrorsCountOnce",
                    [](auto& f) {
                        // Two faults in one header still add only one to the error total, since
                        // errors are counted per record.
                        auto& r = f.person(1);
                        r.ownRin = 5;
                        r.deleted = true;
                    },
                    {{"    1", "Corrupt", "Header Errors"}}, 1, 0},
        FindingCase{"DeletedAndFieldErrors",
                    [](auto& f) {
                        // The deleted mark and the bad field would each count one error alone.
                        // Together they still count one, and the field errors decide the status
                        // and remark.
                        auto& r = f.person(1);
                        r.deleted = true;
                        r.rawFields = bytes({0x1F});
                    },
                    {{"    1", "Corrupt", "Field Errors"}}, 1, 0},
        FindingCase{"UnknownField", [](auto& f) { f.person(1).rawFields = bytes({0x00, 0x01, 'A', 0x09}); },
                    {{"    1", "Corrupt", "Field Errors"}}, 1, 0},
        FindingCase{"GroupLength",
                    // Birth claims 3 bytes, its Place item takes 4.
                    [](auto& f) { f.person(1).rawFields = bytes({0x02, 0x03, 0x00, 0x01, 0x02, 'a', 'b'}); },
                    {{"    1", "Corrupt", "Field Errors"}}, 1, 0},
        FindingCase{"RecordLength", [](auto& f) { f.person(1).dataLength = 3; },
                    {{"    1", "1 warning", ""}}, 0, 1},
        FindingCase{"Clash",
                    [](auto& f) {
                        // These settings make the two records claim some of the same blocks. The
                        // warning goes to RIN 2, the later one; RIN 1 gets no row.
                        f.person(1).slackBlocks = 2;
                        f.person(2).backBlocks = 2;
                    },
                    {{"    2", "1 warning", ""}}, 0, 1},
        FindingCase{"ClashAndOwnRinCountInBoth",
                    [](auto& f) {
                        // The same clash with a wrong RIN in the header as well. The record counts
                        // once as an error and once as a warning, but the row shows the worse
                        // status.
                        f.person(1).slackBlocks = 2;
                        auto& r = f.person(2);
                        r.backBlocks = 2;
                        r.ownRin = 7;
                    },
                    {{"    2", "Corrupt", "Header Errors"}}, 1, 1},
        FindingCase{"NoSpaceFile", [](auto& f) { f.person(1), f.db.withoutSpaceFile("Person"); },
                    {{"space", "no file", ""}}, 0, 1},
        FindingCase{"Overlap", [](auto& f) { f.person(1), f.db.freeChunk("Person", 0, 1); },
                    {{"space", "corrupt", "overlap"}}, 0, 1},
        FindingCase{"EndWrong", [](auto& f) { f.person(1), f.db.spaceEnd("Person", 0); },
                    {{"space", "end wrong", "position"}}, 0, 1},
        FindingCase{"NotMapped",
                    [](auto& f) {
                        f.person(1);
                        // Two blocks that neither a record nor the space file accounts for. With
                        // one block for each record that makes 2 of 4 blocks lost, hence 50%.
                        f.db.gap("Person", 2, false);
                        f.person(2);
                    },
                    {{"space", "50% lost", "not mapped"}}, 0, 1},
        FindingCase{"NineRinsLeft", [](auto& f) { f.person(32758); }, {{"RINs", "9 left", ""}}, 0, 1},
        FindingCase{"TenRinsLeft", [](auto& f) { f.person(32757); }, {}, 0, 0},
        FindingCase{"SpareAndDeletedCopies",
                    [](auto& f) {
                        f.person(1);
                        f.person(2);
                        // RIN 1 still has a record, so its unindexed copy is a spare. RIN 3 has
                        // none, so the copy below counts as deleted. Neither adds to the totals.
                        f.person(1, "old copy").indexed = false;
                        f.person(3, "erased").indexed = false;
                        f.db.gap("Person", 1);
                        f.db.freeChunk("Person", 2, 3);  // where the copies lie
                    },
                    {{"    1", "spare", ""}, {"    3", "deleted", ""}}, 0, 0, true},
        FindingCase{"MarkedDeletedCopy",
                    [](auto& f) {
                        f.person(1);
                        auto& copy = f.person(4, "erased");
                        copy.indexed = false;
                        // With the mark set the status is still deleted, and the remark tells that
                        // the record itself says so.
                        copy.deleted = true;
                        f.db.gap("Person", 1);
                        f.db.freeChunk("Person", 1, 1);
                    },
                    {{"    4", "deleted", "marked deleted"}}, 0, 0, true}),
    [](const ::testing::TestParamInfo<FindingCase>& param) { return std::string(param.param.name); });

TEST(RecordScanner, AllRecordsListsSoundOnesAsOk)
{
    support::ScanFixture f;
    f.person(1);
    f.person(2).ownRin = 4;
    // The second argument asks for all records; without it the sound RIN 1 would have no row.
    f.open(false, true);
    const auto& rows = f.scanner().recordRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].status, "OK");
    // The size counts the 6 header bytes and the 7 bytes of fields, not the whole 16-byte block.
    EXPECT_EQ(rows[0].size, 6 + 5 + 2);
    EXPECT_EQ(rows[1].status, "Corrupt");
}

TEST(RecordScanner, EmptyIndex)
{
    support::ScanFixture f;
    Session& session = f.open();
    EXPECT_TRUE(f.scanner().recordRows().empty());
    EXPECT_EQ(f.scanner().totals().records, 0);
    EXPECT_EQ(f.scanner().totals().lastRin, 0);
    EXPECT_EQ(session.summaryRows()[0]->remark, "0%");
}

TEST(RecordScanner, UnusedEntriesCountNowhere)
{
    support::ScanFixture f;
    f.person(5);
    // Lengthens the index to nine entries, of which only RIN 5 is used. The last RIN must be 5,
    // the last one used, and not 9, the last entry.
    f.db.indexLength("Person", 9);
    f.open();
    EXPECT_EQ(f.scanner().totals().records, 1);
    EXPECT_EQ(f.scanner().totals().lastRin, 5);
}

TEST(RecordScanner, SpaceFileWithEndTenAndNoRecords)
{
    support::ScanFixture f;
    // The space file claims ten blocks while no record or free chunk accounts for any, so all ten
    // are lost. The size of that row is a number of blocks.
    f.db.spaceEnd("Person", 10);
    f.open();
    const auto& rows = f.scanner().recordRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].status, "end wrong");
    EXPECT_EQ(rows[1].status, "100% lost");
    EXPECT_EQ(rows[1].size, 10);
}

TEST(RecordScanner, UsageRemarkShowsUsedAndNeeded)
{
    support::ScanFixture f;
    for (int rin = 1; rin <= 200; ++rin)
        f.person(rin).slackBlocks = 2;  // 600 blocks used, 200 needed
    Session& session = f.open();
    // The first figure is for the blocks used, the second for those needed if no record had slack.
    EXPECT_EQ(session.summaryRows()[0]->remark, "1%/0%");
}

TEST(RecordScanner, BlockBeyondTheMapEndsTheRecordTypesScan)
{
    support::ScanFixture f;
    // The padding's 0xFF bytes read as a header claiming 32767 blocks.
    f.person(1);
    // The block number 0xFFF0 is 65520, near the top of the 16-bit range. A claim of 32767 blocks
    // from there runs past 65535, and 65536 is the first block the map cannot hold.
    f.db.indexEntry("Person", 1, 0xFFF0);
    // The file must reach one block beyond 0xFFF0. Otherwise the entry would count as beyond EOF
    // and the header would never be read.
    f.db.padDataTo("Person", 0xFFF1);
    Session& session = f.open();
    // The scan of the type is given up as a whole: no scanner, no records, and a single error in
    // the summary.
    EXPECT_EQ(session.scanner("Person"), nullptr);
    ASSERT_FALSE(f.ui.messages.empty());
    EXPECT_EQ(f.ui.messages[0].text, "CheckRecords error : Bit index out of range (65536) in Person record-type");
    EXPECT_EQ(helpContextNumber(f.ui.messages[0].helpContext), 120);
    const SummaryRow& summary = *session.summaryRows()[0];
    EXPECT_EQ(summary.records, 0);
    EXPECT_EQ(summary.errors, 1);
    EXPECT_TRUE(session.hasErrors());
}

TEST(RecordScanner, MissingIndexFileIsAScanError)
{
    support::ScanFixture f;
    f.person(1);
    // Written by hand instead of through open, because the index has to be removed between the
    // writing and the scan.
    f.db.write(f.folder(), 0);
    std::filesystem::remove(f.folder() / "Person.ind");
    Session session(f.files, f.ui);
    session.openFolder(f.folder());
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_TRUE(f.ui.messages[0].text.starts_with("CheckRecords error : "));
    EXPECT_TRUE(f.ui.messages[0].text.ends_with(" in Person record-type"));
}

TEST(RecordScanner, ReadPastTheEndIsReportedOnceAndEndsTheRecord)
{
    support::ScanFixture f;
    // The record's last text runs past the end of the data file.
    auto& r = f.person(1);
    // The text claims 16 bytes but only two follow. The data length 18 (2 + 16) and the two blocks
    // agree with that claim, so the header raises no complaint and the fault shows only when the
    // text is read.
    r.rawFields = bytes({0x00, 0x10, 'a', 'b'});
    r.dataLength = 18;
    r.headerBlocks = 2;
    Session& session = f.open();
    (void)session;
    std::vector<std::string> reads;
    // Other messages may come up as well; only the read errors must not repeat.
    for (const auto& m : f.ui.messages)
        if (m.text.starts_with("Cannot read posn"))
            reads.push_back(m.text);
    ASSERT_EQ(reads.size(), 1u) << ::testing::PrintToString(f.ui.texts());
    // Position 8 is the 6 header bytes plus the code and length bytes of the text.
    EXPECT_EQ(reads[0], "Cannot read posn 8 width 16");
    ASSERT_FALSE(f.scanner().recordRows().empty());
    EXPECT_EQ(f.scanner().recordRows()[0].remark, "Field Errors");
}

TEST(RecordScanner, DeeplyNestedGroupsEndTheWalkWithoutCrashing)
{
    support::ScanFixture f;
    f.db = support::DatabaseBuilder();
    // The group contains itself, so the definitions set no limit to the nesting.
    f.db.group("Nest", {{"Inner", "Nest"}});
    f.db.record("Person", {{"Nest", "Nest"}});
    Bytes fields;
    for (int i = 0; i < 5000; ++i) {
        fields.push_back(0x00);
        // Each group takes 3 bytes, a code and a two-byte length, and its length covers all the
        // groups inside it. The first gets 14997 and the last 0. As every length is right, only
        // the depth can end the walk.
        const int remaining = 3 * (5000 - i - 1);
        fields.push_back(static_cast<std::uint8_t>(remaining & 0xFF));
        fields.push_back(static_cast<std::uint8_t>(remaining >> 8));
    }
    f.db.add("Person", 1, {}).rawFields = fields;
    f.open();
    ASSERT_EQ(f.scanner().recordRows().size(), 1u);
    EXPECT_EQ(f.scanner().recordRows()[0].remark, "Field Errors");
}

}  // namespace
