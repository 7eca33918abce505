/*
 * Wraps another FileSystem and forwards to it, except where an operation exists to force data to
 * disk. Creating a file takes the unsynced route, and the two sync calls do nothing. The wrapper
 * keeps no state besides the reference, so results, failures and changes are those of the wrapped
 * object.
 */
#pragma once

#include "core/platform/file_system.h"

#include <filesystem>

namespace vaultix {

// The file system a job's throw-away files go through: every operation is
// the one it is handed (so that a test still sees and can fail each), only
// nothing waits for the disk. Files that are deleted again before the job
// ends need not survive a power cut.
class ScratchFileSystem : public FileSystem {
public:
    // Only a reference is kept: the wrapped file system must outlive this object.
    explicit ScratchFileSystem(FileSystem& files) : files_(files) {}

    // The limit is passed on, so the wrapped file system is the one to enforce it.
    Bytes readFile(const std::filesystem::path& path, std::uint64_t limit = NoSizeLimit) override
    {
        return files_.readFile(path, limit);
    }
    Bytes readAt(const std::filesystem::path& path, std::int64_t offset, std::size_t size) override
    {
        return files_.readAt(path, offset, size);
    }
    // Code written for durable files can run on this class unchanged: its createFile calls arrive
    // as createFileUnsynced, with the same path and bytes.
    void createFile(const std::filesystem::path& path, const Bytes& bytes) override
    {
        files_.createFileUnsynced(path, bytes);
    }
    void createFileUnsynced(const std::filesystem::path& path, const Bytes& bytes) override
    {
        files_.createFileUnsynced(path, bytes);
    }
    // Nothing is forwarded, so this cannot fail, and a wrapped file system that counts or fails
    // its syncs sees none from here.
    void syncFiles(const std::vector<std::filesystem::path>&) override {}
    void writeAt(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes) override
    {
        files_.writeAt(path, offset, bytes);
    }
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        files_.rename(from, to);
    }
    void replace(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        files_.replace(from, to);
    }
    void remove(const std::filesystem::path& path) override { files_.remove(path); }
    void createFolder(const std::filesystem::path& path) override { files_.createFolder(path); }
    bool removeEmptyFolder(const std::filesystem::path& path) override { return files_.removeEmptyFolder(path); }
    // Empty for the same reason as syncFiles: a folder entry that is soon removed need not be
    // forced to disk.
    void syncFolder(const std::filesystem::path&) override {}
    void setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) override
    {
        files_.setModificationTime(path, time);
    }
    void limitToOwner(const std::filesystem::path& path) override { files_.limitToOwner(path); }
    [[nodiscard]] std::vector<FolderEntry> listFolder(const std::filesystem::path& folder) override
    {
        return files_.listFolder(folder);
    }
    [[nodiscard]] EntryKind kind(const std::filesystem::path& path) const override { return files_.kind(path); }
    [[nodiscard]] bool isFolder(const std::filesystem::path& path) const override { return files_.isFolder(path); }
    [[nodiscard]] bool isRegularFile(const std::filesystem::path& path) const override
    {
        return files_.isRegularFile(path);
    }
    // An empty result is handed back as it came, so callers must still allow for a missing time.
    [[nodiscard]] std::optional<std::chrono::system_clock::time_point> modificationTime(
        const std::filesystem::path& path) const override
    {
        return files_.modificationTime(path);
    }
    [[nodiscard]] std::optional<FileIdentity> identity(const std::filesystem::path& path) const override
    {
        return files_.identity(path);
    }

private:
    // Not owned. The const queries can call through it because they need only const members of
    // FileSystem.
    FileSystem& files_;
};

}  // namespace vaultix
