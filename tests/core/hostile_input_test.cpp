// Files made to mislead: names that climb out of the database folder,
// links planted where the program writes, record files too long for their
// format or that are no files at all, and a second program at work on the
// same database. Each is refused with a clear message; nothing outside the
// database is touched and nothing inside is lost.

#include "backup_fixture.h"
#include "crash_sweep.h"
#include "faulty_file_system.h"
#include "lock_holding_program.h"
#include "ordinary_user.h"
#include "raw_zip.h"

#include "core/backup/archive_restore.h"
#include "core/definitions/database_definitions.h"
#include "core/maintenance/previous_version.h"
#include "core/maintenance/reorganiser.h"
#include "core/platform/database_lock.h"
#include "core/records/lists_file.h"
#include "core/session/session.h"
#include "core/backup/archive_writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vaultix;
using namespace vaultix::support;

namespace {

// Another process that holds the database's lock (after doing `before`
// with it) until it is let go.
class OtherProgram {
public:
    OtherProgram(const fs::path& db, const std::function<void()>& before = [] {})
    {
        EXPECT_EQ(::pipe(ready_), 0);
        EXPECT_EQ(::pipe(release_), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            {
                const DatabaseLock lock(db);
                before();
                char byte = 1;
                (void)!::write(ready_[1], &byte, 1);
                (void)!::read(release_[0], &byte, 1);
            }
            ::_exit(0);
        }
        char byte = 0;
        EXPECT_EQ(::read(ready_[0], &byte, 1), 1);
    }
    void letGo()
    {
        if (pid_ <= 0)
            return;
        char byte = 0;
        (void)!::write(release_[1], &byte, 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    ~OtherProgram() { letGo(); }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = 0;
};

class Hostile : public BackupFixture {
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        fs::create_directory(dir / "outside");
        writeFile(dir / "outside" / "precious.dat", std::string("keep"));
        writeFile(dir / "outside" / "precious.ind", std::string("keep"));
    }

    std::map<std::string, std::string> everything() { return folderSnapshot(dir.path()); }
    std::string outsideText() { return fileText(dir / "outside" / "precious.dat"); }

    bool reorganise()
    {
        RealFileSystem files(false);
        const DatabaseDefinitions defs(db / "control.ged", ui);
        return Reorganiser(DatabaseFolder{db, FamilySizeType}, defs, files, ui).reorganise();
    }
};

TEST_F(Hostile, ARecordTypeNameThatLeavesTheFolderIsNeverUsedAsAPath)
{
    // The previous version's Purge and Restore build paths from the
    // names: a name like this one would reach ../outside/precious.*.
    for (const char* name : {"../../outside/precious", "..", "sub/Person", "a\\b", "bell\a"}) {
        SCOPED_TRACE(name);
        writeFile(db / "control.ged", "0 HEAD\r\n0 @" + std::string(name) + "@ RECORD\r\n1 @Name@ FIELD text\r\n0 EOF\r\n");
        fs::create_directories(db / "vtx$bk");
        writeFile(db / "vtx$bk" / "flag", std::string());
        const auto before = everything();
        const DatabaseDefinitions defs(db / "control.ged", ui);
        RealFileSystem files(false);
        PreviousVersion version(DatabaseFolder{db, FamilySizeType}, defs, files);
        EXPECT_THROW(version.purge(), IoError);
        EXPECT_THROW(version.restore(), IoError);
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(Hostile, LinksPlantedWhereTheProgramWritesAreNeverWrittenThrough)
{
    // A temporary file of the reorganisation, a link to a file outside.
    fs::create_symlink(dir / "outside" / "precious.dat", db / "Person.da$");
    EXPECT_TRUE(reorganise()) << ::testing::PrintToString(ui.texts());
    EXPECT_EQ(outsideText(), "keep");

    // A folder of the restore, a link to a folder outside: the member
    // would land there.
    RealFileSystem files(false);
    PreviousVersion(DatabaseFolder{db, FamilySizeType}, DatabaseDefinitions(db / "control.ged", ui), files).purge();
    std::vector<RawMember> members{{"Family.stx\\control.ged", fileText(db / "control.ged")},
                                   {"Family.stx\\sub\\precious.dat", "evil"}};
    writeFile(backups / "Family.stx(250305-1407).zip", rawZip(members));
    for (const fs::path& link : {db / "sub", db / "Temp"}) {
        SCOPED_TRACE(link.string());
        fs::create_directory_symlink(dir / "outside", link);
        const auto before = everything();
        ui.messages.clear();
        try {
            EXPECT_FALSE(restoreArchive(backups / "Family.stx(250305-1407).zip", db, RestoreMode::Full, ui, disk));
        } catch (const IoError&) {
        }
        EXPECT_EQ(everything(), before);
        fs::remove(link);
    }
    // And a link inside Temp's database folder where a member goes,
    // planted before the extraction.
    fs::create_directories(db / "Temp" / "Family.stx" / "sub");
    fs::create_symlink(dir / "outside" / "precious.dat", db / "Temp" / "Family.stx" / "sub" / "precious.dat");
    ui.messages.clear();
    EXPECT_FALSE(restoreArchive(backups / "Family.stx(250305-1407).zip", db, RestoreMode::Full, ui, disk));
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"Faulty ZIP archive"});
    EXPECT_EQ(outsideText(), "keep");
}

TEST_F(Hostile, RecordFilesTooLongOrNotFilesAreRefusedAndNeverRewritten)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    const Case cases[] = {
        {"a 4 GiB index (sparse)", [](const fs::path& file) { fs::resize_file(file, std::uint64_t{4} << 30); }},
        {"an index a little past its format", [](const fs::path& file) { fs::resize_file(file, 2 * 65536 + 2); }},
        {"a pipe", [](const fs::path& file) {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(db);
        familyDatabase().write(db, FamilySizeType);
        c.plant(db / "Person.ind");
        const auto personIndex = fs::status(db / "Person.ind");
        const auto indexSize = fs::is_regular_file(personIndex) ? fs::file_size(db / "Person.ind") : 0;

        // The check says the record type failed, without hanging on it.
        ui.messages.clear();
        Session session(disk, ui);
        session.setCheckListsFile(false);
        session.openFolder(db);
        EXPECT_EQ(session.scanner("Person"), nullptr);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_NE(ui.messages.back().text.find("Person"), std::string::npos) << ui.messages.back().text;

        // The reorganisation fails that record type and writes nothing for it.
        ui.messages.clear();
        EXPECT_FALSE(reorganise());
        EXPECT_EQ(fs::status(db / "Person.ind").type(), personIndex.type());
        if (fs::is_regular_file(personIndex)) {
            EXPECT_EQ(fs::file_size(db / "Person.ind"), indexSize);
        }
        EXPECT_FALSE(fs::exists(db / "vtx$bk" / "Person.ind"));
        EXPECT_FALSE(fs::exists(db / "Person.in$"));
    }
}

// A full restore first lets go of the memory of the files it replaces:
// whatever stands in a file's place stays as it was, and a pipe there
// never holds the restore up.
TEST_F(Hostile, LettingGoOfAFilesMemoryChangesNothingAndWaitsForNoPipe)
{
    fs::remove(db / "Person.ind");
    fs::remove(db / "Person.spc");
    ASSERT_EQ(::mkfifo((db / "Person.ind").c_str(), 0600), 0);
    fs::create_symlink(dir / "outside" / "precious.dat", db / "Person.spc");
    const std::string definitions = fileText(db / "control.ged");
    RealFileSystem files(false);
    for (const fs::path& path : {db / "control.ged", db / "Person.ind", db / "Person.spc", db / "Missing.dat", db})
        files.releaseCachedBytes(path);
    EXPECT_EQ(fileText(db / "control.ged"), definitions);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(db / "Person.ind")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(db / "Person.spc")));
    EXPECT_EQ(outsideText(), "keep");
    EXPECT_TRUE(fs::is_directory(db));
}

TEST_F(Hostile, ASecondProgramIsToldTheDatabaseIsBusyAndNothingIsDone)
{
    const fs::path archive = backUp(db);
    OtherProgram other(db);

    const auto before = everything();
    EXPECT_FALSE(reorganise());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("in use by another program"), std::string::npos);
    EXPECT_THROW(backUp(db), DatabaseBusy);
    EXPECT_THROW(restoreArchive(archive, db, RestoreMode::Full, ui, disk), DatabaseBusy);
    RealFileSystem files(false);
    EXPECT_THROW(PreviousVersion(DatabaseFolder{db, FamilySizeType}, DatabaseDefinitions(db / "control.ged", ui), files).purge(),
                 DatabaseBusy);
    EXPECT_EQ(everything(), before);

