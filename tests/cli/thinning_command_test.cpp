// Thinning a backup folder from the command line: `backups --prune` and the
// same rules on `backup`.

#include "command_run.h"
#include "database_builder.h"
#include "files_on_disk.h"
#include "cli/exit_codes.h"
#include "core/platform/io_error.h"
#include "sample_databases.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <map>

using namespace vaultix;
namespace fs = std::filesystem;

namespace {

// Family.stx's archives in the backup folder, newest first, each a copy of
// one real backup; the years lie long before any test runs.
const char* const M = "Family.stx(030305-1407).zip";
// The name gives year, month, day and time: 030304-0800 is 4 March 2003, 08:00. This one shares
// its month with the archive above, while the four below fall in February, January, December and
// November, which is what the monthly rules are tested on.
const char* const L = "Family.stx(030304-0800).zip";
const char* const K = "Family.stx(030201-1200).zip";
const char* const J = "Family.stx(030106-0700).zip";
const char* const I = "Family.stx(021230-1000).zip";
const char* const H = "Family.stx(021115-0900).zip";

// Each test starts from a backup folder with six Family.stx archives and three files that a prune
// for Family.stx must leave alone: another database's archive, a copy with a changed name, and a
// zip that is no archive.
class Thinning : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::familyDatabase().write(family, support::FamilySizeType);
        fs::create_directory(backups);
        // The real backup is made in a folder of its own, since its name carries the present date
        // and would otherwise count as the newest archive.
        fs::create_directory(staging);
        const Result made = run("backup", {family.string(), "--to", staging.string()});
        ASSERT_EQ(made.code, cli::exitcode::Clean) << made.err;
        // The command prints the archive's path and a newline; the last character is cut off to
        // get the path.
        soundArchive = support::fileText(made.out.substr(0, made.out.size() - 1));
        for (const char* name : {M, L, K, J, I, H, "Other.stx(010101-1200).zip", "Family.stx(030305-1407) - Copy.zip"})
            support::writeFile(backups / name, soundArchive);
        support::writeFile(backups / "notes.zip", std::string("notes"));
        // Taken last, once every file is in place, as later comparisons cover the whole folder.
        before = support::folderSnapshot(backups);
    }

    using Result = support::CommandRun;
    static Result run(const std::string& command, const std::vector<std::string>& args)
    {
        return support::runCommand(command, args);
    }
    Result prune(std::vector<std::string> words) const
    {
        // The fixed words go in front, so a test passes only the rules and options it is about.
        words.insert(words.begin(), {backups.string(), "--prune", "--for", family.string()});
        return run("backups", words);
    }

    // What the backup folder held at the start, but these.
    [[nodiscard]] std::map<std::string, std::string> beforeWithout(std::initializer_list<const char*> names) const
    {
        // Works on a copy, so that before can be used again within the same test.
        auto expected = before;
        for (const char* name : names)
            expected.erase(name);
        return expected;
    }

    support::TempFolder dir;
    fs::path family = dir / support::FamilyFolderName;
    fs::path backups = dir / "backups";
    fs::path staging = dir / "staging";
    std::string soundArchive;
    std::map<std::string, std::string> before;
};

TEST_F(Thinning, ADryRunListsWhatWouldGoAndDeletesNothing)
{
    const Result dry = prune({"--keep-monthly", "2", "--dry-run"});
    EXPECT_EQ(dry.code, cli::exitcode::Clean) << dry.err;
    EXPECT_EQ(dry.out, std::string(L) + "\n" + J + "\n" + I + "\n" + H + "\n");
    EXPECT_EQ(support::folderSnapshot(backups), before);

    const Result real = prune({"--keep-monthly", "2"});
    EXPECT_EQ(real.code, cli::exitcode::Clean) << real.err;
    // The real run must name the same archives as the dry run did, in the same order.
    EXPECT_EQ(real.out, dry.out);
    EXPECT_EQ(support::folderSnapshot(backups), beforeWithout({L, J, I, H}));
}

// The newest archive is damaged and the next marked with faults: the one
// after, which verifies sound, stays although no rule keeps it.
TEST_F(Thinning, TheNewestSoundArchiveIsNeverDeleted)
{
    support::writeFile(backups / M, std::string("no archive"));
    // An x between date and time, in place of the hyphen, marks an archive of a database with
    // faults.
    const std::string marked = "Family.stx(030304x0800).zip";
    fs::rename(backups / L, backups / marked);
    // The fixture's snapshot still has the old name and contents, so it is taken again.
    before = support::folderSnapshot(backups);

    const Result result = prune({"--keep-last", "1"});
    EXPECT_EQ(result.code, cli::exitcode::Clean) << result.err;
    EXPECT_EQ(result.out, marked + "\n" + J + "\n" + I + "\n" + H + "\n");
    auto expected = beforeWithout({J, I, H});
    // Erased apart, because beforeWithout takes the fixed names as plain character pointers.
    expected.erase(marked);
    EXPECT_EQ(support::folderSnapshot(backups), expected);
}

