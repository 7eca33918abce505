// A full restore keeps the database as it was in a safety archive first,
// and that archive undoes the restore, faults and all.

#include "backup_fixture.h"
#include "person_schema.h"

#include "core/backup/archive_choice.h"
#include "core/backup/archive_restore.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/verify/safe_restore.h"

#include <gtest/gtest.h>

using namespace vaultix;
using namespace vaultix::support;

namespace {

std::tm minuteLater(int minutes)
{
    std::tm t = backupTime();
    t.tm_min += minutes;
    return t;
}

class SafeRestoreTest : public BackupFixture {
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        archive = backUp(db);
        // The database moves on after its backup: a record more.
        DatabaseBuilder later = familyDatabase();
        later.add("Person", 40, {{"Name", "Zoe"}});
        fs::remove_all(db);
        later.write(db, FamilySizeType);
        changed = folderSnapshot(db);
    }

    SafeRestore restore(const fs::path& chosen, int minutes, bool controlGedOnly = false)
    {
        ArchiveChoice choice;
        const auto shown = choice.choose(utf8Of(chosen.filename()), chosen, true, FamilyFolderName, controlGedOnly, ui);
        EXPECT_TRUE(shown.restoreEnabled) << shown.judgement;
        RealFileSystem files(false);
        return restoreWithSafetyArchive(choice, db, controlGedOnly, backups, minuteLater(minutes), ui, files);
    }

    fs::path archive;
    std::map<std::string, std::string> changed;
};

TEST_F(SafeRestoreTest, TheSafetyArchiveOfAFullRestorePutsTheDatabaseBackByteForByte)
{
    const SafeRestore first = restore(archive, 5);
    ASSERT_TRUE(first.restored);
    ASSERT_TRUE(first.safetyArchive);
    // Named as any backup of that minute; a record past the last RIN but
    // one is a warning, which marks it.
    EXPECT_EQ(first.safetyArchive->filename().string(), "Family.stx(250305x1412).zip");
    EXPECT_NE(folderSnapshot(db), changed);

    const SafeRestore undo = restore(*first.safetyArchive, 6);
    ASSERT_TRUE(undo.restored);
    EXPECT_EQ(folderSnapshot(db), changed);
}

TEST_F(SafeRestoreTest, AFaultySafetyArchiveMayGoBackWholeButNoOtherFaultyArchive)
{
    // The database is damaged before the restore: its safety archive is
    // marked with faults.
    writeFile(db / "Person.spc", std::string(3, '\x7f'));
    changed = folderSnapshot(db);
    const SafeRestore first = restore(archive, 5);
    ASSERT_TRUE(first.safetyArchive);
    const fs::path safety = *first.safetyArchive;
    EXPECT_EQ(safety.filename().string(), "Family.stx(250305x1412).zip");

    const auto judged = [&](const fs::path& chosen, ArchiveChoice& choice) {
        return choice.choose(utf8Of(chosen.filename()), chosen, true, FamilyFolderName, false, ui).restoreEnabled;
    };
    // Another faulty archive, or the safety archive once its bytes changed,
    // is judged by its name alone.
    ArchiveChoice other;
    EXPECT_FALSE(judged(backUpDatabase(db, backups, minuteLater(20), 'x', disk), other));
    const std::string bytes = fileText(safety);
    writeFile(safety, bytes + "x");
    ArchiveChoice changedChoice;
    EXPECT_FALSE(judged(safety, changedChoice));
    writeFile(safety, bytes);

    ArchiveChoice choice;
    EXPECT_TRUE(judged(safety, choice));
    EXPECT_TRUE(choice.faultySafetyArchive());
    RealFileSystem files(false);
    EXPECT_TRUE(restoreWithSafetyArchive(choice, db, false, backups, minuteLater(6), ui, files).restored);
    EXPECT_EQ(folderSnapshot(db), changed);
}

TEST_F(SafeRestoreTest, ADatabaseMissingFilesIsKeptAsItIsAndStillRestored)
{
    // A record file gone, or the definition file itself: the database that
    // most needs its restore.
    int minute = 5;
    std::filesystem::path latest;
    for (const char* missing : {"control.ged", "Person.dat"}) {
        SCOPED_TRACE(missing);
        fs::remove_all(db);
        familyDatabase().write(db, FamilySizeType);
        fs::remove(db / missing);
        changed = folderSnapshot(db);
        const SafeRestore first = restore(archive, minute++);
        ASSERT_TRUE(first.safetyArchive);
        EXPECT_EQ(readArchive(*first.safetyArchive).size(), changed.size());
        EXPECT_TRUE(fs::exists(db / missing));
        latest = *first.safetyArchive;
    }
    // What the safety archive does not hold, putting it back leaves as it
    // is. (One without control.ged is refused as any such archive is.)
    const SafeRestore undo = restore(latest, minute);
    EXPECT_TRUE(undo.restored);
    EXPECT_TRUE(fs::exists(db / "Person.dat"));
}

TEST_F(SafeRestoreTest, NothingIsRestoredWhenTheSafetyArchiveCannotBeWritten)
{
    ArchiveChoice choice;
    choice.choose(utf8Of(archive.filename()), archive, true, FamilyFolderName, false, ui);
    RealFileSystem files(false);
    try {
        restoreWithSafetyArchive(choice, db, false, dir / "missing", minuteLater(5), ui, files);
        FAIL() << "the restore went ahead";
    } catch (const IoError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Nothing was restored")) << error.what();
    }
    EXPECT_EQ(folderSnapshot(db), changed);
}

TEST_F(SafeRestoreTest, TheSafetyArchiveNeverTakesAnArchivesNameNorDoesABackupTakeItsName)
{
    // A sound database, kept in the minute its backup was made: its name
    // would be the chosen archive's.
    fs::remove_all(db);
    familyDatabase().write(db, FamilySizeType);
    const std::string chosenBytes = fileText(archive);
    const SafeRestore result = restore(archive, 0);
    ASSERT_TRUE(result.safetyArchive);
    EXPECT_EQ(result.safetyArchive->filename().string(), "Family.stx(250305-1408).zip");
    EXPECT_EQ(fileText(archive), chosenBytes);

    // A backup in the safety archive's minute leaves it as it is.
    const std::string safetyBytes = fileText(*result.safetyArchive);
    EXPECT_THROW(backUpDatabase(db, backups, minuteLater(1), '-', disk), IoError);
    EXPECT_EQ(fileText(*result.safetyArchive), safetyBytes);
}

TEST_F(SafeRestoreTest, ARestoreOfTheDefinitionFileAloneMakesNoSafetyArchive)
{
    const SafeRestore result = restore(archive, 5, true);
    EXPECT_TRUE(result.restored);
    EXPECT_FALSE(result.safetyArchive);
    EXPECT_TRUE(fs::exists(db / "control.gbu"));
}

}  // namespace
