// Backing a database up into an archive and restoring it, whole or its
// definition file only, and what a faulty or hostile archive may not do.

#include "backup_fixture.h"

#include "core/platform/file_system.h"
#include "core/backup/archive_choice.h"
#include "core/backup/archive_restore.h"
#include "core/platform/io_error.h"
#include "hostile_archives.h"
#include "raw_zip.h"

#include <gtest/gtest.h>

using namespace vaultix;
using namespace vaultix::support;

namespace {

// Gives the names without extension, so Person.ind becomes "Person", in the order the folder is
// iterated and deliberately not sorted. The test below compares members by position, so it needs
// the same order the backup meets when it lists the same unchanged folder.
std::vector<std::string> indexFilesInListingOrder(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".ind")
            names.push_back(entry.path().stem().string());
    return names;
}

using Backup = BackupFixture;

TEST_F(Backup, MembersInOrderDeflatedWithBackslashNames)
{
    struct Case {
        bool localIni;
        bool hyphenatedIndex;
    };
    // All four combinations run, each on a freshly written database, so that neither extra file
    // can hide the effect of the other.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}}) {
        fs::remove_all(db);
        familyDatabase().write(db, FamilySizeType);
        if (c.localIni)
            writeFile(db / "Local.ini", std::string("[Local]\r\nKey=1\r\n"));
        // A complete set of three files, but of a type the definitions do not name: it is passed
        // over without an error. A hyphenated type that the definitions do name stops the backup,
        // as a later test shows.
        if (c.hyphenatedIndex)
            for (const char* file : {"Bad-Name.ind", "Bad-Name.dat", "Bad-Name.spc"})
                writeFile(db / file, std::string("ignored"));

        // The fixed files come first, then Local.ini if there is one, then each type's .dat, .ind
        // and .spc together.
        std::vector<std::string> expected{"control.ged", "lists.dat"};
        if (c.localIni)
            expected.emplace_back("Local.ini");
        for (const std::string& type : indexFilesInListingOrder(db)) {
            if (type == "Bad-Name")
                continue;
            for (const char* extension : {".dat", ".ind", ".spc"})
                expected.push_back(type + extension);
        }
        // Two fixed files and three for each of four record types make 14; Local.ini makes 15.
        // This guards the expectation itself, for instance against a listing that found no index
        // files.
        ASSERT_EQ(expected.size(), c.localIni ? 15u : 14u);

        const auto before = folderSnapshot(dir.path());
        // The backup must not leave the process in another folder, as relative paths used
        // afterwards would then lead elsewhere.
        const fs::path workingFolder = fs::current_path();
        const fs::path archive = backUp(db);
        EXPECT_EQ(fs::current_path(), workingFolder);
        EXPECT_EQ(archive, backups / "Family.stx(250305-1407).zip");
        const auto members = readArchive(archive);
        ASSERT_EQ(members.size(), expected.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            EXPECT_EQ(members[i].name, "Family.stx\\" + expected[i]);
            EXPECT_EQ(members[i].method, ZIP_CM_DEFLATE) << members[i].name;
            EXPECT_EQ(members[i].data, fileText(db / expected[i])) << members[i].name;
        }
        // Nothing but the new archive.
        auto after = folderSnapshot(dir.path());
        // Taking out the one expected file leaves a comparison that fails on any other file added,
        // changed or removed, in the database as well as beside it.
        after.erase("backups/Family.stx(250305-1407).zip");
        EXPECT_EQ(after, before);
        // Every case writes the same archive name. Were it left, the next case's snapshot before
        // the backup would hold it while the one after has it erased, and the two would differ.
        fs::remove(archive);
    }
}

