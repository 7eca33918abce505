/*
 * Runs the command line's check, fields, reorganise and backup commands on small databases made on
 * disk, and compares exit codes, printed text and saved files with what is expected. Each test has
 * a database built in its own temporary folder, as a rule by database(), hands the path to run()
 * and looks at the code, out and err that come back. Damage is done to the builder before it
 * writes, so a command meets it as it would in a real folder. Where a lock is held, it must be
 * confirmed before the commands run and let go before the last check.
 */
#include "command_run.h"
#include "database_builder.h"
#include "cli/exit_codes.h"
#include "lock_holding_program.h"
#include "core/platform/file_reading.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


using namespace vaultix;

namespace {

using CliRun = support::CommandRun;
CliRun run(const std::string& command, const std::vector<std::string>& args)
{
    return support::runCommand(command, args);
}

// GoogleTest makes a new fixture object for each test, so each has its own `dir` and names such as
// Broken.stx can be used again without meeting another test's files.
class CheckCommand : public ::testing::Test {
protected:
    // A database named `name` with two people and the damage given.
    std::string database(const std::string& name, const std::function<void(support::DatabaseBuilder&)>& damage = {})
    {
        support::DatabaseBuilder db;
        // Choices are numbered from 1 in this order: Bob's Sex of 1 is printed as Male by the
        // fields command, and Ann's 2 is Female.
        db.choice("Sex", {"Male", "Female"});
        db.record("Person", {{"Name", "text"}, {"Sex", "Sex"}});
        db.add("Person", 1, {{"Name", "Ann"}, {"Sex", 2}});
        db.add("Person", 2, {{"Name", "Bob"}, {"Sex", 1}});
        // The default is an empty std::function, and calling that would throw, so a sound database
        // skips this step.
        if (damage)
            damage(db);
        db.write(dir / name, 0);
        return (dir / name).string();
    }

