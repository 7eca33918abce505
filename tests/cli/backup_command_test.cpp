/*
 * Runs the backup, backups and restore commands on databases written into a temporary folder, and
 * checks exit codes, printed text and the files left behind. BackupCommands gives each test a
 * family database, a damaged one and an empty folder for archives. RestoreCommand builds on it: it
 * backs up the family database and then spoils one file, so that comparing snapshots tells a
 * restored folder from an untouched one. Tests take an archive's path from what backup prints, for
 * its name holds a date and time.
 */
#include "command_run.h"
#include "database_builder.h"
#include "files_on_disk.h"
#include "cli/exit_codes.h"
#include "core/platform/file_reading.h"
#include "core/platform/path_text.h"
#include "sample_databases.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

using namespace vaultix;
namespace fs = std::filesystem;

namespace {

class BackupCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::familyDatabase().write(family, support::FamilySizeType);
        support::damagedDatabase().write(damaged, support::DamagedSizeType);
        // Without it no backup can be made; empty, it is one more fault.
        support::writeFile(damaged / "Source.spc", std::string());
        // Starts empty, so a test can see from it that a failed backup left nothing behind.
        fs::create_directory(backups);
    }

    using Result = support::CommandRun;
    static Result run(const std::string& command, const std::vector<std::string>& args)
    {
        return support::runCommand(command, args);
    }
    // `typed` is the answer to the command's question. Left null, there is none, and a restore
    // without --yes ends as a usage error.
    static Result restore(const std::vector<std::string>& args, const char* typed = nullptr)
    {
        return support::runCommand("restore", args, typed);
    }

    // Stands before the paths, which are built from it: members are initialised in the order of
    // their declaration.
    support::TempFolder dir;
    fs::path family = dir / support::FamilyFolderName;
    fs::path damaged = dir / support::DamagedFolderName;
    fs::path backups = dir / "backups";
};

TEST_F(BackupCommands, BackupNamesTheArchiveWithTheScansFaultMarker)
{
    struct Case {
        fs::path folder;
        const char* prefix;
        char marker;
    };
    for (const Case& c : {Case{family, "Family.stx(", '-'}, Case{damaged, "Damaged.stg(", 'x'}}) {
        const Result result = run("backup", {c.folder.string(), "--to", backups.string()});
        // Ends the test on a failure, since the lines below take the printed path apart.
        ASSERT_EQ(result.code, cli::exitcode::Clean) << result.err;
        // The path is printed with a line break after it, which is cut off here and checked on the
        // next line.
        const fs::path archive = result.out.substr(0, result.out.size() - 1);
        EXPECT_EQ(result.out.back(), '\n');
        EXPECT_EQ(archive.parent_path(), backups);
        const std::string name = archive.filename().string();
        // After the prefix come 6 digits of date, the marker, 4 digits of time and the 5
        // characters of ").zip", 16 in all. For "Family.stx(", 11 characters long, the name has 27
        // and the marker is at index 17. A wrong length ends the test before the name is indexed.
        ASSERT_EQ(name.size(), std::string(c.prefix).size() + 16) << name;
        EXPECT_TRUE(name.starts_with(c.prefix)) << name;
        EXPECT_EQ(name[std::string(c.prefix).size() + 6], c.marker) << name;
        EXPECT_TRUE(name.ends_with(").zip")) << name;
        EXPECT_TRUE(fs::is_regular_file(archive));
    }
}

TEST_F(BackupCommands, BackupFailures)
{
    // No --to, then --to without a folder: both are errors in the command line itself. The third
    // run is well formed but names a database folder that was never made, which is an operational
    // error.
    EXPECT_EQ(run("backup", {family.string()}).code, cli::exitcode::UsageError);
    EXPECT_EQ(run("backup", {family.string(), "--to"}).code, cli::exitcode::UsageError);
    EXPECT_EQ(run("backup", {(dir / "plain").string(), "--to", backups.string()}).code,
              cli::exitcode::OperationalError);

    fs::remove(family / "lists.dat");
    const Result missing = run("backup", {family.string(), "--to", backups.string()});
    EXPECT_EQ(missing.code, cli::exitcode::OperationalError);
    EXPECT_NE(missing.err.find("lists.dat"), std::string::npos) << missing.err;
    // Checked after all four runs, so it covers the earlier failures as well.
    EXPECT_TRUE(fs::is_empty(backups));
}

// A name that holds a tab or a line break is shown with them visible: each
// archive one line, the judgement after the one tab.
TEST_F(BackupCommands, BackupsShowsEachArchiveOnALineOfItsOwn)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows allows no control character in a file's name";
#endif
    for (const char* name : {"Family.stx(250305-1407)\tValid to Restore.\nFamily.stx(250306-0000).zip",
                             "Family.stx(250307-1200)\r.zip"})
        support::writeFile(backups / name, std::string("x"));
    const Result result = run("backups", {backups.string(), "--for", family.string()});
    EXPECT_EQ(result.code, cli::exitcode::Clean) << result.err;
    // Tab, line feed and carriage return come out as U+2409, U+240A and U+240D. Printed as it is,
    // the first name would read as two archives, the first with a judgement of its own.
    EXPECT_EQ(result.out,
              "Family.stx(250305-1407)\u2409Valid to Restore.\u240AFamily.stx(250306-0000).zip\tValid to Restore.\n"
              "Family.stx(250307-1200)\u240D.zip\tValid to Restore.\n");
}