// The members are deflated on several cores, each on its own, and stored as
// they are: every entry says of its file what libzip says when it deflates
// the files itself, one after the other (name, order, length, CRC, time,
// method, system and attributes), and the archive is no larger.
TEST_F(Backup, EachEntrySaysWhatDeflatingEachMemberInTurnGives)
{
    writeFile(db / "Local.ini", std::string("[Local]\r\nKey=1\r\n"));
    // Without write permission the file has other attributes than its neighbours, so the
    // comparison of facts has an unusual value to carry over.
    fs::permissions(db / "Local.ini", fs::perms::owner_write, fs::perm_options::remove);
    const fs::path archive = backUp(db);

    const fs::path inTurn = dir / "in-turn.zip";
    std::string failure;
    // ZIP_EXCL makes opening fail if the file exists, so the reference archive cannot be built on
    // top of an older one.
    zip_t* zip = openZipArchive(inTurn, ZIP_CREATE | ZIP_EXCL, failure);
    ASSERT_NE(zip, nullptr) << failure;
    zip_error_t error;
    zip_error_init(&error);
    RealFileSystem real;
    // Taking the list from the function that names the backup's members gives both archives the
    // same files in the same order.
    for (const std::string& file : backupMemberFiles(real, db)) {
        const zip_int64_t index = zip_file_add(zip, ("Family.stx\\" + file).c_str(),
                                               zipFileSource(db / file, &error), ZIP_FL_ENC_GUESS);
        ASSERT_GE(index, 0) << file;
        ASSERT_EQ(zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6), 0);
    }
    // libzip reads the sources and deflates only on closing, so the database files must stay as
    // they are until here, and a read failure shows up here.
    ASSERT_EQ(zip_close(zip), 0);
    zip_error_fini(&error);

    const auto facts = [](const fs::path& made) {
        std::vector<std::string> result;
        for (const ArchiveMember& member : readArchive(made))
            result.push_back(member.facts());
        return result;
    };
    // The count comes first so that two empty lists cannot pass as equal: 14 files of the database
    // and Local.ini.
    EXPECT_EQ(facts(archive).size(), 15u);
    EXPECT_EQ(facts(archive), facts(inTurn));
    EXPECT_LE(fs::file_size(archive), fs::file_size(inTurn));
}

TEST_F(Backup, ASecondBackupInTheSameMinuteReplacesTheFirst)
{
    const fs::path first = backUp(db);
    // Changed between the two backups, so the content tells which of them the archive holds. It is
    // the second member, hence index 1 below.
    writeFile(db / "lists.dat", std::string("newer"));
    EXPECT_EQ(backUp(db), first);
    EXPECT_EQ(readArchive(first)[1].data, "newer");
    // Exactly one entry in the folder: the replaced archive is not kept under another name and no
    // temporary file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()), 1);
}

TEST_F(Backup, AMissingMemberFileIsNamedAndNoArchiveIsLeft)
{
    // One file of each kind: a fixed one, a type's .spc and .dat, and the definition file. Each
    // round writes the database anew, so only one file is missing at a time.
    for (const char* missing : {"lists.dat", "Note.spc", "Person.dat", "control.ged"}) {
        fs::remove_all(db);
        familyDatabase().write(db, FamilySizeType);
        fs::remove(db / missing);
        // Caught by hand rather than with EXPECT_THROW, because the message has to name the
        // missing file.
        try {
            backUp(db);
            ADD_FAILURE() << missing;
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
        }
        EXPECT_TRUE(fs::is_empty(backups)) << missing;
    }
}