TEST_F(Thinning, RulesThatDoNotFitAreUsageErrors)
{
    // In turn: no rule at all, --dry-run alone not being one; counts that are zero, not a number
    // or negative; no database named; rules or --dry-run without --prune; and --prune together
    // with --by-date or --verify.
    const std::vector<std::vector<std::string>> refused{
        {backups.string(), "--prune", "--for", family.string()},
        {backups.string(), "--prune", "--for", family.string(), "--dry-run"},
        {backups.string(), "--prune", "--for", family.string(), "--keep-daily", "0"},
        {backups.string(), "--prune", "--for", family.string(), "--keep-daily", "seven"},
        {backups.string(), "--prune", "--for", family.string(), "--keep-weekly", "-1"},
        {backups.string(), "--prune", "--keep-daily", "7"},
        {backups.string(), "--for", family.string(), "--keep-daily", "7"},
        {backups.string(), "--for", family.string(), "--dry-run"},
        {backups.string(), "--prune", "--by-date", "--for", family.string(), "--keep-daily", "7"},
        {backups.string(), "--prune", "--verify", "--for", family.string(), "--keep-daily", "7"},
    };
    for (const auto& words : refused) {
        const Result result = run("backups", words);
        EXPECT_EQ(result.code, cli::exitcode::UsageError) << words.back() << ": " << result.err;
        EXPECT_EQ(result.out, "");
    }
    const Result backup = run("backup", {family.string(), "--to", backups.string(), "--keep-last", "0"});
    EXPECT_EQ(backup.code, cli::exitcode::UsageError) << backup.err;
    // The bad rule on backup is refused before the archive is written, so the folder has gained
    // nothing either.
    EXPECT_EQ(support::folderSnapshot(backups), before);
}

// A file system on which one archive cannot be deleted, as when another
// program holds it open.
class HeldArchive : public RealFileSystem {
public:
    explicit HeldArchive(std::string name) : RealFileSystem(false), name_(std::move(name)) {}

    void remove(const fs::path& path) override
    {
        // Compares the file name alone, whatever the folder. Throwing before the real removal
        // leaves the archive on disk, and the second text is the short reason that the command's
        // message ends with.
        if (path.filename() == name_)
            throw IoError("Cannot delete " + path.string() + ": Device or resource busy", "Device or resource busy");
        RealFileSystem::remove(path);
    }

private:
    std::string name_;
};

TEST_F(Thinning, AnArchiveThatCannotBeDeletedIsSaidAndTheRestGo)
{
    HeldArchive files(J);
    const Result result = support::runCommandOn(files, "backups",
                                                {backups.string(), "--prune", "--for", family.string(), "--keep-last", "2"});
    EXPECT_EQ(result.code, cli::exitcode::OperationalError);
    // Only what really went is listed on the output; J appears in the error text and stays in the
    // folder.
    EXPECT_EQ(result.out, std::string(K) + "\n" + I + "\n" + H + "\n");
    EXPECT_EQ(result.err, std::string("error: cannot delete ") + J + ": Device or resource busy\n");
    EXPECT_EQ(support::folderSnapshot(backups), beforeWithout({K, I, H}));
}

TEST_F(Thinning, BackupThinsAfterItsArchiveIsWritten)
{
    // The new archive counts for the rule: it stands for the present month and M for March 2003,
    // the next month that has one. K, kept for February in the dry-run test, therefore goes here.
    const Result result = run("backup", {family.string(), "--to", backups.string(), "--keep-monthly", "2"});
    ASSERT_EQ(result.code, cli::exitcode::Clean) << result.err;
    // The first line is the new archive's path; the names of the deleted ones follow.
    const std::string archive = result.out.substr(0, result.out.find('\n'));
    EXPECT_EQ(result.out, archive + "\n" + L + "\n" + K + "\n" + J + "\n" + I + "\n" + H + "\n");

    auto expected = beforeWithout({L, K, J, I, H});
    // The new name depends on the time of the run, so it is taken from the output. The comparison
    // then shows that the backup added this one file and no other.
    expected[fs::path(archive).filename().string()] = support::fileText(archive);
    EXPECT_EQ(support::folderSnapshot(backups), expected);
}

}  // namespace
