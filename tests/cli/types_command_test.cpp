/*
 * Tests the types command, which prints a database's size and its record, group and choice types.
 * One test compares the whole printed table, and the others go through the ways a folder or
 * command line can be refused. Databases come from a small builder that is handed over unwritten,
 * so that a test can spoil the definitions before they reach the disk.
 */
#include "command_run.h"

#include "database_builder.h"
#include "person_schema.h"
#include "cli/exit_codes.h"
#include "temp_folder.h"

#include <gtest/gtest.h>


using namespace vaultix;

namespace {

using CliRun = support::CommandRun;

CliRun types(const std::vector<std::string>& args)
{
    return support::runCommand("types", args);
}

support::DatabaseBuilder smallDatabase()
{
    support::DatabaseBuilder db;
    support::declarePersonSchema(db);
    return db;
}

TEST(TypesCommand, PrintsTheTypeTable)
{
    support::TempFolder dir;
    // Size type 1 is .stg. The extension in capitals is accepted, and the table shows the folder's
    // name as it is spelt on disk.
    smallDatabase().write(dir / "Small.STG", 1);
    const CliRun run = types({(dir / "Small.STG").string()});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The whole text is compared, spacing included, so any change of layout shows here. The
    // capacity fits 65536 blocks of 48 bytes, which is 3145728 bytes or 3 MB.
    EXPECT_EQ(run.out,
              "Database     Small.STG\n"
              "Size-type    .stg, block size 48 bytes, capacity 3 MB\n"
              "Definitions  complete\n"
              "\n"
              "Record types\n"
              "   0  Person\n"
              "       0  Name                  text\n"
              "       1  Sex                   Sex\n"
              "       2  Birth                 Event\n"
              "\n"
              "Group types\n"
              "   8  Event\n"
              "       0  Date                  date\n"
              "       1  Place                 text\n"
              "\n"
              "Choice types\n"
              "  16  Sex\n"
              "       0  (no choice)\n"
              "       1  Male\n"
              "       2  Female\n");
}

TEST(TypesCommand, ExitCodes)
{
    support::TempFolder dir;
    std::filesystem::create_directories(dir / "Plain");
    // Its extension gets this folder past the test that Plain fails, so the error is about the
    // missing control.ged instead.
    std::filesystem::create_directories(dir / "Empty.stx");
    auto incomplete = smallDatabase();
    incomplete.controlGedText("0 @Person@ RECORD\n1 @Name@ FIELD text\n1 PICTURE 1\n");
    incomplete.write(dir / "Incomplete.stx", 0);

    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    };
    const std::vector<Case> cases = {
        {{(dir / "Plain").string()}, cli::exitcode::OperationalError, "not a database folder"},
        {{(dir / "Empty.stx").string()}, cli::exitcode::OperationalError,
         "No definition file (control.ged) present"},
        {{(dir / "Incomplete.stx").string()}, cli::exitcode::OperationalError,
         "File control.ged not complete"},
        {{}, cli::exitcode::UsageError, "Usage:"},
        {{"a.stx", "b.stx"}, cli::exitcode::UsageError, "Usage:"},
    };
    for (const Case& c : cases) {
        const CliRun run = types(c.args);
        EXPECT_EQ(run.code, c.code) << run.err;
        // Looks for a part of the message only, as the rest may hold paths or the full usage text.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

TEST(TypesCommand, UnreadableDefinitionFileIsAnOperationalError)
{
    support::TempFolder dir;
    smallDatabase().write(dir / "Locked.stx", 0);
    std::filesystem::remove(dir / "Locked.stx" / "control.ged");
    // A folder in the file's place cannot be read as a file by any user, whereas taking away read
    // permission would not stop root.
    std::filesystem::create_directory(dir / "Locked.stx" / "control.ged");
    const CliRun run = types({(dir / "Locked.stx").string()});
    EXPECT_EQ(run.code, cli::exitcode::OperationalError);
}

}  // namespace