// An archive never holds fewer record types than the definitions name: one
// whose index file the folder lacks, or whose name no archive member can
// carry, stops the backup as a missing member file does.
TEST_F(Backup, EveryRecordTypeTheDefinitionsNameIsArchivedOrNothingIs)
{
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* named;
    };
    // In the first two cases Note's .dat and .spc are still there. A backup that went by the index
    // files alone would leave the whole type out and report success; the definitions are what
    // reveal the gap. In the third all files exist, and only the name is unfit.
    const Case cases[] = {
        {"no index file", [&] { fs::remove(db / "Note.ind"); }, "Note.ind"},
        {"an index file under another name",
         [&] { fs::rename(db / "Note.ind", db / "Notes.ind"); }, "Note.ind"},
        {"a name with a hyphen",
         [&] {
             DatabaseBuilder odd = familyDatabase();
             odd.record("Old-Notes", {{"Text", "text"}});
             fs::remove_all(db);
             odd.write(db, FamilySizeType);
         },
         "Old-Notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(db);
        familyDatabase().write(db, FamilySizeType);
        // Runs after the database is written anew; the third case replaces it altogether with one
        // that has a fifth record type.
        c.damage();
        try {
            backUp(db);
            ADD_FAILURE() << "backed up";
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
        EXPECT_TRUE(fs::is_empty(backups));
    }
}

// An archive is named after the folder as the file system has its name,
// whatever case it was typed in.
TEST_F(Backup, TheArchiveIsNamedAsTheFolderIsNamedOnTheDisk)
{
#ifndef _WIN32
    // Elsewhere the path typed in capitals would normally name no folder at all, and the backup
    // would fail before any naming took place.
    GTEST_SKIP() << "only where names are found whatever their case";
#endif
    const fs::path typed = dir / "FAMILY.STX";
    const fs::path archive = backUpDatabase(typed, backups, backupTime(), '-', disk);
    EXPECT_EQ(archive.filename().string(), "Family.stx(250305-1407).zip");
    // The folder name inside the archive follows the disk too, not just the archive's own file
    // name.
    EXPECT_EQ(readArchive(archive).at(0).name, "Family.stx\\control.ged");
}

TEST_F(Backup, AMissingBackupFolderFails)
{
    EXPECT_THROW(backUpDatabase(db, dir / "nowhere", backupTime(), '-', disk), IoError);
    // The backup folder is not created on the way, so a mistyped path leaves nothing behind.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

class Restore : public BackupFixture {
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        // Taken before any test does damage, and from the same state the archive is made of, so a
        // full restore has to lead back to exactly this.
        original = folderSnapshot(db);
        archive = backUp(db);
    }

    std::map<std::string, std::string> original;
    fs::path archive;
};

TEST_F(Restore, FullRestoreReplacesTheArchivedFilesAndKeepsOthers)
{
    // One file is altered and one is missing, so the restore has to both overwrite and create.
    writeFile(db / "Person.dat", std::string("damaged"));
    fs::remove(db / "Note.ind");
    // A folder the archive knows nothing of, which must outlive the restore with its content.
    fs::create_directory(db / "vtx$bk");
    writeFile(db / "vtx$bk" / "flag", std::string("kept"));

    EXPECT_TRUE(restoreArchive(archive, db, RestoreMode::Full, ui, disk));
    EXPECT_TRUE(ui.messages.empty());
    auto now = folderSnapshot(db);
    EXPECT_EQ(now["vtx$bk/flag"], "kept");
    // Both the file and its folder have entries in the snapshot, and both must go before it can
    // equal the original.
    now.erase("vtx$bk/flag");
    now.erase("vtx$bk");
    EXPECT_EQ(now, original);  // Temp is gone too
}

// Times are not kept: a restored file carries the time of the restore, not
// the one its archive gives it.
TEST_F(Restore, RestoredFilesCarryTheTimeOfTheRestore)
{
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
    for (const auto& entry : fs::directory_iterator(db))
        fs::last_write_time(entry.path(), old);
    // Made after the files were aged, so the archive's entries carry the old time and a restore
    // that applied it would be seen.
    const fs::path aged = backUp(db);
    // The minute's slack allows for file times coarser than the clock, and is nothing beside the
    // twenty years the files were set back.
    const auto before = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    ASSERT_TRUE(restoreArchive(aged, db, RestoreMode::Full, ui, disk));
    for (const auto& entry : fs::directory_iterator(db))
        EXPECT_GT(fs::last_write_time(entry.path()), before) << entry.path();
}

TEST_F(Restore, ControlGedOnlyTakesTheDefinitionFileAndResetsSizes)
{
    std::string text = familyDatabase().controlGed();
    auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text is not found again without end.
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    // The changed source line shows whose definitions arrived. The size of 1234 with a bare line
    // feed gives the restore something to reset and a line ending to put right.
    const std::string other = replaceAll(replaceAll(text, "1 SOUR STIRPEX", "1 SOUR OTHER"), "1 SIZE 0\r\n", "1 SIZE 1234\n");
    DatabaseBuilder otherDb = familyDatabase();
    otherDb.controlGedText(other);
    otherDb.write(dir / "Other.stx", FamilySizeType);
    writeFile(dir / "Other.stx" / "lists.dat", std::string("other lists"));
    const fs::path otherArchive = backUpDatabase(dir / "Other.stx", backups, backupTime(), 'x', disk);
    writeFile(db / "lists.dat", std::string("some lists"));

    EXPECT_TRUE(restoreArchive(otherArchive, db, RestoreMode::ControlGedOnly, ui, disk));
    EXPECT_TRUE(ui.messages.empty());
    auto now = folderSnapshot(db);
    // control.gbu holds the archived text untouched, with 1234, while control.ged has the sizes
    // back at 0 and the lines ending in CR LF.
    EXPECT_EQ(now["control.gbu"], other);
    EXPECT_EQ(now["control.ged"], replaceAll(text, "1 SOUR STIRPEX", "1 SOUR OTHER"));
    // Emptied: neither the database's own "some lists" nor the archive's "other lists" survives.
    EXPECT_EQ(now["lists.dat"], "");
    // The comma operator puts both erasures in the loop's body. Erasing a name a snapshot lacks
    // does nothing, so control.gbu need not have existed before.
    for (const char* unchanged : {"control.gbu", "control.ged", "lists.dat"})
        now.erase(unchanged), original.erase(unchanged);
    EXPECT_EQ(now, original);  // no record file changed, no Temp left
}

TEST_F(Restore, ControlGedOnlyWithAnotherRecordTypeCountChangesNothing)
{
    // A fifth record type in the database against the four in the archive made by SetUp.
    DatabaseBuilder five = familyDatabase();
    five.record("Event", {{"Title", "text"}});
    fs::remove_all(db);
    five.write(db, FamilySizeType);
    const auto before = folderSnapshot(dir.path());

    EXPECT_FALSE(restoreArchive(archive, db, RestoreMode::ControlGedOnly, ui, disk));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(ui.messages[0].buttons, Buttons::Ok);
    EXPECT_EQ(ui.messages[0].text,
              "Record-types base 5 <> archive 4 don't match\nLook for another archive ZIP that is suitable");
    EXPECT_EQ(folderSnapshot(dir.path()), before);
}

TEST_F(Restore, ALeftoverTempFolderDoesNotLeakIntoTheRestore)
{
    // The leftovers take the archive's own folder name and one that sorts before it. Person.dat in
    // both bears the name of a real member, so stale content taken for unpacked content would end
    // up in the database.
    fs::create_directories(db / "Temp" / "Family.stx" / "sub");
    fs::create_directories(db / "Temp" / "Aaa.stx");
    writeFile(db / "Temp" / "Family.stx" / "stale.dat", std::string("stale"));
    writeFile(db / "Temp" / "Family.stx" / "sub" / "deeper.dat", std::string("stale"));
    writeFile(db / "Temp" / "Family.stx" / "Person.dat", std::string("stale"));
    writeFile(db / "Temp" / "Aaa.stx" / "Person.dat", std::string("stale"));
    writeFile(db / "Person.dat", std::string("damaged"));
    // Which leftover database folder a listing gives first is the file
    // system's choice: Windows sorts by name.
    const bool aaaFirst = fs::directory_iterator(db / "Temp")->path().filename() == "Aaa.stx";

    EXPECT_TRUE(restoreArchive(archive, db, RestoreMode::Full, ui, disk));
    // Nothing of the leftover reaches the database; only the files directly
    // inside the first leftover database folder and inside the archive's
    // own are cleared, and whatever else is in Temp was not this restore's
    // to delete.
    auto expected = original;
    expected.emplace("Temp", "<folder>");
    // If Aaa.stx was listed first, its only file is cleared and the emptied folder goes too, so
    // nothing of it is expected. Otherwise it stays as it was.
    if (!aaaFirst) {
        expected.emplace("Temp/Aaa.stx", "<folder>");
        expected.emplace("Temp/Aaa.stx/Person.dat", "stale");
    }
    // stale.dat and Person.dat are gone from here, but sub is not entered. Its file keeps
    // Family.stx, and with it Temp, from being removed.
    expected.emplace("Temp/Family.stx", "<folder>");
    expected.emplace("Temp/Family.stx/sub", "<folder>");
    expected.emplace("Temp/Family.stx/sub/deeper.dat", "stale");
    EXPECT_EQ(folderSnapshot(db), expected);
}

TEST_F(Restore, SomethingElseNamedTempIsAnErrorAndNeverFollowed)
{
    // A link to a folder outside the database: clearing "Temp" through it
    // would delete that folder's files.
    fs::create_directory(dir / "outside");
    writeFile(dir / "outside" / "precious.dat", std::string("keep"));
    // The plain file comes first, so that it has been tested on Windows before the skip ends the
    // whole test at the link.
    for (const bool link : {false, true}) {
        // remove_all deletes a symbolic link itself and not what it points to, so precious.dat is
        // not touched by the test's own clearing.
        fs::remove_all(db / "Temp");
#ifdef _WIN32
        if (link)
            GTEST_SKIP() << "Wine makes no symbolic links: the case of a link named Temp runs on Linux";
#endif
        if (link)
            fs::create_directory_symlink(dir / "outside", db / "Temp");
        else
            writeFile(db / "Temp", std::string("not a folder"));
        const auto before = folderSnapshot(dir.path());
        EXPECT_THROW(restoreArchive(archive, db, RestoreMode::Full, ui, disk), IoError) << link;
        EXPECT_EQ(folderSnapshot(dir.path()), before) << link;
    }
}

TEST_F(Restore, ControlGedOnlyFromAFolderWithoutOneChangesNothing)
{
    std::vector<RawMember> members;
    // Four index files match the database's four record types, so the refusal comes from the
    // missing control.ged and not from a differing count.
    for (const char* file : {"Other.stx\\lists.dat", "Other.stx\\A.ind", "Other.stx\\B.ind", "Other.stx\\C.ind",
                             "Other.stx\\D.ind"})
        members.push_back({file, "x"});
    writeFile(backups / "Other.stx(250305-1407).zip", rawZip(members));
    const auto before = folderSnapshot(dir.path());
    EXPECT_FALSE(restoreArchive(backups / "Other.stx(250305-1407).zip", db, RestoreMode::ControlGedOnly, ui, disk));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The ZIP archive holds no control.ged\nNothing was restored");
    EXPECT_EQ(folderSnapshot(dir.path()), before);
}

TEST_F(Restore, AnArchiveWithoutADatabaseFolderChangesNothing)
{
    // Ordinary members, but none lies in a folder, so there is nothing to take as the database.
    writeFile(backups / "flat.zip", rawZip({{"control.ged", "0 EOF\r\n"}, {"lists.dat", ""}, {"Person.ind", "x"}}));
    const auto before = folderSnapshot(dir.path());
    EXPECT_FALSE(restoreArchive(backups / "flat.zip", db, RestoreMode::Full, ui, disk));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The ZIP archive holds no database folder\nNothing was restored");
    EXPECT_EQ(folderSnapshot(dir.path()), before);
}

TEST_F(Restore, AnArchiveOfAnotherDatabaseIsNeverRestoredInFull)
{
    DatabaseBuilder otherDb = familyDatabase();
    // The record types are the same as in the family database, so counting them could not tell the
    // two apart.
    otherDb.add("Note", 9, {{"Text", "another database"}});
    otherDb.write(dir / "Other.stx", FamilySizeType);
    const fs::path otherArchive = backUpDatabase(dir / "Other.stx", backups, backupTime(), '-', disk);
    const auto before = folderSnapshot(dir.path());

    ArchiveChoice choice;
    // Judged with the box for the definition file only set, as the last flag says; restore is then
    // called with it cleared, which asks for a full restore.
    choice.choose(otherArchive.filename().string(), otherArchive, true, "Family.stx", true, ui);
    EXPECT_FALSE(choice.restore(db, false, ui, disk));  // the box was cleared after judging
    EXPECT_EQ(folderSnapshot(dir.path()), before);
}

TEST_F(Restore, ASuccessfulRestoreAllowsNoSecondUntilAnotherChoice)
{
    ArchiveChoice choice;
    choice.choose(archive.filename().string(), archive, true, "Family.stx", false, ui);
    EXPECT_TRUE(choice.restore(db, false, ui, disk));
    // The refusal is seen both in the mode offered and in the restore itself; only another call of
    // choose could allow one again.
    EXPECT_FALSE(choice.restoreMode(false, ui));
    EXPECT_FALSE(choice.restore(db, false, ui, disk));
}

TEST_F(Restore, HostileAndDamagedArchivesChangeNothingOutsideTemp)
{
    // The range is evaluated once, before the loop's body overwrites the very archive its bytes
    // were read from.
    for (const HostileArchive& c : hostileArchives(dir.path(), db, fileText(archive))) {
        writeFile(backups / "Family.stx(250305-1407).zip", c.bytes);
        const auto before = folderSnapshot(dir.path());
        // Each case must give exactly one message, so those of the case before are dropped.
        ui.messages.clear();
        EXPECT_FALSE(restoreArchive(backups / "Family.stx(250305-1407).zip", db, RestoreMode::Full, ui, disk)) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(ui.messages[0].text, "Faulty ZIP archive") << c.what;
        EXPECT_EQ(ui.messages[0].kind, MessageKind::Error) << c.what;
        EXPECT_EQ(ui.messages[0].helpContext, HelpContext::ReadWriteFailure) << c.what;
        EXPECT_EQ(folderSnapshot(dir.path()), before) << c.what;
    }
}

TEST_F(Restore, AMissingArchiveIsFaulty)
{
    const auto before = folderSnapshot(dir.path());
    EXPECT_FALSE(restoreArchive(backups / "Family.stx(250101-0000).zip", db, RestoreMode::Full, ui, disk));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Faulty ZIP archive");
    EXPECT_EQ(folderSnapshot(dir.path()), before);
}

TEST_F(Restore, ForwardAndBackwardSeparatorsAndFolderMembers)
{
    std::vector<RawMember> members{{"Family.stx/", ""}};
    // The separator goes by the number of members so far: the folder entry makes it 1, so the
    // first file gets a slash, the second a backslash, and so on in turn.
    for (const auto& [name, data] : original)
        members.push_back({(members.size() % 2 ? "Family.stx/" : "Family.stx\\") + name, data});
    writeFile(backups / "mixed.zip", rawZip(members));
    writeFile(db / "Person.dat", std::string("damaged"));

    EXPECT_TRUE(restoreArchive(backups / "mixed.zip", db, RestoreMode::Full, ui, disk));
    EXPECT_EQ(folderSnapshot(db), original);
}

// Windows reserves whole names such as CON, NUL, AUX, COM1 to COM9 and LPT1 to LPT9. These only
// begin like them: com10 has a digit too many, LPT has none, and the others go on with more
// letters. A check by prefix would wrongly refuse them.
TEST_F(Restore, NamesThatOnlyResembleDevicesAreRestored)
{
    // Each a record type's file, as only a database's files are restored.
    const char* const names[] = {"Console.dat", "com10.ind", "Nullable.spc", "LPT.dat", "aux_notes.ind", "CONIN.spc"};
    std::vector<RawMember> members;
    for (const auto& [name, data] : original)
        members.push_back({"Family.stx\\" + name, data});
    // Each file holds its own name as its content, so a file restored under another's name would
    // be noticed.
    for (const char* name : names)
        members.push_back({std::string("Family.stx\\") + name, name});
    writeFile(backups / "near.zip", rawZip(members));

    EXPECT_TRUE(restoreArchive(backups / "near.zip", db, RestoreMode::Full, ui, disk));
    for (const char* name : names)
        EXPECT_EQ(fileText(db / name), name);
}

}  // namespace
