// Archive names: how a backup is named, how a backup folder is listed and
// sorted, and how a chosen archive is shown and judged.

#include "core/backup/archive_choice.h"
#include "core/backup/archive_entry.h"
#include "core/backup/archive_judgement.h"
#include "core/backup/archive_list.h"
#include "core/backup/archive_name.h"
#include "core/platform/file_system.h"

#include "calendar_time.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace vaultix;

namespace {

// Checks the path of an archive name through the backup code: it is built from a folder name, a
// local time and a fault marker, found again in a folder listing and sorted, then parsed into an
// entry that is shown as text and judged against the open database. The last tests drive the
// choice object, which keeps the chosen archive between calls and decides what a press of Restore
// may do. Apart from the folder listing, which uses a real temporary folder, the tests work on
// names alone, so no archive has to exist.
std::tm at(int year, int month, int day, int hour, int minute)
{
    return support::calendarTime(year, month, day, hour, minute);
}

TEST(ArchiveName, FromFolderNameLocalTimeAndMarker)
{
    struct Case {
        std::tm time;
        bool errors, spaceWarnings, spaceFileMissing;
        const char* expected;
    };
    // Each of the three flags is set alone once, and each is enough to turn the marker from - to
    // x. The year keeps its last two digits, so 2100 gives 00, and single digits are padded, so 9
    // January 2009 gives 090109.
    const Case cases[] = {
        {at(2025, 3, 5, 14, 7), false, false, false, "Family.stx(250305-1407).zip"},
        {at(2025, 3, 5, 14, 7), true, false, false, "Family.stx(250305x1407).zip"},
        {at(2025, 3, 5, 14, 7), false, true, false, "Family.stx(250305x1407).zip"},
        {at(2025, 3, 5, 14, 7), false, false, true, "Family.stx(250305x1407).zip"},
        {at(2100, 12, 31, 0, 0), false, false, false, "Family.stx(001231-0000).zip"},
        {at(2009, 1, 9, 23, 59), false, false, false, "Family.stx(090109-2359).zip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(archiveFileName("Family.stx", c.time, faultMarker(c.errors, c.spaceWarnings, c.spaceFileMissing)),
                  c.expected);
}

TEST(ArchiveList, OrdersAndTies)
{
    // notes.txt and Family.stx.zip carry no stamp and must drop out of both orders, while the
    // seven digits of 2503051-0900 still count as one.
    const std::vector<std::string> listing{
        "Other.stx(240101-1200).zip", "Family.stx(250306-0900).zip", "notes.txt",
        "Family.stx(250305-1407).zip", "Family.stx.zip",             "family.STX(250305X1407).zip",
        "Fam.stx(250306-0900).zip",    "Family.stx(2503051-0900).zip",
    };
    EXPECT_EQ(sortArchiveNames(listing, ArchiveOrder::Alphabetic),
              (std::vector<std::string>{"Fam.stx(250306-0900).zip", "family.STX(250305X1407).zip",
                                        "Family.stx(250305-1407).zip", "Family.stx(2503051-0900).zip",
                                        "Family.stx(250306-0900).zip", "Other.stx(240101-1200).zip"}));
    // The stamp now leads, so Other.stx of 240101 moves from last to first. Fam.stx and Family.stx
    // share 250306-0900, and the one listed later comes out first.
    EXPECT_EQ(sortArchiveNames(listing, ArchiveOrder::Date),
              (std::vector<std::string>{"Other.stx(240101-1200).zip", "family.STX(250305X1407).zip",
                                        "Family.stx(250305-1407).zip", "Family.stx(2503051-0900).zip",
                                        "Fam.stx(250306-0900).zip", "Family.stx(250306-0900).zip"}));
}

TEST(ArchiveList, EqualKeysEndUpInTheReverseOfTheListing)
{
    // Case is folded and the marker is no key: all three are equal.
    const std::vector<std::string> listing{"A.stx(250101-1200).zip", "a.stx(250101x1200).zip",
                                           "A.STX(250101-1200).zip"};
    // A stable sort would keep the listing's order for equal keys and fail here; the expected
    // order is its exact reverse.
    const std::vector<std::string> reversed(listing.rbegin(), listing.rend());
    EXPECT_EQ(sortArchiveNames(listing, ArchiveOrder::Alphabetic), reversed);
    EXPECT_EQ(sortArchiveNames(listing, ArchiveOrder::Date), reversed);
}

TEST(ArchiveList, FolderListing)
{
    support::TempFolder dir;
    // Only the ending .zip counts, in either case: .ZIP is listed, but .zip.part and .txt are not.
    for (const char* name : {"Family.stx(250305-1407).zip", "Family.stx(250306-0900).ZIP", "Family.stx(250307-0900).zip.part",
                             "Family.stx(250308-0900).txt"})
        std::ofstream(dir / name) << "x";
    // A folder is left out even though its name has a proper stamp and ending.
    std::filesystem::create_directory(dir / "Family.stx(250309-0900).zip");
    RealFileSystem files;
    EXPECT_EQ(listArchives(files, dir.path(), ArchiveOrder::Date),
              (std::vector<std::string>{"Family.stx(250305-1407).zip", "Family.stx(250306-0900).ZIP"}));
    // A folder that doesn't exist gives an empty list and no exception.
    EXPECT_TRUE(listArchives(files, dir / "missing", ArchiveOrder::Alphabetic).empty());
}

TEST(ArchiveEntry, DisplayText)
{
    struct Case {
        const char* entry;
        const char* shown;
    };
    // The marker is not shown, so 241231x0000 reads like a stamp with a dash. Without a stamp, the
    // text after the extension is kept: " old copy" brings its own space, hence the two in a row.
    // Notes.txt is no database name and gives an empty text.
    const Case cases[] = {
        {"Family.stx(250305-1407).zip", "Family.stx 05 Mar 2025 14:07"},
        {"Family.stx(241231x0000).zip", "Family.stx 31 Dec 2024 00:00"},
        {"FAMILY.STM(240229-2359).zip", "FAMILY.STM 29 Feb 2024 23:59"},
        {"Family.stx.zip", "Family.stx"},
        {"Family.stx old copy.zip", "Family.stx  old copy"},
        {"Notes.txt(250101-1200).zip", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entryDisplayText(parseArchiveEntry(c.entry)), c.shown) << c.entry;
    MonthNames german = englishMonthNames();
    // The month names count from 0, so index 2 is March.
    german[2] = "Mär";
    EXPECT_EQ(entryDisplayText(parseArchiveEntry("Family.stx(250305-1407).zip"), german), "Family.stx 05 Mär 2025 14:07");
}

TEST(ArchiveEntry, InvalidStamps)
{
    // In turn: month 13, 30 February, hour 24, minute 60, letters among the digits, 29 February in
    // 2023, which is no leap year, and day 0. The exception may come from parsing or from making
    // the text, as both run inside the check.
    for (const char* entry : {"Family.stx(251305-1407).zip", "Family.stx(250230-1407).zip", "Family.stx(250305-2400).zip",
                              "Family.stx(250305-1460).zip", "Family.stx(25ab05-1407).zip", "Family.stx(230229-1200).zip",
                              "Family.stx(250300-1200).zip"})
        EXPECT_THROW((void)entryDisplayText(parseArchiveEntry(entry)), InvalidStamp) << entry;
}

TEST(ArchiveJudgement, Table)
{
    struct Case {
        const char* entry;
        const char* database;
        bool controlGedOnly;
        const char* text;
        bool enabled;
    };
    // For the open database's own name, compared without case, the marker must be a dash, whether
    // or not the box is checked. For another database only control.ged can be taken, with the box
    // checked and the same extension; there the x marker does no harm, as Other.STX(250305x1407)
    // shows, while Other.stg is refused.
    const Case cases[] = {
        {"Family.stx(250305-1407).zip", "Family.stx", false, "Valid to Restore.", true},
        {"Family.stx(250305-1407).zip", "Family.stx", true, "Valid to Restore.", true},
        {"Family.stx(250305-1407).zip", "FAMILY.STX", false, "Valid to Restore.", true},
        {"Family.stx(250305x1407).zip", "Family.stx", false, "Archive not suitable, with various faults.", false},
        {"Family.stx(250305X1407).zip", "Family.stx", true, "Archive not suitable, with various faults.", false},
        {"Family.stx(2503051407).zip", "Family.stx", false, "Archive not suitable, with various faults.", false},
        {"Family.stx.zip", "Family.stx", false, "Archive not suitable, with various faults.", false},
        {"Other.stx(250305-1407).zip", "Family.stx", true, "OK to restore file control.ged.", true},
        {"Other.STX(250305x1407).zip", "Family.stx", true, "OK to restore file control.ged.", true},
        {"Other.stx(250305-1407).zip", "Family.stx", false, "Not valid to Restore.", false},
        {"Other.stg(250305-1407).zip", "Family.stx", true, "Not valid to Restore.", false},
        {"Notes.txt(250101-1200).zip", "Family.stx", false, "Not valid to Restore.", false},
        {"Notes.txt(250101-1200).zip", "Family.stx", true, "Not valid to Restore.", false},
    };
    for (const Case& c : cases) {
        const Judgement judgement = judgeArchive(parseArchiveEntry(c.entry), c.database, c.controlGedOnly);
        EXPECT_EQ(judgement.text, c.text) << c.entry << " in " << c.database;
        EXPECT_EQ(judgement.restoreEnabled(), c.enabled) << c.entry << " in " << c.database;
    }
}

class ArchiveChoosing : public ::testing::Test {
protected:
    // Chooses an entry as if from the list of /backups, with Family.stx as the open database. The
    // path is only text, as the file is never made.
    ArchiveChoice::Shown choose(const std::string& entry, bool controlGedOnly = false, bool fromList = true)
    {
        return choice.choose(entry, "/backups/" + entry, fromList, "Family.stx", controlGedOnly, ui);
    }

    ArchiveChoice choice;
    support::RecordingUi ui;
};

TEST_F(ArchiveChoosing, AListEntryIsShownJudgedAndMayBeDeleted)
{
    const auto shown = choose("Family.stx(250305-1407).zip");
    EXPECT_EQ(shown.chosenEntryText, "Family.stx 05 Mar 2025 14:07");
    EXPECT_EQ(shown.judgement, "Valid to Restore.");
    EXPECT_TRUE(shown.restoreEnabled);
    EXPECT_TRUE(shown.enableDelete);
    EXPECT_EQ(choice.chosenEntry(), "Family.stx(250305-1407).zip");
    EXPECT_EQ(choice.chosenArchive(), "/backups/Family.stx(250305-1407).zip");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ArchiveChoosing, ANameWithoutADatabaseKeepsTheChosenArchive)
{
    choose("Family.stx(250305-1407).zip");
    // The refused name clears the text and both buttons, but the stored entry and path stay those
    // of the first choice.
    const auto shown = choose("Notes.txt(250101-1200).zip");
    EXPECT_EQ(shown.chosenEntryText, "");
    EXPECT_EQ(shown.judgement, "Not valid to Restore.");
    EXPECT_FALSE(shown.restoreEnabled);
    EXPECT_FALSE(shown.enableDelete);
    EXPECT_EQ(choice.chosenEntry(), "Family.stx(250305-1407).zip");
    EXPECT_EQ(choice.chosenArchive(), "/backups/Family.stx(250305-1407).zip");
}

TEST_F(ArchiveChoosing, ABrowsedArchiveIsTheFileChosenAndLeavesDeleteAlone)
{
    // The path given is kept as it is, not rebuilt from the entry's name and the backup folder.
    const auto shown = choice.choose("Family.stx.zip", "/elsewhere/Family.stx.zip", false, "Family.stx", false, ui);
    EXPECT_FALSE(shown.enableDelete);
    EXPECT_EQ(shown.judgement, "Archive not suitable, with various faults.");
    EXPECT_EQ(choice.chosenArchive(), "/elsewhere/Family.stx.zip");
}

TEST_F(ArchiveChoosing, RestoreNeverStaysEnabledFromAnEarlierEntry)
{
    struct Case {
        const char* entry;
        bool controlGedOnly;
        std::size_t messages;
    };
    const Case cases[] = {
        {"Family.stx(251340-1407).zip", false, 1},  // not a date
        {"Other.stg(250305-1407).zip", true, 0},     // another database of another size-type
        {"Notes.txt(250101-1200).zip", false, 0},
    };
    for (const Case& c : cases) {
        // All rows share one ui, so messages of an earlier row would spoil the count below.
        ui.messages.clear();
        // A valid entry first switches Restore on, so that the next choice has something to switch
        // off.
        ASSERT_TRUE(choose("Family.stx(250305-1407).zip").restoreEnabled);
        const auto shown = choose(c.entry, c.controlGedOnly);
        EXPECT_FALSE(shown.restoreEnabled) << c.entry;
        EXPECT_FALSE(choice.restoreMode(false, ui)) << c.entry;
        EXPECT_FALSE(choice.restoreMode(true, ui)) << c.entry;
        // The count is taken after the choice and both tries to restore: the bad date is reported
        // once in all, and the other two rows stay silent.
        ASSERT_EQ(ui.messages.size(), c.messages) << c.entry;
        if (c.messages) {
            EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
            EXPECT_EQ(ui.messages[0].text, "Not a valid date and time in the archive's name: 251340-1407");
        }
    }
}

TEST_F(ArchiveChoosing, RestoreModeFollowsTheBoxWhenRestoreIsPressed)
{
    choose("Family.stx(250305-1407).zip");
    // The box is read at the press: this entry was judged with it clear, yet a checked box narrows
    // the restore to control.ged.
    EXPECT_EQ(choice.restoreMode(false, ui), RestoreMode::Full);
    EXPECT_EQ(choice.restoreMode(true, ui), RestoreMode::ControlGedOnly);

    // Judged with the box checked, then cleared: never a full restore.
    choose("Other.stx(250305-1407).zip", true);
    EXPECT_EQ(choice.restoreMode(true, ui), RestoreMode::ControlGedOnly);
    EXPECT_TRUE(ui.messages.empty());
    // Another database's archive gives no mode once the box is cleared, and the user is told by a
    // single information message, not an error.
    EXPECT_FALSE(choice.restoreMode(false, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
}

}  // namespace
