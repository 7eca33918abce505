/*
 * Tests rescue, which replaces damaged records with sound copies found in backup archives. The
 * fixture leaves one damaged record that the archive can supply and one that it cannot, so every
 * run meets both cases. The tests go from the plan alone, through a run that is declined, to
 * rescues that keep or drop the record without a copy. Commands that stop at the plan must leave
 * the database folder byte for byte as it was.
 */
#include "command_run.h"
#include "database_builder.h"
#include "files_on_disk.h"
#include "own_temporary_folder.h"
#include "record_damage.h"
#include "temp_folder.h"

#include "cli/exit_codes.h"
#include "core/backup/archive_writer.h"

#include <gtest/gtest.h>

using namespace vaultix;
using namespace vaultix::support;

namespace {

namespace fs = std::filesystem;

// A database of one record type with a backup of it; then Person 2 is
// damaged in place, and Person 3 was damaged before the backup too.
class RescueCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        DatabaseBuilder db;
        db.record("Person", {{"Name", "text"}});
        for (int rin = 1; rin <= 4; ++rin)
            db.add("Person", rin, {{"Name", "Person " + std::to_string(rin)}});
        db.write(folder, 0);
        // Done before the backup, so the archive holds the same damage and has no sound copy of
        // Person 3 to offer.
        damageRecord(folder, "Person", 3, 16, Damage::UnknownField);
        std::tm t{};
        // The year counts from 1900 and the month from 0, so this is 5 March 2025, 14:07, which
        // the archive's name shows as 250305-1407.
        t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 14, t.tm_min = 7;
        fs::create_directories(backups);
        RealFileSystem files(false);
        backUpDatabase(folder, backups, t, '-', files);
        damageRecord(folder, "Person", 2, 16, Damage::DeletedMark);
    }

    CommandRun rescue(std::vector<std::string> options, const char* typed = nullptr)
    {
        std::vector<std::string> args{folder.string(), "--from", backups.string()};
        args.insert(args.end(), options.begin(), options.end());
        return runCommand("rescue", args, typed);
    }

    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order they are declared.
    TempFolder dir;
    OwnTemporaryFolder temporary{dir / "scratch"};
    fs::path folder = dir / "Db.stx";
    fs::path backups = dir / "backups";
};

TEST_F(RescueCommand, ThePlanSaysWhereEachRecordComesFromAndADryRunStopsThere)
{
    const auto before = folderSnapshot(folder);
    const CommandRun plan = rescue({"--dry-run"});
    // The plan was made without trouble, but the damaged records are still in the database, so the
    // exit code is Errors. Declining at the terminal ends the same way.
    EXPECT_EQ(plan.code, cli::exitcode::Errors) << plan.err;
    EXPECT_NE(plan.out.find("Person 2: marked deleted | from Db.stx(250305-1407).zip (05 Mar 2025 14:07) | "
                            "now \"Person 2\" | copy \"Person 2\"\n"),
              std::string::npos)
        << plan.out;
    EXPECT_NE(plan.out.find("Person 3: unknown field, code 63 | no sound copy | now (no text)\n"), std::string::npos)
        << plan.out;
    EXPECT_EQ(folderSnapshot(folder), before);

    // Without a terminal and without --yes nothing is even read.
    const CommandRun refused = rescue({});
    EXPECT_EQ(refused.code, cli::exitcode::UsageError);
    EXPECT_EQ(refused.out, "");
    // Asked on the terminal and refused.
    const CommandRun declined = rescue({}, "n\n");
    EXPECT_EQ(declined.code, cli::exitcode::Errors);
    EXPECT_NE(declined.out.find("Nothing was written.\n"), std::string::npos);
    EXPECT_EQ(folderSnapshot(folder), before);
}

TEST_F(RescueCommand, TheRescueIsCheckedAndAdvisesStirpview)
{
    const CommandRun run = rescue({"--yes"});
    // Person 3 is kept as it is: the check still finds its error.
    EXPECT_EQ(run.code, cli::exitcode::Errors) << run.err;
    // OK stands here although Person 3 still has its error, so it must not be read as the result
    // of the check. That comes in the table: four records and one error.
    EXPECT_NE(run.out.find("Person: OK\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Person                      4       1         0"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\nUse Stirpview to check this database and correct any faulty links.\n"));
    EXPECT_TRUE(fs::exists(folder / "vtx$bk" / "Person.dat"));

    // The previous version now kept stands in the way of another.
    const CommandRun again = rescue({"--yes", "--drop-unrescued"});
    EXPECT_EQ(again.code, cli::exitcode::OperationalError);
    EXPECT_NE(again.err.find("previous version"), std::string::npos) << again.err;
}

TEST_F(RescueCommand, DroppedRecordsAreSavedAsTextFirst)
{
    const CommandRun run = rescue({"--yes", "--drop-unrescued"});
    // With Person 3 dropped and Person 2 replaced no damage is left, so this run ends Clean where
    // the one without the option did not.
    EXPECT_EQ(run.code, cli::exitcode::Clean) << run.err << run.out;
    const auto saved = run.out.find("Fields saved in ");
    ASSERT_NE(saved, std::string::npos) << run.out;
    // The words searched for are 16 characters long; the path starts right after them and runs to
    // the end of the line.
    const std::string path = run.out.substr(saved + 16, run.out.find('\n', saved) - saved - 16);
    EXPECT_TRUE(fs::path(path).filename().string().starts_with("Db.stx Person RIN 3 ("));
    EXPECT_NE(fileText(path).find("unknown field, code 63"), std::string::npos);
}

}  // namespace