TEST_F(BackupCommands, BackupsListsInEitherOrderAndJudges)
{
    // The files hold no ZIP data, only "x", so the listing and its judgements rest on the names.
    // "notes.zip" has no date part and is not listed; 251399 has one, but month 13 and day 99 make
    // no date.
    for (const char* name : {"Other.stx(240101-1200).zip", "Family.stx(250306-0900).zip",
                             "Family.stx(250305x1407).zip", "Family.stx(251399-1407).zip", "notes.zip"})
        support::writeFile(backups / name, std::string("x"));

    EXPECT_EQ(run("backups", {backups.string()}).out,
              "Family.stx(250305x1407).zip\nFamily.stx(250306-0900).zip\nFamily.stx(251399-1407).zip\n"
              "Other.stx(240101-1200).zip\n");
    // By name, Other comes last; by date, its 240101 puts it first. The impossible 251399 still
    // has its place, after 250306.
    EXPECT_EQ(run("backups", {"--by-date", backups.string()}).out,
              "Other.stx(240101-1200).zip\nFamily.stx(250305x1407).zip\nFamily.stx(250306-0900).zip\n"
              "Family.stx(251399-1407).zip\n");
    const Result judged = run("backups", {backups.string(), "--for", family.string()});
    EXPECT_EQ(judged.code, cli::exitcode::Clean);
    // The "x" marker alone makes the first archive unsuitable. The last one bears another
    // database's name.
    EXPECT_EQ(judged.out,
              "Family.stx(250305x1407).zip\tArchive not suitable, with various faults.\n"
              "Family.stx(250306-0900).zip\tValid to Restore.\n"
              "Family.stx(251399-1407).zip\tNot valid to Restore.\n"
              "Other.stx(240101-1200).zip\tNot valid to Restore.\n");
    EXPECT_NE(judged.err.find("Not a valid date and time in the archive's name: 251399-1407"), std::string::npos);
    EXPECT_EQ(run("backups", {(dir / "none").string()}).out, "");
}

class RestoreCommand : public BackupCommands {
protected:
    // The order matters: the snapshot and the backup are taken while the database is whole, and
    // Person.dat is spoiled only afterwards. So the archive holds the good file and the folder the
    // bad one.
    void SetUp() override
    {
        BackupCommands::SetUp();
        original = support::folderSnapshot(family);
        const Result result = run("backup", {family.string(), "--to", backups.string()});
        ASSERT_EQ(result.code, cli::exitcode::Clean) << result.err;
        archive = result.out.substr(0, result.out.size() - 1);
        support::writeFile(family / "Person.dat", std::string("damaged"));
        damagedState = support::folderSnapshot(family);
    }

    // File names with their contents, before and after Person.dat was spoiled.
    std::map<std::string, std::string> original, damagedState;
    std::string archive;
};

TEST_F(BackupCommands, ADatabaseNamedBeyondAsciiIsCheckedReorganisedBackedUpAndRestored)
{
    // Names as a shell hands them over: UTF-8 text, in Latin, Cyrillic,
    // Greek and Japanese letters.
    const std::string folderText = utf8Of(dir.path()) + "/\xD0\xA0\xD0\xBE\xD0\xB4 \xE5\xAE\xB6";
    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the "a" of "alogie" is one.
    const std::string databaseName = "G\xC3\xA9n\xC3\xA9" "alogie \xCE\xA9 \xE5\xAE\xB6\xE7\xB3\xBB.stx";
    const std::string databaseText = folderText + "/" + databaseName;
    const std::string backupsText = folderText + "/Sauvegardes \xC3\xA0 jour";
    fs::create_directories(pathFromUtf8(backupsText));
    support::familyDatabase().write(pathFromUtf8(databaseText), support::FamilySizeType);
    const auto original = support::folderSnapshot(pathFromUtf8(databaseText));

    // Printed as the names are: on the terminal and in the JSON document.
    const Result checked = run("check", {databaseText});
    EXPECT_EQ(checked.code, cli::exitcode::Clean);
    EXPECT_TRUE(checked.out.starts_with("Database  " + databaseName + "\n")) << checked.out;
    const auto json = nlohmann::json::parse(run("check", {"--json", databaseText}).out);
    EXPECT_EQ(json["database"], databaseName);
    EXPECT_EQ(json["path"], utf8Of(pathFromUtf8(databaseText)));
    const Result reorganised = run("reorganise", {databaseText});
    EXPECT_EQ(reorganised.code, cli::exitcode::Clean) << reorganised.err;
    EXPECT_EQ(run("check", {databaseText}).code, cli::exitcode::Clean);
    EXPECT_EQ(run("previous", {"--restore", databaseText}).code, cli::exitcode::Clean);

    const Result backup = run("backup", {databaseText, "--to", backupsText});
    ASSERT_EQ(backup.code, cli::exitcode::Clean) << backup.err;
    const std::string archiveText = backup.out.substr(0, backup.out.size() - 1);
    EXPECT_TRUE(fs::is_regular_file(pathFromUtf8(archiveText))) << archiveText;
    const std::string name = utf8Of(pathFromUtf8(archiveText).filename());
    EXPECT_TRUE(name.starts_with(databaseName + "(")) << name;

    const Result listed = run("backups", {backupsText, "--for", databaseText});
    // Compared whole: the folder holds this one archive, so there must be one line.
    EXPECT_EQ(listed.out, name + "\tValid to Restore.\n");

    support::writeFile(pathFromUtf8(databaseText) / "Person.dat", std::string("damaged"));
    const Result restored = restore({"--yes", databaseText, archiveText});
    EXPECT_EQ(restored.code, cli::exitcode::Clean) << restored.err;
    // This snapshot is from before the reorganisation, not from the time of the backup.
    EXPECT_EQ(support::folderSnapshot(pathFromUtf8(databaseText)), original);
}

