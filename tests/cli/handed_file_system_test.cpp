// Every command reads and writes through the one file system the program
// hands it: whatever a command changes on disk, that file system was asked
// to change, so that a test's faulty file system reaches every job.

#include "command_run.h"
#include "cli/exit_codes.h"
#include "database_builder.h"
#include "files_on_disk.h"
#include "sample_databases.h"
#include "temp_folder.h"

#include "core/platform/file_system.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace vaultix;
namespace fs = std::filesystem;

namespace {

// The machine's file system, noting every name it is asked to change.
class ChangeRecorder : public RealFileSystem {
public:
    ChangeRecorder() : RealFileSystem(false) {}

    void createFile(const fs::path& path, const Bytes& bytes) override
    {
        note(path);
        RealFileSystem::createFile(path, bytes);
    }
    void createFileUnsynced(const fs::path& path, const Bytes& bytes) override
    {
        note(path);
        RealFileSystem::createFileUnsynced(path, bytes);
    }
    void writeAt(const fs::path& path, std::int64_t offset, const Bytes& bytes) override
    {
        note(path);
        RealFileSystem::writeAt(path, offset, bytes);
    }
    void rename(const fs::path& from, const fs::path& to) override
    {
        note(from), note(to);
        RealFileSystem::rename(from, to);
    }
    void replace(const fs::path& from, const fs::path& to) override
    {
        note(from), note(to);
        RealFileSystem::replace(from, to);
    }
    void remove(const fs::path& path) override
    {
        note(path);
        RealFileSystem::remove(path);
    }
    void createFolder(const fs::path& path) override
    {
        note(path);
        RealFileSystem::createFolder(path);
    }
    bool removeEmptyFolder(const fs::path& path) override
    {
        note(path);
        return RealFileSystem::removeEmptyFolder(path);
    }

    // Whether the file system was asked to change `path`, or a folder it
    // lies in (a new database folder is made under another name, then
    // renamed whole).
    [[nodiscard]] bool changed(const fs::path& path) const
    {
        for (fs::path part = path.lexically_normal(); part.has_relative_path(); part = part.parent_path())
            if (changed_.contains(part.generic_string()))
                return true;
        return false;
    }

private:
    void note(const fs::path& path) { changed_.insert(path.lexically_normal().generic_string()); }

    std::set<std::string> changed_;
};

// The paths below `folder` whose entry is new, gone or other than before.
std::vector<fs::path> differences(const fs::path& folder, const std::map<std::string, std::string>& before,
                                  const std::map<std::string, std::string>& after)
{
    std::vector<fs::path> paths;
    for (const auto& [name, bytes] : before)
        if (!after.contains(name) || after.at(name) != bytes)
            paths.push_back(folder / name);
    for (const auto& [name, bytes] : after)
        if (!before.contains(name))
            paths.push_back(folder / name);
    return paths;
}

TEST(HandedFileSystem, EveryChangeOfEveryJobGoesThroughIt)
{
    support::TempFolder dir;
    const fs::path db = dir / support::FamilyFolderName;
    support::familyDatabase().write(db, support::FamilySizeType);
    fs::create_directory(dir / "backups");
    const std::string folder = db.string();

    struct Step {
        std::string command;
        std::vector<std::string> args;
        // Done to the files first, by the test itself.
        void (*prepare)(const fs::path& db) = nullptr;
    };
    const std::vector<Step> steps{
        {"check", {"--save-lists", (dir / "lists" / "new").string(), folder}},
        {"check", {"--recreate-lists", folder}, [](const fs::path& database) { fs::remove(database / "lists.dat"); }},
        {"reorganise", {folder}},
        {"previous", {folder, "--restore"}},
        {"reorganise", {folder}},
        {"previous", {folder, "--purge"}},
        {"resize", {folder, "--to", "stg", "--into", (dir / "resized").string()},
         [](const fs::path& database) { fs::create_directory(database.parent_path() / "resized"); }},
        {"erase", {"--yes", folder, "Person", "1"}},
        {"backup", {folder, "--to", (dir / "backups").string()}},
        {"restore", {"--yes", folder, (dir / "backups" / "Family.stx(250101-1200).zip").string()},
         [](const fs::path& database) {
             // The archive under a name of a known minute, and damage for it to mend.
             const fs::path backups = database.parent_path() / "backups";
             fs::rename(fs::directory_iterator(backups)->path(), backups / "Family.stx(250101-1200).zip");
             support::writeFile(database / "Person.dat", std::string("damaged"));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command + " " + step.args.front());
        if (step.prepare)
            step.prepare(db);
        const auto before = support::folderSnapshot(dir.path());
        ChangeRecorder files;
        const support::CommandRun run = support::runCommandOn(files, step.command, step.args);
        ASSERT_EQ(run.code, cli::exitcode::Clean) << run.err;
        const auto changed = differences(dir.path(), before, support::folderSnapshot(dir.path()));
        EXPECT_FALSE(changed.empty());
        for (const fs::path& path : changed)
            EXPECT_TRUE(files.changed(path)) << path << " changed behind the file system's back";
    }
}

}  // namespace
