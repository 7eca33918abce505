#pragma once

#include "core/platform/file_system.h"

#include <functional>
#include <mutex>
#include <utility>

namespace vaultix::support {

// The real file system, but the first operation of a chosen kind after it
// is armed first runs a pause the test gives, on the thread of the job that
// asked for it: a job held at a point of the test's choosing, for as long
// as the test looks at what the window does meanwhile.
class PausingFileSystem : public RealFileSystem {
public:
    enum class Operation {
        Look, Read, Create, Sync, Write, Rename, Replace, Delete, CreateFolder, RemoveFolder, SetTime, LimitAccess
    };

    // Nothing waits for the disk: the tests' files are thrown away.
    PausingFileSystem() : RealFileSystem(false) {}

    void pauseAt(Operation operation, std::function<void()> pause)
    {
        const std::lock_guard lock(mutex_);
        armed_ = operation;
        pause_ = std::move(pause);
    }
    [[nodiscard]] bool paused() const
    {
        const std::lock_guard lock(mutex_);
        return paused_;
    }

    Bytes readFile(const std::filesystem::path& path, std::uint64_t limit = NoSizeLimit) override
    {
        step(Operation::Read);
        return RealFileSystem::readFile(path, limit);
    }
    void readFileInto(const std::filesystem::path& path, Bytes& bytes, std::uint64_t limit = NoSizeLimit) override
    {
        step(Operation::Read);
        RealFileSystem::readFileInto(path, bytes, limit);
    }
    Bytes readAt(const std::filesystem::path& path, std::int64_t offset, std::size_t size) override
    {
        step(Operation::Read);
        return RealFileSystem::readAt(path, offset, size);
    }
    void createFile(const std::filesystem::path& path, const Bytes& bytes) override
    {
        step(Operation::Create);
        RealFileSystem::createFile(path, bytes);
    }
    void createFileUnsynced(const std::filesystem::path& path, const Bytes& bytes) override
    {
        step(Operation::Create);
        RealFileSystem::createFileUnsynced(path, bytes);
    }
    void syncFiles(const std::vector<std::filesystem::path>& paths) override
    {
        step(Operation::Sync);
        RealFileSystem::syncFiles(paths);
    }
    void writeAt(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes) override
    {
        step(Operation::Write);
        RealFileSystem::writeAt(path, offset, bytes);
    }
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        step(Operation::Rename);
        RealFileSystem::rename(from, to);
    }
    void replace(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        step(Operation::Replace);
        RealFileSystem::replace(from, to);
    }
    void remove(const std::filesystem::path& path) override
    {
        step(Operation::Delete);
        RealFileSystem::remove(path);
    }
    void createFolder(const std::filesystem::path& path) override
    {
        step(Operation::CreateFolder);
        RealFileSystem::createFolder(path);
    }
    bool removeEmptyFolder(const std::filesystem::path& path) override
    {
        step(Operation::RemoveFolder);
        return RealFileSystem::removeEmptyFolder(path);
    }
    void syncFolder(const std::filesystem::path& path) override
    {
        step(Operation::Sync);
        RealFileSystem::syncFolder(path);
    }
    void setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) override
    {
        step(Operation::SetTime);
        RealFileSystem::setModificationTime(path, time);
    }
    void limitToOwner(const std::filesystem::path& path) override
    {
        step(Operation::LimitAccess);
        RealFileSystem::limitToOwner(path);
    }
    [[nodiscard]] EntryKind kind(const std::filesystem::path& path) const override
    {
        step(Operation::Look);
        return RealFileSystem::kind(path);
    }

private:
    // A job may work on several threads: the pause runs once, on the first
    // that comes, and the others go on.
    void step(Operation operation) const
    {
        std::function<void()> pause;
        {
            const std::lock_guard lock(mutex_);
            if (!pause_ || operation != armed_)
                return;
            pause = std::exchange(pause_, nullptr);
            paused_ = true;
        }
        pause();
    }

    mutable std::mutex mutex_;
    mutable Operation armed_ = Operation::Look;
    mutable std::function<void()> pause_;
    mutable bool paused_ = false;
};

}  // namespace vaultix::support