    other.letGo();
    ui.messages.clear();
    EXPECT_TRUE(reorganise()) << ::testing::PrintToString(ui.texts());
}

TEST_F(Hostile, TheLockFollowsADefinitionFileThatIsReplaced)
{
    // Another process holds the lock and runs the size reset, which renames
    // a new control.ged over the old one: the new file is locked before it
    // takes the name, so the lock never lapses.
    OtherProgram other(db, [&] {
        RealFileSystem files(false);
        sizeReset(files, db / "control.ged");
    });
    EXPECT_THROW(DatabaseLock{db}, DatabaseBusy);
    other.letGo();
    EXPECT_NO_THROW(DatabaseLock{db});
}

// A definition file that its owner may only read locks as well as any:
// two programs of ordinary users, neither able to open it for writing,
// still keep each other out, the one that checks included.
TEST_F(Hostile, AReadOnlyDefinitionFileStillKeepsASecondProgramOut)
{
    fs::permissions(db / "control.ged", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string why;
    const int result = asOrdinaryUser(dir.path(), [&] {
        LockHoldingProgram holder(db, dir / "held");
        if (!holder.waitUntilHeld())
            return 10;
        int outcome = 0;
        for (const auto use : {DatabaseLock::Use::Writing, DatabaseLock::Use::Reading}) {
            try {
                const DatabaseLock lock(db, use);
                outcome = use == DatabaseLock::Use::Writing ? 1 : 2;
            } catch (const DatabaseBusy&) {
            }
        }
        return holder.letGo() == 0 ? outcome : 11;
    }, why);
    if (result < 0)
        GTEST_SKIP() << why;
    EXPECT_EQ(result, 0) << "1: a job that writes got in, 2: a check got in";
}

// A database folder that can be entered but not listed (mode 0311, for an
// ordinary user) checks, but its record files cannot be found to archive
// or count: the backup and the restore of its control.ged say so and
// write nothing, never an archive without the record types.
TEST_F(Hostile, AFolderThatCannotBeListedIsNeverBackedUpWithoutItsFiles)
{
    const fs::path archive = backUp(db);
    fs::create_directory(dir / "kept");
    fs::rename(archive, dir / "kept" / archive.filename());
    std::string why;
    const int result = asOrdinaryUser(dir.path(), [&] {
        ::chmod(db.c_str(), 0311);
        int outcome = 0;
        try {
            backUpDatabase(db, backups, backupTime(), '-', disk);
            outcome = 1;
        } catch (const IoError& error) {
            if (std::string(error.what()).find("Permission denied") == std::string::npos)
                outcome = 2;
        }
        if (!fs::is_empty(backups))
            outcome = 3;
        try {
            restoreArchive(dir / "kept" / archive.filename(), db, RestoreMode::ControlGedOnly, ui, disk);
            outcome = 4;
        } catch (const IoError& error) {
            if (std::string(error.what()).find("Permission denied") == std::string::npos || !ui.messages.empty())
                outcome = 5;
        }
        ::chmod(db.c_str(), 0755);
        return outcome;
    }, why);
    if (result < 0)
        GTEST_SKIP() << why;
    EXPECT_EQ(result, 0) << "1: backed up, 2: not told why, 3: an archive was left, 4: control.ged restored, "
                            "5: the restore told something else";
    EXPECT_FALSE(fs::exists(db / "Temp"));
}

// Every job reads the database's files through the check's refusal: a pipe
// is never waited for (the test would hang), a file longer than its kind
// can be never read whole.
TEST_F(Hostile, EveryJobRefusesPipesAndOverlongFilesAtOnce)
{
    struct HostileFile {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    const HostileFile hostileFiles[] = {
        {"a pipe", [](const fs::path& file) {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         }},
        {"4 GiB, sparse", [](const fs::path& file) { fs::resize_file(file, std::uint64_t{4} << 30); }},
    };
    for (const HostileFile& p : hostileFiles) {
        for (const char* file : {"Person.dat", "lists.dat", "control.ged"}) {
            SCOPED_TRACE(std::string(p.what) + " for " + file);
            fs::remove_all(db);
            fs::remove_all(dir / "Small.stg");
            familyDatabase().write(db, FamilySizeType);
            const DatabaseDefinitions defs(db / "control.ged", ui);
            p.plant(db / file);

            EXPECT_THROW(backUp(db), IoError);
            EXPECT_TRUE(fs::is_empty(backups));

            // The definitions are read before a resize begins; its lists
            // are copied, or passed over.
            if (std::string(file) == "control.ged") {
                EXPECT_THROW(DatabaseDefinitions(db / "control.ged", ui), IoError);
                continue;
            }
            RealFileSystem files(false);
            ui.messages.clear();
            const bool resized = Reorganiser(DatabaseFolder{db, FamilySizeType}, defs, files, ui)
                                     .resize(dir / "Small.stg", 1);
            EXPECT_EQ(resized, std::string(file) == "lists.dat") << ::testing::PrintToString(ui.texts());
            if (resized) {
                EXPECT_FALSE(fs::exists(dir / "Small.stg" / "lists.dat"));
            }
        }
    }
}

}  // namespace
