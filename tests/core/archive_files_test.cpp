// The backup folder's archives as the user handles them besides backing up
// and restoring: the folder made when asked, a copy exported elsewhere with
// the archive's time, a deletion. Whatever fails, the export leaves the
// file it replaces old or the copy whole, and nothing of its own.

#include "core/backup/archive_files.h"

#include "core/platform/file_system.h"
#include "core/platform/io_error.h"

#include "crash_sweep.h"
#include "database_builder.h"
#include "faulty_file_system.h"
#include "files_on_disk.h"
#include "power_cut.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace vaultix;
using namespace vaultix::support;

namespace {

namespace fs = std::filesystem;

const std::string kArchiveName = "Test.stx(250101-0000).zip";

// An archive in a backup folder, a day old, and an export folder that
// holds an older, longer copy of it.
struct Archives {
    Archives()
    {
        fs::create_directory(backups());
        fs::create_directory(exports());
        writeFile(archive(), std::string("archive bytes"));
        fs::last_write_time(archive(), fs::last_write_time(archive()) - std::chrono::hours(30));
        writeFile(exports() / kArchiveName, std::string("an older copy, longer than the archive"));
    }
    [[nodiscard]] fs::path backups() const { return dir / "backups"; }
    [[nodiscard]] fs::path exports() const { return dir / "exports"; }
    [[nodiscard]] fs::path archive() const { return backups() / kArchiveName; }
    [[nodiscard]] std::string copied() const
    {
        return fs::exists(exports() / kArchiveName) ? fileText(exports() / kArchiveName) : "<missing>";
    }

