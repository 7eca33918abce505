/*
 * Tests erase and reuse, which repair a database by changing entries in a record type's index. The
 * fixture builds a Person database with two indexed records and a spare one that no entry leads
 * to, then keeps the bytes of Person.ind. Tests compare the file with that copy: a refused or
 * declined command must leave it the same, and an accepted one must change the entry it was given.
 */
#include "command_run.h"
#include "database_builder.h"
#include "cli/exit_codes.h"
#include "core/platform/file_reading.h"
#include "temp_folder.h"

#include <gtest/gtest.h>


using namespace vaultix;

namespace {

class RepairCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::DatabaseBuilder db;
        db.record("Person", {{"Name", "text"}});
        db.add("Person", 1, {{"Name", "Ann"}});
        db.add("Person", 2, {{"Name", "Bob"}});
        // An older text of RIN 1 that lies in the data file without an index entry, which makes it
        // a spare record for reuse to find.
        db.add("Person", 1, {{"Name", "Ann, before"}}).indexed = false;  // block 2
        db.gap("Person", 1);
        db.freeChunk("Person", 2, 1);
        db.write(folder(), 0);
        index = readWholeFile(folder() / "Person.ind");
    }

    std::filesystem::path folder() const { return dir / "Db.stx"; }
    Bytes indexNow() const { return readWholeFile(folder() / "Person.ind"); }

    using Result = support::CommandRun;
    // Typed holds the answers given at the terminal; left null, the command runs without one and
    // cannot ask.
    static Result run(const std::string& command, const std::vector<std::string>& args,
                      const char* typed = nullptr)
    {
        return support::runCommand(command, args, typed);
    }

    support::TempFolder dir;
    Bytes index;
};

TEST_F(RepairCommands, EraseWithYes)
{
    const Result result = run("erase", {"--yes", folder().string(), "Person", "2"});
    EXPECT_EQ(result.code, cli::exitcode::Clean) << result.err;
    EXPECT_NE(result.out.find("Text for RIN 2\n\nField\tType\tText for RIN 2\nName\ttext\tBob\n"), std::string::npos);
    Bytes expected = index;
    // An index entry takes two bytes, so RIN 2 has bytes 2 and 3, and FF FF means no record.
    // Comparing the whole file also shows that RIN 1's entry is untouched.
    expected[2] = expected[3] = 0xFF;
    EXPECT_EQ(indexNow(), expected);
    EXPECT_NE(result.err.find("Record(s) have been erased or added"), std::string::npos);
}

TEST_F(RepairCommands, AskedOnTheTerminal)
{
    const Result no = run("erase", {folder().string(), "Person", "2"}, "n\n");
    // Saying no is a normal end, not an error. The question goes to the error stream, apart from
    // the results.
    EXPECT_EQ(no.code, cli::exitcode::Clean);
    EXPECT_NE(no.err.find("Erase record RIN 2? (Note: Re-scan to update record-counts) [y/N]"), std::string::npos);
    EXPECT_NE(no.out.find("Nothing was written."), std::string::npos);
    EXPECT_EQ(indexNow(), index);

    const Result yes = run("erase", {folder().string(), "Person", "2"}, "y\n");
    EXPECT_EQ(yes.code, cli::exitcode::Clean);
    EXPECT_NE(indexNow(), index);
}

TEST_F(RepairCommands, RefusedWithoutATerminalOrYes)
{
    // One line says why: the usage text would bury it.
    for (const char* command : {"erase", "reuse"}) {
        const Result refused = run(command, {folder().string(), "Person", std::string(command) == "erase" ? "2" : "20h"});
        EXPECT_EQ(refused.code, cli::exitcode::UsageError);
        EXPECT_EQ(refused.err, "error: " + std::string(command) +
                                   " asks before it writes: run it on a terminal, or give --yes\n");
    }
    EXPECT_EQ(indexNow(), index);
}

TEST_F(RepairCommands, TargetsThatTheScanDoesNotList)
{
    EXPECT_EQ(run("erase", {"--yes", folder().string(), "Person", "9"}).code, cli::exitcode::OperationalError);
    // Position 16 is block 1, where Bob's record is in use, so no spare record is found there. A
    // RIN that is not a number, as x1 below, is a usage error instead.
    EXPECT_EQ(run("reuse", {"--yes", folder().string(), "Person", "16"}).code, cli::exitcode::OperationalError);
    EXPECT_EQ(run("erase", {"--yes", folder().string(), "Nobody", "1"}).code, cli::exitcode::OperationalError);
    EXPECT_EQ(run("erase", {"--yes", folder().string(), "Person", "x1"}).code, cli::exitcode::UsageError);
    EXPECT_EQ(indexNow(), index);
}

TEST_F(RepairCommands, ReuseBySpareRecordsPosition)
{
    // The same place in hexadecimal and in decimal: block 2 of 16 bytes starts at 2 * 16 = 32, or
    // 20h.
    for (const char* position : {"20h", "32"}) {
        // Rebuilds the database, so that the second form does not find RIN 1 already moved by the
        // first.
        SetUp();
        const Result result = run("reuse", {"--yes", folder().string(), "Person", position});
        EXPECT_EQ(result.code, cli::exitcode::Clean) << result.err;
        EXPECT_NE(result.out.find("Ann, before"), std::string::npos);
        EXPECT_EQ(indexNow()[0], 2);  // RIN 1 leads to block 2
    }
}

}  // namespace
