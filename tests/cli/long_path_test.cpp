// A database and its backups more than 300 characters deep, further than
// Windows takes a plain path: every job works there as anywhere else, and
// says nothing of jobs that did not finish. The folders are made and
// cleared through the program's own file system, which hands Windows the
// long form of such paths.

#include "command_run.h"
#include "cli/exit_codes.h"
#include "sample_databases.h"
#include "temp_folder.h"

#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/platform/path_text.h"

#include <gtest/gtest.h>

#include <map>

using namespace vaultix;
namespace fs = std::filesystem;

namespace {

class LongPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        deep = dir.path();
        for (int i = 0; utf8Of(deep).size() < 320; ++i) {
            deep /= "a-folder-of-the-family-papers-" + std::to_string(i);
            files.createFolder(deep);
        }
        // Written short, then moved to its place in one step.
        support::familyDatabase().write(dir / support::FamilyFolderName, support::FamilySizeType);
        files.rename(dir / support::FamilyFolderName, db());
        files.createFolder(backups());
    }

    void TearDown() override
    {
        // Emptied from the deepest up, each folder by the file system.
        clear(dir.path());
    }

    void clear(const fs::path& folder)
    {
        for (const FolderEntry& entry : files.listFolder(folder)) {
            if (entry.kind == EntryKind::Folder) {
                clear(folder / entry.name);
                files.removeEmptyFolder(folder / entry.name);
            } else {
                files.remove(folder / entry.name);
            }
        }
    }

    // Every file below a folder, by its path there.
    std::map<std::string, std::string> contents(const fs::path& folder, const std::string& prefix = "")
    {
        std::map<std::string, std::string> result;
        for (const FolderEntry& entry : files.listFolder(folder)) {
            const std::string name = prefix + utf8Of(entry.name);
            if (entry.kind == EntryKind::Folder) {
                result.merge(contents(folder / entry.name, name + "/"));
            } else {
                const Bytes bytes = readWholeFile(folder / entry.name);
                result[name] = std::string(bytes.begin(), bytes.end());
            }
        }
        return result;
    }

    fs::path db() const { return deep / support::FamilyFolderName; }
    fs::path backups() const { return deep / "backups"; }
    std::string text(const fs::path& path) const { return utf8Of(path); }

    support::CommandRun run(const std::string& command, const std::vector<std::string>& args)
    {
        support::CommandRun result = support::runCommand(command, args);
        EXPECT_EQ(result.err.find("did not finish"), std::string::npos) << command << ": " << result.err;
        return result;
    }

    support::TempFolder dir;
    RealFileSystem files{false};
    fs::path deep;
};

TEST_F(LongPaths, EveryJobWorksThereAsAnywhere)
{
    ASSERT_GT(text(db()).size(), 300u);
    const auto original = contents(db());

    const auto checked = run("check", {text(db())});
    EXPECT_EQ(checked.code, cli::exitcode::Clean) << checked.err;
    EXPECT_NE(checked.out.find("Person"), std::string::npos) << checked.out;

    const auto backedUp = run("backup", {text(db()), "--to", text(backups())});
    ASSERT_EQ(backedUp.code, cli::exitcode::Clean) << backedUp.err;
    const std::string archive = backedUp.out.substr(0, backedUp.out.size() - 1);
    EXPECT_EQ(run("backups", {text(backups())}).out, pathFromUtf8(archive).filename().string() + "\n");

    // Twice: the first leaves nothing in the way of the second.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("restore " + std::to_string(round + 1));
        const auto restored = run("restore", {"--yes", text(db()), archive});
        EXPECT_EQ(restored.code, cli::exitcode::Clean) << restored.err;
        EXPECT_EQ(contents(db()), original);
    }

    for (const char* end : {"--restore", "--purge"}) {
        SCOPED_TRACE(end);
        const auto reorganised = run("reorganise", {text(db())});
        EXPECT_EQ(reorganised.code, cli::exitcode::Clean) << reorganised.err;
        EXPECT_EQ(files.kind(db() / "vtx$bk"), EntryKind::Folder);
        const auto previous = run("previous", {text(db()), end});
        EXPECT_EQ(previous.code, cli::exitcode::Clean) << previous.err;
        EXPECT_EQ(files.kind(db() / "vtx$bk"), EntryKind::Missing);
    }

    const auto resized = run("resize", {text(db()), "--to", ".stg"});
    EXPECT_EQ(resized.code, cli::exitcode::Clean) << resized.err;
    EXPECT_EQ(contents(deep / "Family.stg").size(), original.size());
    EXPECT_EQ(run("check", {text(deep / "Family.stg")}).code, cli::exitcode::Clean);
}

}  // namespace