    TempFolder dir;
    RealFileSystem files;
};

TEST(ArchiveFiles, AnExportReplacesTheCopyWholeAndKeepsTheArchivesTime)
{
    for (const bool trailingSeparator : {false, true}) {
        SCOPED_TRACE(trailingSeparator ? "folder ending in a separator" : "folder");
        Archives a;
        fs::path folder = a.exports();
        if (trailingSeparator)
            folder += fs::path::preferred_separator;
        EXPECT_EQ(exportArchive(a.files, a.archive(), folder), ArchiveCopy::Complete);
        EXPECT_EQ(a.copied(), "archive bytes");
        EXPECT_EQ(fs::last_write_time(a.exports() / kArchiveName), fs::last_write_time(a.archive()));
        EXPECT_EQ(folderSnapshot(a.exports()).size(), 1u);
        EXPECT_EQ(fileText(a.archive()), "archive bytes");
    }
}

TEST(ArchiveFiles, AnExportThatCannotBeMadeThrowsAndLeavesTheFolderAsItWas)
{
    struct Case {
        const char* what;
        void (*arrange)(const Archives&);
        fs::path (*folder)(const Archives&);
    };
    const Case cases[] = {
        {"the archive is gone", [](const Archives& a) { fs::remove(a.archive()); },
         [](const Archives& a) { return a.exports(); }},
        {"a folder of the archive's name is in the way",
         [](const Archives& a) {
             fs::remove(a.exports() / kArchiveName);
             fs::create_directories(a.exports() / kArchiveName / "kept");
         },
         [](const Archives& a) { return a.exports(); }},
        {"the folder is not there", [](const Archives&) {}, [](const Archives& a) { return a.dir / "missing"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archives a;
        c.arrange(a);
        const auto before = folderSnapshot(a.dir.path());
        EXPECT_THROW((void)exportArchive(a.files, a.archive(), c.folder(a)), IoError);
        EXPECT_EQ(folderSnapshot(a.dir.path()), before);
    }
}

// The disk fails each operation of an export in turn (or the program stops
// there): the copy is the old one or the whole new one, never a part; a
// failure leaves nothing of the export's own; an export that says it kept
// the time kept it.
TEST(ArchiveFiles, AnExportMetByAFailureOrAStopLeavesTheOldCopyOrTheWholeNewOne)
{
    std::vector<Fault> faults{Fault::FailOnce};
#ifndef _WIN32
    faults.push_back(Fault::Crash);
#endif
    for (const Fault fault : faults) {
        for (int at = 1;; ++at) {
            SCOPED_TRACE((fault == Fault::Crash ? "stopped at operation " : "failing operation ") + std::to_string(at));
            ASSERT_LT(at, 20) << "the export never ran to its end";
            Archives a;
            ArchiveCopy copy = ArchiveCopy::TimeNotKept;
            const FaultRun run = runWithFault(fault, at, [&](FileSystem& files) {
                copy = exportArchive(files, a.archive(), a.exports());
                return true;
            });
            const std::string bytes = a.copied();
            EXPECT_TRUE(bytes == "an older copy, longer than the archive" || bytes == "archive bytes") << bytes;
            if (fault == Fault::FailOnce && run.end == JobEnd::Failed) {
                EXPECT_EQ(folderSnapshot(a.exports()).size(), 1u) << run.failedOperation;
                if (run.reported) {
                    EXPECT_NE(run.error.find(std::strerror(EIO)), std::string::npos) << run.error;
                } else {
                    EXPECT_EQ(copy, ArchiveCopy::TimeNotKept);
                    EXPECT_EQ(bytes, "archive bytes");
                }
            }
            if (run.end == JobEnd::Finished) {
                // (A stop is swept in a process of its own, which alone
                // heard what the export said.)
                if (fault == Fault::FailOnce) {
                    EXPECT_EQ(copy, ArchiveCopy::Complete);
                }
                EXPECT_EQ(bytes, "archive bytes");
                EXPECT_EQ(fs::last_write_time(a.exports() / kArchiveName), fs::last_write_time(a.archive()));
                break;
            }
        }
    }
}

// A power cut before each operation in turn, with every state the disk may
// be left in: the copy is the old one or the whole new one.
TEST(ArchiveFiles, AnExportCutOffByAPowerCutLeavesTheOldCopyOrTheWholeNewOne)
{
    for (int at = 1;; ++at) {
        ASSERT_LT(at, 20) << "the export never ran to its end";
        Archives a;
        TempFolder baseline;
        fs::remove(baseline.path());
        fs::copy(a.dir.path(), baseline.path(), fs::copy_options::recursive);
        LoggingFileSystem files(at);
        try {
            (void)exportArchive(files, a.archive(), a.exports());
        } catch (const IoError&) {
        }
        const PowerCut cut(files.log());
        for (int state = 0; state < cut.states(); ++state) {
            SCOPED_TRACE("cut before operation " + std::to_string(at) + ", state " + std::to_string(state));
            TempFolder disk;
            fs::remove(disk.path());
            cut.make(state, baseline.path(), a.dir.path(), disk.path());
            const std::string bytes = fileText(disk / "exports" / kArchiveName);
            EXPECT_TRUE(bytes == "an older copy, longer than the archive" || bytes == "archive bytes") << bytes;
        }
        if (!files.stopped())
            break;
    }
}

TEST(ArchiveFiles, ACopyWhoseTimeCannotBeSetIsWholeAndSaysSo)
{
    Archives a;
    // Read, create, sync, rename, sync the folder: then the time fails.
    FaultyFileSystem failing(6, false);
    EXPECT_EQ(exportArchive(failing, a.archive(), a.exports()), ArchiveCopy::TimeNotKept);
    EXPECT_EQ(failing.failedOperation(), "set time " + (a.exports() / kArchiveName).string());
    EXPECT_EQ(a.copied(), "archive bytes");
}

TEST(ArchiveFiles, OnlyAnArchiveFileIsDeleted)
{
    Archives a;
    const fs::path other = a.backups() / "Test.stx(250102-0000).zip";
    writeFile(other, std::string("another"));
    EXPECT_TRUE(deleteArchive(a.files, a.archive()));
    EXPECT_FALSE(fs::exists(a.archive()));
    EXPECT_EQ(fileText(other), "another");

    // Gone already, a folder of an archive's name, a disk that fails the
    // deletion: nothing goes, and it says so.
    EXPECT_FALSE(deleteArchive(a.files, a.archive()));
    fs::create_directories(a.archive() / "kept");
    EXPECT_FALSE(deleteArchive(a.files, a.archive()));
    EXPECT_TRUE(fs::exists(a.archive() / "kept"));
    FaultyFileSystem failing(1, false);
    EXPECT_FALSE(deleteArchive(failing, other));
    EXPECT_EQ(fileText(other), "another");
}

#ifndef _WIN32
TEST(ArchiveFiles, ALinkToAnArchiveGoesItselfAndTheArchiveStays)
{
    Archives a;
    const fs::path link = a.exports() / "linked.zip";
    fs::create_symlink(a.archive(), link);
    EXPECT_TRUE(deleteArchive(a.files, link));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(fileText(a.archive()), "archive bytes");
}
#endif

TEST(ArchiveFiles, TheBackupFolderIsMadeOneLevelDeepOnlyWhenItIsNone)
{
    TempFolder dir;
    RealFileSystem files;
    const fs::path folder = dir / "backups";
    EXPECT_FALSE(isBackupFolder(files, folder));
    ensureBackupFolder(files, folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(isBackupFolder(files, folder));
    // A folder that is there is left alone: the disk is not even asked.
    FaultyFileSystem failing(1, true);
    ensureBackupFolder(failing, folder);
    EXPECT_EQ(failing.operations(), 0);

    EXPECT_THROW(ensureBackupFolder(files, dir / "missing" / "backups"), IoError);
    EXPECT_FALSE(fs::exists(dir / "missing"));
    writeFile(dir / "a file", std::string("kept"));
    EXPECT_FALSE(isBackupFolder(files, dir / "a file"));
    EXPECT_THROW(ensureBackupFolder(files, dir / "a file"), IoError);
    EXPECT_EQ(fileText(dir / "a file"), "kept");
#ifndef _WIN32
    // A link that leads to a folder is one to back up into.
    fs::create_directory_symlink(folder, dir / "linked");
    EXPECT_TRUE(isBackupFolder(files, dir / "linked"));
#endif
}

}  // namespace
