/*
 * Checks the field list shown for one record, and the findings put among its rows when the record
 * is damaged. Each test describes a database in the fixture, opens it and then asks the scanner
 * for a display, by RIN through displayRin or by a scanned row through selectRow. Damage is
 * planned before the opening, except for the cut-off header, which is made on the file afterwards.
 */
#include "scan_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace vaultix;

namespace {

const RecordRow& rowFor(RecordScanner& scanner, const std::string& status)
{
    for (const RecordRow& row : scanner.recordRows())
        if (row.status == status)
            return row;
    throw std::runtime_error("no row " + status);
}

// Advanced rows have six columns: name, type, position, length, flag and text. The others have
// only name, type and text.
std::vector<std::vector<std::string>> itemsOf(const RecordDisplay& display, bool advanced)
{
    std::vector<std::vector<std::string>> items;
    for (const FieldRow& row : display.fields)
        items.push_back(row.items(advanced));
    return items;
}

using Items = std::vector<std::vector<std::string>>;

TEST(RecordDisplay, ListsEveryOccurrenceWithItsTextForm)
{
    support::ScanFixture f;
    f.db.add("Person", 1,
             {{"Name", "Ann /Ingham/"},
              {"Sex", 2},
              {"Birth", support::Items{{"Date", 0x07C8030Cu}, {"Place", "Leeds"}}},
              {"Notes", std::vector<support::Value>{}},
              {"Father", std::vector<support::Value>{7, 9}}});
    f.open(true);
    const RecordDisplay display = f.scanner().displayRin(1);
    EXPECT_EQ(display.title, "Text for RIN 1");
    EXPECT_TRUE(display.showFields);
    EXPECT_TRUE(display.eraseEnabled);
    EXPECT_FALSE(display.useMode);
    // The first item follows the six header bytes. Name takes a code, a length byte and 12
    // letters, so Sex is at 6h + 14 = 14h. Birth's length 12 is Date (1 + 4) and Place (1 + 1 +
    // 5). The empty Notes takes two bytes at 25h but gets no row. The first Father is listed at
    // its code, the second at its value: 27h + code, count and one value = 2Bh.
    EXPECT_EQ(itemsOf(display, true), (Items{{"Name", "text", "6h", "12", "", "Ann /Ingham/"},
                                             {"Sex", "Sex", "14h", "1", "", "Female"},
                                             {"Birth", "Event", "16h", "12", "", ""},
                                             {"  Date", "date", "19h", "4", "", "12 Mar 1992"},
                                             {"  Place", "text", "1Eh", "5", "", "Leeds"},
                                             {"Father", "Person", "27h", "2", "", "7"},
                                             {"Father", "Person", "2Bh", "2", "", "9"}}));
    EXPECT_EQ(itemsOf(display, false)[0], (std::vector<std::string>{"Name", "text", "Ann /Ingham/"}));
}

TEST(RecordDisplay, FlagsAndShortenedTexts)
{
    support::ScanFixture f;
    f.db.add("Person", 1,
             {{"Name", std::string(29, 'a')},
              {"Name", std::string(30, 'b')},
              {"Name", ""},
              {"Notes", std::string(4090, 'n')},
              {"Notes", std::string(4091, 'n')},
              {"Birth", support::Items{}}});
    f.open(true);
    const RecordDisplay display = f.scanner().displayRin(1);
    ASSERT_EQ(display.fields.size(), 6u);
    EXPECT_EQ(display.fields[0].text, std::string(29, 'a'));
    EXPECT_EQ(display.fields[1].text, std::string(27, 'b') + "...");
    EXPECT_EQ(display.fields[2].text, "");
    // An empty text and an empty group are flagged, and so is a text of 4091 letters, while 4090
    // letters are not. Being shortened in the list gives no flag, as the second name shows.
    const std::vector<std::string> flags{display.fields[0].flag, display.fields[1].flag, display.fields[2].flag,
                                         display.fields[3].flag, display.fields[4].flag, display.fields[5].flag};
    EXPECT_EQ(flags, (std::vector<std::string>{"", "", "!", "", "!", "!"}));
}

TEST(RecordDisplay, FindingsOfTheHeaderAndTheClash)
{
    support::ScanFixture f;
    f.person(1).slackBlocks = 2;
    auto& r = f.person(2);
    r.backBlocks = 2;
    r.ownRin = 7;
    r.deleted = true;
    f.open(true);
    const RecordDisplay display = f.scanner().displayRin(2);
    // Findings of the header come first, all at its position 10h, and do not stop the listing:
    // Name follows six bytes on, at 16h.
    EXPECT_EQ(itemsOf(display, true),
              (Items{{"<error>", "", "10h", "", "", "own RIN 7"},
                     {"<error>", "", "10h", "", "", "marked deleted"},
                     {"<warning>", "", "10h", "0", "", "1 chunks clash"},
                     {"Name", "text", "16h", "3", "", "Ann"},
                     {"Sex", "Sex", "1Bh", "1", "", "Female"}}));
}

using NamesAndTexts = std::vector<std::pair<std::string, std::string>>;

NamesAndTexts namesAndTexts(const RecordDisplay& display)
{
    NamesAndTexts rows;
    for (const FieldRow& row : display.fields)
        rows.emplace_back(row.name, row.text);
    return rows;
}

// Damage within the fields of RIN 1, and the field list it gives.
struct FieldDamage {
    const char* what;
    void (*damage)(support::PlannedRecord& record);
    NamesAndTexts listed;
};

// In the first case the 01h after the 'a' is read twice: as the second letter of Place, then as
// the code of Sex, whose value 1 is Male. An unknown code tells no length, so nothing behind it
// can be found. In the last case the header gives 6 + 4 = 10 bytes but Name ends at 6 + 5 = 11,
// and Sex is not reached.
const FieldDamage kFieldDamage[] = {
    // Birth claims 3 bytes, its Place takes 4; the walk resumes after the 3
    // bytes, where a Sex item follows.
    {"damaged group does not stop the listing",
     [](support::PlannedRecord& r) { r.rawFields = Bytes{0x02, 0x03, 0x00, 0x01, 0x02, 'a', 0x01, 0x01}; },
     {{"Birth", ""}, {"  Place", "a\x01"}, {"<error>", "group length 4 <> 3"}, {"Sex", "Male"}}},
    {"unknown field stops the listing", [](support::PlannedRecord& r) { r.rawFields = Bytes{0x09, 0x01, 0x01}; },
     {{"<error>", "unknown field, code 9"}}},
    // The header's length ends within the name, whose item takes 5 bytes.
    {"record length shorter than the items", [](support::PlannedRecord& r) { r.dataLength = 4; },
     {{"Name", "Ann"}, {"<warning>", "record length 11 <> 10"}}},
};

TEST(RecordDisplay, FindingsWithinTheFields)
{
    for (const FieldDamage& c : kFieldDamage) {
        SCOPED_TRACE(c.what);
        support::ScanFixture f;
        c.damage(f.person(1));
        f.open(true);
        EXPECT_EQ(namesAndTexts(f.scanner().displayRin(1)), c.listed);
    }
}

TEST(RecordDisplay, HeaderCutOffSinceTheScanIsListedWithWhatItHolds)
{
    support::ScanFixture f;
    f.person(1);
    f.person(2).ownRin = 7;
    f.open(true);
    // The row is copied from a scan of the whole file; the header is cut only then. A cut at key +
    // 3 leaves half of the block count, which starts at key + 2, so reading its two bytes fails
    // and the space counts as 0.
    const RecordRow row = rowFor(f.scanner(), "Corrupt");
    // The own RIN is still there; the block count and the length are not.
    std::filesystem::resize_file(f.folder() / "Person.dat", static_cast<std::uintmax_t>(row.key + 3));
    f.ui.messages.clear();
    const RecordDisplay display = f.scanner().selectRow(row);
    EXPECT_EQ(namesAndTexts(display), (NamesAndTexts{{"<error>", "own RIN 7"}, {"<error>", "space 0 too small"}}));
    // The length at key + 4 is gone as well, but only the failed read of the block count is
    // reported.
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Cannot read posn " + std::to_string(row.key + 2) + " width 2");
}

TEST(RecordDisplay, SelectionRulesOfTheRows)
{
    support::ScanFixture f;
    f.person(1);
    f.person(2);
    f.person(1, "old copy").indexed = false;
    f.person(3, "erased").indexed = false;
    f.db.gap("Person", 1);
    f.db.indexEntry("Person", 4, 0x7000);
    f.db.withoutSpaceFile("Person");
    f.open(true);
    RecordScanner& scanner = f.scanner();

    // Of the four rows selected here, only the spare copy offers the use mode; its title names the
    // RIN it shares with the indexed record.
    const RecordDisplay spare = scanner.selectRow(rowFor(scanner, "spare"));
    EXPECT_TRUE(spare.useMode);
    EXPECT_TRUE(spare.eraseEnabled);
    EXPECT_EQ(spare.title, "Text for RIN 1");
    EXPECT_EQ(spare.fields[0].text, "old copy");

    const RecordDisplay deleted = scanner.selectRow(rowFor(scanner, "deleted"));
    EXPECT_FALSE(deleted.useMode);
    EXPECT_FALSE(deleted.eraseEnabled);

    // The index entry leads to no record, so the field list is shown but empty, and erasing is
    // still offered.
    const RecordDisplay missing = scanner.selectRow(rowFor(scanner, "missing"));
    EXPECT_FALSE(missing.useMode);
    EXPECT_TRUE(missing.eraseEnabled);
    EXPECT_TRUE(missing.showFields);
    EXPECT_TRUE(missing.fields.empty());
    EXPECT_EQ(missing.title, "RIN 4 missing");

    const RecordDisplay space = scanner.selectRow(rowFor(scanner, "no file"));
    EXPECT_FALSE(space.showFields);
    EXPECT_FALSE(space.eraseEnabled);
    EXPECT_EQ(space.title, "");
}

}  // namespace
