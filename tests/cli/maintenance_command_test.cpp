/*
 * Drives the reorganise, previous and resize commands on small databases built in a temporary
 * folder, and checks exit codes, printed text and the files left on disk. The fixture writes a
 * Person database, sound or damaged, and hands back its path for the command to work on.
 * Reorganise puts the old files by in the database's vtx$bk folder, and while they are there a
 * second reorganise is refused. The order of commands within a test therefore matters: each one
 * starts from what the last left behind.
 */
#include "command_run.h"
#include "database_builder.h"
#include "cli/exit_codes.h"
#include "core/platform/file_reading.h"
#include "temp_folder.h"

#include <gtest/gtest.h>


using namespace vaultix;

namespace {

class MaintenanceCommands : public ::testing::Test {
protected:
    std::string database(const std::string& name, int sizeType, bool damaged = false)
    {
        support::DatabaseBuilder db;
        db.record("Person", {{"Name", "text"}});
        db.add("Person", 1, {{"Name", "Ann"}});
        // The gap between the two records gives reorganise something to close up; the first test
        // relies on Person.dat coming out different.
        db.gap("Person", 2);
        // Longer than one block: at 16 bytes a block, the 60 characters alone take four.
        db.add("Person", 2, {{"Name", std::string(60, 'b')}});
        // Record 3 then says of itself that it is RIN 1. That counts as an error, and both
        // reorganise and resize refuse such a database.
        if (damaged)
            db.add("Person", 3, {{"Name", "C"}}).ownRin = 1;
        db.write(dir / name, sizeType);
        return (dir / name).string();
    }

    using Result = support::CommandRun;
    static Result run(const std::string& command, const std::vector<std::string>& args)
    {
        return support::runCommand(command, args);
    }

    support::TempFolder dir;
};

TEST_F(MaintenanceCommands, ReorganiseThenPreviousVersion)
{
    const std::string db = database("Db.stx", 0);
    // Taken before the first command, so that the restore can be compared byte for byte.
    const Bytes data = readWholeFile(dir / "Db.stx" / "Person.dat");
    const Result first = run("reorganise", {db});
    EXPECT_EQ(first.code, cli::exitcode::Clean) << first.err;
    EXPECT_NE(first.out.find("Person: OK\n"), std::string::npos);
    EXPECT_NE(first.out.find(" complete\n"), std::string::npos);
    EXPECT_NE(readWholeFile(dir / "Db.stx" / "Person.dat"), data);

    EXPECT_EQ(run("reorganise", {db}).code, cli::exitcode::OperationalError);  // previous version exists
    const Result restored = run("previous", {db, "--restore"});
    EXPECT_EQ(restored.code, cli::exitcode::Clean);
    // A restore uses up the kept version, so none is left to report or, below, to purge.
    EXPECT_EQ(restored.out, "Previous version: none\n");
    EXPECT_EQ(readWholeFile(dir / "Db.stx" / "Person.dat"), data);
    EXPECT_EQ(run("previous", {db, "--purge"}).code, cli::exitcode::OperationalError);  // nothing to purge
}

TEST_F(MaintenanceCommands, RefusedWithErrors)
{
    EXPECT_EQ(run("reorganise", {database("Bad.stx", 0, true)}).code, cli::exitcode::Errors);
    EXPECT_EQ(run("resize", {database("Bad2.stx", 0, true), "--to", "stg"}).code, cli::exitcode::Errors);
    // The refusal comes before any file is put by, so no vtx$bk folder appears.
    EXPECT_FALSE(std::filesystem::exists(dir / "Bad.stx" / "vtx$bk"));
}

TEST_F(MaintenanceCommands, ResizeNamesAndRefusals)
{
    const std::string db = database("Db.stx", 0);
    // The target is taken with a leading dot and in capitals, and the new name loses its dot and
    // slash: New.Name/1 becomes the folder NewName1.stm.
    const Result resized = run("resize", {db, "--to", ".STM", "--name", "New.Name/1"});
    EXPECT_EQ(resized.code, cli::exitcode::Clean) << resized.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "NewName1.stm" / "Person.dat"));
    EXPECT_EQ(readWholeFile(dir / "NewName1.stm" / "Person.dat").size(), 8064u);

    // Resize writes a new folder beside the old one, so db can be resized again; this time the
    // target name is taken.
    const Result exists = run("resize", {db, "--to", "stm", "--name", "NewName1"});
    EXPECT_EQ(exists.code, cli::exitcode::OperationalError);
    EXPECT_NE(exists.err.find("exists - please change"), std::string::npos);
    // The size the database already has, an unknown size and no size at all are each a fault of
    // the command line, not of the database.
    EXPECT_EQ(run("resize", {db, "--to", "stx"}).code, cli::exitcode::UsageError);
    EXPECT_EQ(run("resize", {db, "--to", "zip"}).code, cli::exitcode::UsageError);
    EXPECT_EQ(run("resize", {db}).code, cli::exitcode::UsageError);
}