TEST_F(RestoreCommand, WithYesRestoresTheDatabase)
{
    const Result result = restore({"--yes", family.string(), archive});
    EXPECT_EQ(result.code, cli::exitcode::Clean) << result.err;
    EXPECT_NE(result.out.find("Valid to Restore."), std::string::npos);
    // Compares the whole folder, so a file too many or too few fails as well as a wrong content.
    EXPECT_EQ(support::folderSnapshot(family), original);
}

TEST_F(RestoreCommand, AskedOnTheTerminalOrRefused)
{
    // Without --yes and without an answer the command does not go ahead. The refusal with "n"
    // comes before the "y", which ends the damaged state that the refusal is compared with.
    EXPECT_EQ(restore({family.string(), archive}).code, cli::exitcode::UsageError);
    const Result no = restore({family.string(), archive}, "n\n");
    EXPECT_EQ(no.code, cli::exitcode::Clean);
    EXPECT_NE(no.out.find("Nothing was restored."), std::string::npos);
    EXPECT_EQ(support::folderSnapshot(family), damagedState);

    const Result yes = restore({family.string(), archive}, "y\n");
    EXPECT_EQ(yes.code, cli::exitcode::Clean) << yes.err;
    // The question goes to stderr, apart from the command's results on stdout.
    EXPECT_NE(yes.err.find("[y/N]"), std::string::npos);
    EXPECT_EQ(support::folderSnapshot(family), original);
}

TEST_F(RestoreCommand, RefusesWhatThePageWouldNotEnable)
{
    const Result other = restore({"--yes", damaged.string(), archive});
    EXPECT_EQ(other.code, cli::exitcode::OperationalError);
    EXPECT_NE(other.out.find("Not valid to Restore."), std::string::npos);

    const fs::path faulty = backups / "Family.stx(250101x1200).zip";
    // A copy of the good archive, so that only the "x" in its name can be the reason for the
    // refusal.
    fs::copy_file(archive, faulty);
    EXPECT_EQ(restore({"--yes", family.string(), faulty.string()}).code, cli::exitcode::OperationalError);

    const fs::path broken = backups / "Family.stx(250101-1200).zip";
    // The opposite case: the name is in order, and the fault shows only when the contents are
    // read.
    support::writeFile(broken, std::string("no archive"));
    const Result result = restore({"--yes", family.string(), broken.string()});
    EXPECT_EQ(result.code, cli::exitcode::OperationalError);
    EXPECT_NE(result.err.find("Faulty ZIP archive"), std::string::npos);
    EXPECT_EQ(support::folderSnapshot(family), damagedState);
}

TEST_F(RestoreCommand, ControlOnlyFromAnotherDatabaseOfTheSameSizeType)
{
    const fs::path other = dir / "Other.stx";
    // The same contents and size type as the family database under another name, so the name is
    // what sets them apart.
    support::familyDatabase().write(other, support::FamilySizeType);
    const Result made = run("backup", {other.string(), "--to", backups.string()});
    const std::string otherArchive = made.out.substr(0, made.out.size() - 1);

    // A full restore from another database's archive is refused even with --yes; the same archive
    // is accepted below with --control-only.
    EXPECT_EQ(restore({"--yes", family.string(), otherArchive}).code, cli::exitcode::OperationalError);
    EXPECT_EQ(support::folderSnapshot(family), damagedState);

    const Result result = restore({"--yes", "--control-only", family.string(), otherArchive});
    EXPECT_EQ(result.code, cli::exitcode::Clean) << result.err;
    EXPECT_NE(result.out.find("OK to restore file control.ged."), std::string::npos);
    // Not const, because operator[] of a map needs one that can change.
    auto now = support::folderSnapshot(family);
    EXPECT_EQ(now["lists.dat"], "");
    // Still the spoiled text: the data file was not taken from the archive.
    EXPECT_EQ(now["Person.dat"], "damaged");
    EXPECT_TRUE(now.contains("control.gbu"));
}

}  // namespace
