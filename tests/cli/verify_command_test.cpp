// vaultix-cli verify and backups --verify: one line (or one JSON document)
// for the archives, whatever each holds, and check's exit codes.

#include "command_run.h"
#include "database_builder.h"
#include "files_on_disk.h"
#include "sample_databases.h"
#include "temp_folder.h"

#include "cli/exit_codes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vaultix;
namespace fs = std::filesystem;

namespace {

// Each test starts with one sound archive of the family database, made by the backup command
// itself, so its name and contents are what a user would have.
class VerifyCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::familyDatabase().write(family, support::FamilySizeType);
        fs::create_directory(backups);
        const auto made = support::runCommand("backup", {family.string(), "--to", backups.string()});
        ASSERT_EQ(made.code, cli::exitcode::Clean) << made.err;
        // Cuts off the newline after the printed path.
        sound = made.out.substr(0, made.out.size() - 1);
    }

    support::TempFolder dir;
    fs::path family = dir / support::FamilyFolderName;
    fs::path backups = dir / "backups";
    fs::path sound;
};

TEST_F(VerifyCommands, EachArchiveHasItsLineAndTheWorstSetsTheExitCode)
{
    const auto clean = support::runCommand("verify", {sound.string()});
    EXPECT_EQ(clean.code, cli::exitcode::Clean) << clean.err;
    // The end of the expected line is taken from the output itself, from the six characters of
    // "types" and its tab onwards. This pins down only the name, the state and the number of
    // record types; the next check covers the counts and the marker.
    EXPECT_EQ(clean.out, sound.filename().string() +
                             "\treadable\t4 record types\t" + clean.out.substr(clean.out.find("types\t") + 6));
    EXPECT_NE(clean.out.find("\t0 errors\t0 warnings\tmarker agrees\n"), std::string::npos) << clean.out;

    // A damaged archive never stops the next, and says why it is not read.
    const fs::path broken = backups / "Family.stx(250101-0000).zip";
    support::writeFile(broken, std::string("no zip at all"));
    const auto both = support::runCommand("verify", {broken.string(), sound.string()});
    // The sound archive alone gives Clean, so the unreadable one decides the code for both. Lines
    // follow the order of the arguments.
    EXPECT_EQ(both.code, cli::exitcode::OperationalError);
    ASSERT_EQ(std::count(both.out.begin(), both.out.end(), '\n'), 2) << both.out;
    EXPECT_TRUE(both.out.starts_with(broken.filename().string() + "\tnot readable: ")) << both.out;
    EXPECT_NE(both.out.find(sound.filename().string() + "\treadable\t"), std::string::npos);

    const auto json = support::runCommand("verify", {"--json", broken.string(), sound.string()});
    EXPECT_EQ(json.code, cli::exitcode::OperationalError);
    const auto document = nlohmann::json::parse(json.out);
    // Has to stop the test on a mismatch: the document is const, and reading past the end of a
    // const JSON array is undefined.
    ASSERT_EQ(document["archives"].size(), 2u);
    EXPECT_FALSE(document["archives"][0]["readable"]);
    EXPECT_TRUE(document["archives"][1]["readable"]);
    EXPECT_EQ(document["archives"][1]["recordTypes"], 4);
    EXPECT_TRUE(document["archives"][1]["markerAgrees"]);
    // The document repeats the exit code of the process, and the two must agree.
    EXPECT_EQ(document["exitCode"], cli::exitcode::OperationalError);
}

TEST_F(VerifyCommands, AFaultFreeNameOnADatabaseWithErrorsExitsWithErrors)
{
    // The damaged sample, backed up under a fault-free name.
    const fs::path damaged = dir / support::DamagedFolderName;
    support::damagedDatabase().write(damaged, support::DamagedSizeType);
    support::writeFile(damaged / "Source.spc", std::string());
    const auto made = support::runCommand("backup", {damaged.string(), "--to", backups.string()});
    ASSERT_EQ(made.code, cli::exitcode::Clean) << made.err;
    std::string name = fs::path(made.out.substr(0, made.out.size() - 1)).filename().string();
    // Turns the fault mark into the fault-free hyphen. The first x in the name is the one
    // replaced, so the damaged folder's own name must not contain one.
    const fs::path renamed = backups / name.replace(name.find('x'), 1, "-");
    // The old name is worked out again from the output, since the replacement above changed name
    // itself.
    fs::rename(backups / fs::path(made.out.substr(0, made.out.size() - 1)).filename(), renamed);

    const auto result = support::runCommand("verify", {renamed.string()});
    // Errors and not OperationalError: the archive can be read, but the database in it has errors
    // that its name denies.
    EXPECT_EQ(result.code, cli::exitcode::Errors);
    EXPECT_NE(result.out.find("marker disagrees"), std::string::npos) << result.out;
}

TEST_F(VerifyCommands, BackupsVerifiesTheListedArchivesOfOneDatabase)
{
    // No zip at all. With --for it is neither listed nor verified and the result stays Clean;
    // without it, further down, the same file sets the exit code.
    support::writeFile(backups / "Other.stx(250101-0000).zip", std::string("not this database's"));
    const auto result = support::runCommand("backups", {backups.string(), "--verify", "--for", family.string()});
    EXPECT_EQ(result.code, cli::exitcode::Clean) << result.err;
    EXPECT_EQ(result.out.find("Other.stx"), std::string::npos) << result.out;
    // Unlike verify, backups puts the archive's status between its name and the word readable.
    EXPECT_TRUE(result.out.starts_with(sound.filename().string() + "\tValid to Restore.\treadable\t")) << result.out;

    const auto all = support::runCommand("backups", {backups.string(), "--verify"});
    EXPECT_EQ(all.code, cli::exitcode::OperationalError);
    EXPECT_NE(all.out.find("Other.stx(250101-0000).zip\tnot readable: "), std::string::npos) << all.out;
}

TEST_F(VerifyCommands, RestoreSaysWhereTheDatabaseAsItWasIsKept)
{
    // The database is still in place when it is restored over, so there is an earlier state to
    // keep. It goes to the folder that the archive came from.
    const auto result = support::runCommand("restore", {"--yes", family.string(), sound.string()});
    ASSERT_EQ(result.code, cli::exitcode::Clean) << result.err;
    // Ends at the folder's path, leaving open what the message says after it.
    const std::string said = "Family.stx restored; the database as it was is in " + backups.string();
    EXPECT_NE(result.out.find(said), std::string::npos) << result.out;
}

}  // namespace
