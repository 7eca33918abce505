// Every job that changes a database, with the database folder moved away
// and a link to another database put in its place before each of the
// job's file operations in turn, as another program might while the job
// is slowed: the other database is never touched, and the moved folder,
// opened again, has every record type whole.

#include "job_sweeps.h"
#include "files_on_disk.h"
#include "temp_folder.h"

#include "core/platform/database_lock.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace vaultix;
using namespace vaultix::support;

namespace {

// The real file system, but just before its n-th change of anything the
// database folder is renamed and a link to another folder takes its name.
class SwappingFileSystem : public RealFileSystem {
public:
    SwappingFileSystem(int at, fs::path folder, fs::path moved, fs::path other)
        : RealFileSystem(false), at_(at), folder_(std::move(folder)), moved_(std::move(moved)), other_(std::move(other))
    {
    }
    [[nodiscard]] bool swapped() const { return swapped_; }

    void createFile(const fs::path& path, const Bytes& bytes) override { step(), RealFileSystem::createFile(path, bytes); }
    void createFileUnsynced(const fs::path& path, const Bytes& bytes) override
    {
        step(), RealFileSystem::createFileUnsynced(path, bytes);
    }
    void syncFiles(const std::vector<fs::path>& paths) override { step(), RealFileSystem::syncFiles(paths); }
    void writeAt(const fs::path& path, std::int64_t offset, const Bytes& bytes) override
    {
        step(), RealFileSystem::writeAt(path, offset, bytes);
    }
    void rename(const fs::path& from, const fs::path& to) override { step(), RealFileSystem::rename(from, to); }
    void replace(const fs::path& from, const fs::path& to) override { step(), RealFileSystem::replace(from, to); }
    void remove(const fs::path& path) override { step(), RealFileSystem::remove(path); }
    void createFolder(const fs::path& path) override { step(), RealFileSystem::createFolder(path); }
    bool removeEmptyFolder(const fs::path& path) override
    {
        step();
        return RealFileSystem::removeEmptyFolder(path);
    }
    void syncFolder(const fs::path& path) override { step(), RealFileSystem::syncFolder(path); }
    void setModificationTime(const fs::path& path, std::chrono::system_clock::time_point time) override
    {
        step(), RealFileSystem::setModificationTime(path, time);
    }
    void limitToOwner(const fs::path& path) override { step(), RealFileSystem::limitToOwner(path); }

private:
    void step()
    {
        const std::lock_guard guard(mutex_);
        if (++count_ != at_)
            return;
        fs::rename(folder_, moved_);
        fs::create_directory_symlink(other_, folder_);
        swapped_ = true;
    }

    int at_;
    fs::path folder_, moved_, other_;
    int count_ = 0;
    bool swapped_ = false;
    std::mutex mutex_;
};

class FolderSwap : public ::testing::TestWithParam<std::string> {};

TEST_P(FolderSwap, TheJobNeverTouchesTheFolderPutInItsPlace)
{
    const JobSweep& s = jobSweeps().at(GetParam());
    const Expected e = expectedOf(s);
    for (int at = 1; at < 400; ++at) {
        SCOPED_TRACE("swapped before operation " + std::to_string(at));
        TempFolder dir;
        const fs::path folder = dir / "Db.stx";
        writeSweptDatabase(folder);
        s.setUp(folder);
        // The other database is the same to the last byte, so that a job
        // that went on there would find every file it looks for.
        const fs::path other = dir / "Other" / "Db.stx";
        fs::create_directories(other.parent_path());
        fs::copy(folder, other, fs::copy_options::recursive);
        const auto otherBefore = folderSnapshot(other, SnapshotOf::FilesOnly);

        SwappingFileSystem files(at, folder, dir / "Moved.stx", other);
        try {
            s.job(files, folder);
        } catch (const std::exception&) {
        }
        if (!files.swapped())
            return;  // the job ended before that operation
        EXPECT_EQ(folderSnapshot(other, SnapshotOf::FilesOnly), otherBefore);

        // The moved folder takes its name again and is opened.
        fs::remove(folder);
        fs::rename(dir / "Moved.stx", folder);
        FaultRun stopped;
        stopped.end = JobEnd::Failed;
        stopped.reported = true;
        openAndFinish(s, e, folder, stopped);
    }
    ADD_FAILURE() << "the job never ran to its end";
}

INSTANTIATE_TEST_SUITE_P(Jobs, FolderSwap,
                         ::testing::Values("Reorganise", "Resize", "PreviousRestore", "PreviousPurge", "FullRestore", "SafeRestore",
                                           "ControlGedRestore", "SizeReset", "Erase", "Reuse", "Rescue"));

}  // namespace