TEST_F(MaintenanceCommands, ResizeRefusedWhenARecordTypeWouldOverflow)
{
    // Starts from .stm, where the 600 records fit; the fixture's small database would fit .stx as
    // well. Each 2000-byte text takes 2000 / 16 = 125 blocks there, and 600 of them make 75000.
    support::DatabaseBuilder db;
    db.record("Person", {{"Notes", "longtext"}});
    // 600 records of 2000 bytes need 75000 blocks of 16 bytes.
    for (int rin = 1; rin <= 600; ++rin)
        db.add("Person", rin, {{"Notes", std::string(2000, 'n')}});
    db.write(dir / "Big.stm", 4);
    const Result result = run("resize", {(dir / "Big.stm").string(), "--to", "stx"});
    EXPECT_EQ(result.code, cli::exitcode::OperationalError);
    EXPECT_NE(result.err.find("does not fit .stx"), std::string::npos);
    // The refusal leaves no half-made target folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "Big.stx"));
}

}  // namespace

namespace {

// A failure of the previous version's Restore or Purge is said, with a
// non-zero exit; Purge goes on past a file it cannot delete, and an
// interrupted Restore is finished by the next one. (As root, a folder in a
// file's place is what makes its rename or deletion fail.)
TEST_F(MaintenanceCommands, PreviousVersionFailuresAreToldAndLeaveNothingHalfDone)
{
    const std::string db = database("Db.stx", 0);
    const Bytes data = readWholeFile(dir / "Db.stx" / "Person.dat");
    ASSERT_EQ(run("reorganise", {db}).code, cli::exitcode::Clean);

    // Person.ind's kept copy cannot take its place: a folder is there.
    std::filesystem::remove(dir / "Db.stx" / "Person.ind");
    // The folder inside keeps Person.ind from being removed as an empty folder would be.
    std::filesystem::create_directories(dir / "Db.stx" / "Person.ind" / "in the way");
    const Result failed = run("previous", {db, "--restore"});
    EXPECT_EQ(failed.code, cli::exitcode::OperationalError);
    EXPECT_NE(failed.err.find("not wholly restored"), std::string::npos) << failed.err;
    // Refused while unfinished: a purge would delete the only old index.
    EXPECT_EQ(run("previous", {db, "--purge"}).code, cli::exitcode::OperationalError);
    // The kept index must outlast both the failed restore and the refused purge, as finishing the
    // restore depends on it.
    EXPECT_TRUE(std::filesystem::exists(dir / "Db.stx" / "vtx$bk" / "Person.ind"));

    // The next opening finishes the restore.
    std::filesystem::remove_all(dir / "Db.stx" / "Person.ind");
    // No --restore here: opening the database is enough to take up the unfinished restore. The
    // obstacle has to be gone first, or it would fail again.
    const Result finished = run("previous", {db});
    EXPECT_EQ(finished.code, cli::exitcode::Clean) << finished.err;
    EXPECT_NE(finished.err.find("restore of the previous version was finished"), std::string::npos) << finished.err;
    EXPECT_EQ(readWholeFile(dir / "Db.stx" / "Person.dat"), data);
    EXPECT_FALSE(std::filesystem::exists(dir / "Db.stx" / "vtx$bk"));

    // Purge: the kept data file cannot be deleted, the others still go.
    ASSERT_EQ(run("reorganise", {db}).code, cli::exitcode::Clean);
    std::filesystem::remove(dir / "Db.stx" / "vtx$bk" / "Person.dat");
    // The same obstacle, now among the kept files. A plain delete fails on a folder that is not
    // empty.
    std::filesystem::create_directories(dir / "Db.stx" / "vtx$bk" / "Person.dat" / "in the way");
    const Result purge = run("previous", {db, "--purge"});
    EXPECT_EQ(purge.code, cli::exitcode::OperationalError);
    EXPECT_NE(purge.err.find("could not be deleted"), std::string::npos) << purge.err;
    // One failure sets the exit code but does not end the purge: the index and the .spc file are
    // gone all the same.
    EXPECT_FALSE(std::filesystem::exists(dir / "Db.stx" / "vtx$bk" / "Person.ind"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Db.stx" / "vtx$bk" / "Person.spc"));
}

}  // namespace