    support::TempFolder dir;
};

// While a job of another program writes the database, a command that
// reads it waits a moment, says so, and then reports the database busy
// without a scan: no row of the half-changed files, exit 8.
TEST_F(CheckCommand, AnotherProgramsJobIsWaitedForThenTheDatabaseIsBusy)
{
    const std::string folder = database("Held.stx");
    support::LockHoldingProgram holder(folder, dir / "held");
    // Without this wait a command could start before the lock is taken and find the database free.
    ASSERT_TRUE(holder.waitUntilHeld());
    for (const char* command : {"check", "reorganise", "backup"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args{folder};
        // backup without --to is a usage error, which would end the run before the lock is met.
        if (std::string(command) == "backup")
            args.insert(args.end(), {"--to", (dir / "backups").string()});
        const CliRun result = run(command, args);
        EXPECT_EQ(result.code, cli::exitcode::OperationalError) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("waiting for it to finish"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("is in use by another program"), std::string::npos) << result.err;
        // The verdict of a scan must not show up: busy is reported in place of a result, not
        // beside one.
        EXPECT_EQ(result.err.find("Errors must be removed"), std::string::npos) << result.err;
    }
    // The backup was refused before it made its target folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "backups"));
    EXPECT_EQ(holder.letGo(), 0);
    // The same folder is clean once the lock is gone, so the exit 8 above came from the lock and
    // not from the files.
    EXPECT_EQ(run("check", {folder}).code, cli::exitcode::Clean);
}

TEST_F(CheckCommand, ExitCodes)
{
    // A folder that exists but holds no database, so its exit 8 is not for a missing path.
    std::filesystem::create_directories(dir / "Plain");
    // Every database is written while this list is built, each under its own name in the one
    // folder. Broken.stx has a third person filed as RIN 3 whose record says 1.
    const std::vector<std::pair<std::string, int>> cases = {
        {database("Sound.stx"), cli::exitcode::Clean},
        {database("Warned.stx", [](auto& db) { db.spaceEnd("Person", 9); }), cli::exitcode::Warnings},
        {database("Broken.stx", [](auto& db) { db.add("Person", 3, {{"Name", "C"}}).ownRin = 1; }),
         cli::exitcode::Errors},
        {database("Failed.stx", [](auto& db) { db.indexEntry("Person", 1, 0xFFF0), db.padDataTo("Person", 0xFFF1); }),
         cli::exitcode::OperationalError},
        {(dir / "Plain").string(), cli::exitcode::OperationalError},
    };
    for (const auto& [folder, code] : cases) {
        const CliRun result = run("check", {folder});
        EXPECT_EQ(result.code, code) << folder << "\n" << result.err;
    }
    EXPECT_EQ(run("check", {}).code, cli::exitcode::UsageError);
    // x.stx is never made, yet the result is 16 and not 8: the words are judged before the
    // database is.
    EXPECT_EQ(run("check", {"--bogus", "x.stx"}).code, cli::exitcode::UsageError);
}

TEST_F(CheckCommand, WrongSizeTypeWithAdvancedIsOperational)
{
    support::DatabaseBuilder db;
    db.record("Person", {{"Name", "text"}});
    for (int rin = 1; rin <= 4; ++rin)
        db.add("Person", rin, {{"Name", "someone"}});
    // Written with the same second argument as the .stx databases here; just the extension
    // differs, which is why the advanced check asks for .stx.
    db.write(dir / "Wrong.stj", 0);
    const CliRun plain = run("check", {(dir / "Wrong.stj").string()});
    EXPECT_EQ(plain.code, cli::exitcode::Errors);
    const CliRun advanced = run("check", {"--advanced", (dir / "Wrong.stj").string()});
    EXPECT_EQ(advanced.code, cli::exitcode::OperationalError);
    EXPECT_NE(advanced.err.find("it should have extension .stx"), std::string::npos);
}

TEST_F(CheckCommand, PrintsTheSummaryTable)
{
    const CliRun result = run("check", {database("Sound.stx")});
    // The whole output is compared, so a change in column width or spacing fails here too.
    EXPECT_EQ(result.out,
              "Database  Sound.stx\n\n"
              "Type                  Records  Errors  Warnings  Remark\n"
              "Person                      2       0         0  0%\n");
}

TEST_F(CheckCommand, SavedListsHoldTheSavedBytes)
{
    const std::string folder = database("Broken.stx", [](auto& db) { db.add("Person", 3, {{"Name", "C"}}).ownRin = 1; });
    const auto lists = dir / "lists";
    // The test does not make the lists folder; the command has to. --all lists the sound records
    // beside the corrupt one.
    ASSERT_EQ(run("check", {"--all", "--save-lists", lists.string(), folder}).code, cli::exitcode::Errors);
    const Bytes saved = readWholeFile(lists / "Person.txt");
    // Lines end in a bare \r and just the last in \r\n. Starts are hexadecimal with an h, sizes
    // decimal: 13 bytes from 0h end at 13, and the next record starts at 10h, which is 16.
    EXPECT_EQ(std::string(saved.begin(), saved.end()),
              "Stirpex Vaultix: Broken.stx: Person\r\rRIN\tStatus\r    1\tOK\t0h\t13\r    2\tOK\t10h\t13\r"
              "    3\tCorrupt\t20h\t9\r\n");

    // Without --all just the corrupt record is listed, and this run replaces the Person.txt saved
    // by the first.
    ASSERT_EQ(run("check", {"--advanced", "--save-lists", lists.string(), folder}).code, cli::exitcode::Errors);
    const Bytes advanced = readWholeFile(lists / "Person.txt");
    EXPECT_EQ(std::string(advanced.begin(), advanced.end()),
              "Stirpex Vaultix: Broken.stx: Person\r\rRIN\tStatus\tRemarks\tStart\tSize\r"
              "    3\tCorrupt\tHeader Errors\t20h\t9\r\n");
}

TEST_F(CheckCommand, JsonDocument)
{
    const CliRun result =
        run("check", {"--json", database("Broken.stx", [](auto& db) { db.add("Person", 3, {{"Name", "C"}}).ownRin = 1; })});
    EXPECT_EQ(result.code, cli::exitcode::Errors);
    // parse throws on anything before or after the document, so standard output must hold the JSON
    // alone.
    const auto doc = nlohmann::json::parse(result.out);
    EXPECT_EQ(doc["database"], "Broken.stx");
    EXPECT_EQ(doc["statusLine"], "Errors must be removed");
    EXPECT_EQ(doc["advice"], "Errors must be removed");
    const auto& person = doc["recordTypes"][0];
    EXPECT_EQ(person["name"], "Person");
    EXPECT_EQ(person["records"], 3);
    EXPECT_EQ(person["errors"], 1);
    EXPECT_EQ(person["lastRin"], 3);
    // The corrupt record counts among the 3 records but is the one row given. The size is asserted
    // first because row 0 is read next.
    ASSERT_EQ(person["rows"].size(), 1u);
    EXPECT_EQ(person["rows"][0]["status"], "Corrupt");
    // The start position as a plain number: 32 is the 20h of the saved list.
    EXPECT_EQ(person["rows"][0]["key"], 32);
}

TEST_F(CheckCommand, MissingListsFileIsReportedAndRecreatedOnRequest)
{
    const std::string folder = database("Sound.stx", [](auto& db) { db.withoutListsFile(); });
    const CliRun reported = run("check", {folder});
    EXPECT_EQ(reported.code, cli::exitcode::Warnings);
    EXPECT_NE(reported.err.find("Lists.dat missing"), std::string::npos);
    // A plain check reports the missing file and leaves the folder as it was.
    EXPECT_FALSE(std::filesystem::exists(dir / "Sound.stx" / "lists.dat"));

    // The file is made within this run, which then ends clean instead of with the warning.
    EXPECT_EQ(run("check", {"--recreate-lists", folder}).code, cli::exitcode::Clean);
    EXPECT_TRUE(std::filesystem::exists(dir / "Sound.stx" / "lists.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Sound.stx" / "control.gbu"));
}

TEST_F(CheckCommand, FieldsOfOneRecord)
{
    const std::string folder = database("Sound.stx");
    const CliRun result = run("fields", {folder, "Person", "2"});
    EXPECT_EQ(result.code, cli::exitcode::Clean) << result.err;
    EXPECT_EQ(result.out, "Text for RIN 2\n\nField\tType\tText for RIN 2\nName\ttext\tBob\nSex\tSex\tMale\n");

    // A RIN that is not there gives the title and the column heads with no rows below.
    const CliRun advanced = run("fields", {"--advanced", folder, "Person", "9"});
    EXPECT_EQ(advanced.out, "RIN 9 missing\n\nField\tType\tStart\tLength\t!\tRIN 9 missing\n");

    // An unknown record type can be told only from the database, so it is operational; a RIN that
    // is no number is wrong by its words alone.
    EXPECT_EQ(run("fields", {folder, "Nobody", "1"}).code, cli::exitcode::OperationalError);
    EXPECT_EQ(run("fields", {folder, "Person", "x"}).code, cli::exitcode::UsageError);
}

}  // namespace

namespace {

TEST_F(CheckCommand, NoRecordTypeIsAFailureNotAClean)
{
    // A control text with a head and an end but nothing between, so there is no type to scan. Zero
    // errors found in zero types must not pass as clean.
    const std::string folder = database("Empty.stx", [](auto& db) { db.controlGedText("0 HEAD\r\n0 EOF\r\n"); });
    const CliRun result = run("check", {folder});
    EXPECT_EQ(result.code, cli::exitcode::OperationalError);
    EXPECT_NE(result.err.find("defines no record type"), std::string::npos) << result.err;
}

}  // namespace
