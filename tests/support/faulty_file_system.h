#pragma once

#include "core/platform/file_system.h"
#include "core/platform/io_error.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>

namespace vaultix::support {

// The real file system, but the n-th operation fails or stops the program.
//   FailOnce, FailFromThen: the n-th operation that can fail (read,
//     create, write, fsync, rename, delete, create or remove a folder,
//     set a file's time or limit its access)
//     throws, and with FailFromThen so does every one after it. A create
//     that fails leaves half of its bytes behind, as a full disk would.
//   Crash: at the n-th operation that changes anything the process ends at
//     once (no handler, no roll-back runs), as at a power cut; a file being
//     created is left with half of its bytes, never synced.
// A failure carries the words of a system error (EIO unless told another:
// ENOSPC, EROFS, EACCES), as the real one would. With Counted::Listings
// only listings of folders are counted, and the n-th one fails.
class FaultyFileSystem : public RealFileSystem {
public:
    enum class Mode { FailOnce, FailFromThen, Crash };
    enum class Counted { Operations, Listings };
    static constexpr int CrashExitCode = 77;

    // Nothing waits for the disk: a test's stop ends the process, never the
    // machine, and the sweeps stay quick.
    FaultyFileSystem(int failAt, bool persistent)
        : RealFileSystem(false), failAt_(failAt), mode_(persistent ? Mode::FailFromThen : Mode::FailOnce)
    {
    }
    FaultyFileSystem(int at, Mode mode, int errorCode = EIO, Counted counted = Counted::Operations)
        : RealFileSystem(false), failAt_(at), mode_(mode), errorCode_(errorCode), counted_(counted)
    {
    }

    [[nodiscard]] int operations() const { return count_; }
    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] const std::string& lastOperation() const { return last_; }
    // The first operation that failed ("delete /x/y"), or nothing.
    [[nodiscard]] const std::string& failedOperation() const { return failedOperation_; }

    Bytes readFile(const std::filesystem::path& path, std::uint64_t limit = NoSizeLimit) override
    {
        if (mode_ != Mode::Crash)
            step("read", path);
        return RealFileSystem::readFile(path, limit);
    }
    void readFileInto(const std::filesystem::path& path, Bytes& bytes, std::uint64_t limit = NoSizeLimit) override
    {
        if (mode_ != Mode::Crash)
            step("read", path);
        RealFileSystem::readFileInto(path, bytes, limit);
    }
    Bytes readAt(const std::filesystem::path& path, std::int64_t offset, std::size_t size) override
    {
        if (mode_ != Mode::Crash)
            step("read", path);
        return RealFileSystem::readAt(path, offset, size);
    }
    void createFile(const std::filesystem::path& path, const Bytes& bytes) override
    {
        if (fails("create", path)) {
            RealFileSystem::createFile(path, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
            if (mode_ == Mode::Crash)
                ::_exit(CrashExitCode);
            throw injected("write", path);
        }
        RealFileSystem::createFile(path, bytes);
        step("fsync", path);
    }
    void createFileUnsynced(const std::filesystem::path& path, const Bytes& bytes) override
    {
        if (fails("create", path)) {
            RealFileSystem::createFileUnsynced(
                path, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
            if (mode_ == Mode::Crash)
                ::_exit(CrashExitCode);
            throw injected("write", path);
        }
        RealFileSystem::createFileUnsynced(path, bytes);
    }
    // Each file's sync is an operation of its own, as each can fail.
    void syncFiles(const std::vector<std::filesystem::path>& paths) override
    {
        for (const auto& path : paths) {
            step("fsync", path);
            RealFileSystem::syncFiles({path});
        }
    }
    void writeAt(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes) override
    {
        step("write", path);
        RealFileSystem::writeAt(path, offset, bytes);
    }
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        step("rename", from);
        RealFileSystem::rename(from, to);
    }
    void replace(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        step("replace", from);
        RealFileSystem::replace(from, to);
    }
    void remove(const std::filesystem::path& path) override
    {
        step("delete", path);
        RealFileSystem::remove(path);
    }
    void createFolder(const std::filesystem::path& path) override
    {
        step("create folder", path);
        RealFileSystem::createFolder(path);
    }
    bool removeEmptyFolder(const std::filesystem::path& path) override
    {
        step("remove folder", path);
        return RealFileSystem::removeEmptyFolder(path);
    }
    void syncFolder(const std::filesystem::path& path) override
    {
        step("fsync folder", path);
        RealFileSystem::syncFolder(path);
    }
    void setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) override
    {
        step("set time", path);
        RealFileSystem::setModificationTime(path, time);
    }
    void limitToOwner(const std::filesystem::path& path) override
    {
        step("limit access", path);
        RealFileSystem::limitToOwner(path);
    }

    std::vector<FolderEntry> listFolder(const std::filesystem::path& folder) override
    {
        if (counted_ == Counted::Listings)
            step("list", folder, true);
        return RealFileSystem::listFolder(folder);
    }

private:
    IoError injected(const char* what, const std::filesystem::path& path) const
    {
        const std::string reason = std::strerror(errorCode_);
        return IoError(std::string("injected failure: ") + what + " " + path.string() + ": " + reason, reason);
    }

    // Counts one operation; true when it is to fail (the caller throws).
    // The jobs read on every core: counting is one thread at a time.
    bool fails(const char* what, const std::filesystem::path& path, bool listing = false)
    {
        const std::lock_guard guard(mutex_);
        if (listing != (counted_ == Counted::Listings))
            return false;
        ++count_;
        last_ = std::string(what) + " " + path.string();
        const bool fail = count_ == failAt_ || (mode_ == Mode::FailFromThen && count_ > failAt_);
        if (fail && !failed_)
            failedOperation_ = last_;
        failed_ = failed_ || fail;
        return fail;
    }
    void step(const char* what, const std::filesystem::path& path, bool listing = false)
    {
        if (!fails(what, path, listing))
            return;
        if (mode_ == Mode::Crash)
            ::_exit(CrashExitCode);
        throw injected(what, path);
    }

    int failAt_;
    Mode mode_;
    int errorCode_ = EIO;
    Counted counted_ = Counted::Operations;
    std::mutex mutex_;
    int count_ = 0;
    bool failed_ = false;
    std::string last_;
    std::string failedOperation_;
};

}  // namespace vaultix::support
