// Backups of databases whose folder names hold what the word-character
// patterns do not know: a space, punctuation a new database's name may
// hold, letters beyond ASCII. Each is listed, judged and restored; names
// the patterns do accept are judged as before.

#include "backup_fixture.h"

#include "core/backup/archive_choice.h"
#include "core/backup/archive_list.h"
#include "core/backup/archive_restore.h"
#include "core/platform/path_text.h"
#include "core/records/size_types.h"

#include <algorithm>

using namespace vaultix;
using namespace vaultix::support;

namespace {

const char* const kNames[] = {
    "Family 3.stg",
    "G\xC3\xA9n\xC3\xA9" "alogie M\xC3\xBCller.stx",  // as a UTF-8 file system names it
    "\xD0\xA0\xD0\xBE\xD0\xB4 \xE5\xAE\xB6\xE6\x97\x8F.sth",     // beyond any one code page
    "Smith & Jones (1) [draft]-'a'@^`#$%!.sth",
};

TEST_F(BackupFixture, EveryNameANewDatabaseMayHaveIsListedJudgedAndRestored)
{
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const fs::path database = dir / pathFromUtf8(name);
        fs::remove_all(database);
        familyDatabase().write(database, *matchSizeType(database));
        const auto original = folderSnapshot(database);
        const fs::path archive = backUp(database);

        const auto listed = listArchives(disk, backups, ArchiveOrder::Alphabetic);
        ASSERT_NE(std::find(listed.begin(), listed.end(), archive.filename().string()), listed.end());

        ArchiveChoice choice;
        const auto shown = choice.choose(archive.filename().string(), archive, true, name, false, ui);
        EXPECT_EQ(shown.judgement, "Valid to Restore.");
        EXPECT_TRUE(shown.restoreEnabled);
        EXPECT_TRUE(shown.enableDelete);
        EXPECT_EQ(shown.chosenEntryText, std::string(name) + " 05 Mar 2025 14:07");

        writeFile(database / "control.ged", std::string("damaged"));
        EXPECT_TRUE(choice.restore(database, false, ui, disk));
        EXPECT_EQ(folderSnapshot(database), original);
    }
}

TEST(ArchiveNamesOfAnyFolder, NamesThePatternsAcceptKeepTheirJudgement)
{
    struct Case {
        const char* entry;
        const char* open;
        const char* judgement;
    };
    const Case cases[] = {
        // Taken by the panel's pattern as a name and other text: as before.
        {"Family.stx Copy(250305-1407).zip", "Family.stx", "Archive not suitable, with various faults."},
        {"Family.stx(250305x1407).zip", "Family.stx", "Archive not suitable, with various faults."},
        {"Notes.txt(250101-1200).zip", "Family.stx", "Not valid to Restore."},
        // Only a name as a backup writes it is taken whole.
        {"My Family.stx(250305-1407).zip", "My Family.stx", "Valid to Restore."},
        {"My Family.stx(250305x1407).zip", "My Family.stx", "Archive not suitable, with various faults."},
        {"My Family.stx(250305-1407).zip", "Family.stx", "Not valid to Restore."},
        {"My Family.stx(250305-1407) copy.zip", "My Family.stx", "Not valid to Restore."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        RecordingUi ui;
        ArchiveChoice choice;
        EXPECT_EQ(choice.choose(c.entry, c.entry, true, c.open, false, ui).judgement, c.judgement);
    }
}

}  // namespace
