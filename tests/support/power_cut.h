#pragma once

#include "core/platform/file_system.h"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <vector>

namespace vaultix::support {

// The real file system, keeping a log of every change it makes, up to a
// stop: the operation numbered `stopAt` and all after it fail without
// doing anything, so that the job ends there. From the log, the states the
// disk may hold after a power cut at the stop are made (PowerCut below).
class LoggingFileSystem : public RealFileSystem {
public:
    struct Operation {
        enum class Kind { Create, CreateUnsynced, SyncFile, WriteAt, Rename, Replace, Remove, CreateFolder,
                          RemoveFolder, SyncFolder, SetTime, LimitAccess };
        Operation(Kind k, std::filesystem::path p, std::filesystem::path t = {}, Bytes b = {}, std::int64_t at = 0)
            : kind(k), path(std::move(p)), to(std::move(t)), bytes(std::move(b)), offset(at)
        {
        }
        Kind kind;
        std::filesystem::path path;
        std::filesystem::path to;  // a rename's new name
        Bytes bytes;               // what a create or a write put there
        std::int64_t offset = 0;
        std::chrono::system_clock::time_point time{};  // what a SetTime gave
    };

    explicit LoggingFileSystem(int stopAt) : RealFileSystem(false), stopAt_(stopAt) {}

    [[nodiscard]] const std::vector<Operation>& log() const { return log_; }
    [[nodiscard]] bool stopped() const { return stopped_; }

    void createFile(const std::filesystem::path& path, const Bytes& bytes) override;
    void createFileUnsynced(const std::filesystem::path& path, const Bytes& bytes) override;
    void syncFiles(const std::vector<std::filesystem::path>& paths) override;
    void writeAt(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes) override;
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove(const std::filesystem::path& path) override;
    void createFolder(const std::filesystem::path& path) override;
    bool removeEmptyFolder(const std::filesystem::path& path) override;
    void syncFolder(const std::filesystem::path& path) override;
    void setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) override;
    void limitToOwner(const std::filesystem::path& path) override;

private:
    // Counts the operation; throws when it is at or past the stop.
    void next(const std::filesystem::path& path);
    void add(Operation operation);

    int stopAt_;
    int count_ = 0;
    bool stopped_ = false;
    std::mutex mutex_;
    std::vector<Operation> log_;
};

// What a power cut at the end of a log may leave: the disk keeps what was
// synced (a created file's bytes once synced; a name's creation, change or
// removal once its folder was synced after it, a rename only once both its
// folders were) and may have kept or lost each of the rest. A folder's
// changes reach the disk in their order, and each folder on its own: of
// each folder with changes not yet synced, either all of them reached the
// disk or none did, a rename only where both its folders' did (and once a
// change of a folder is lost, every later one is too); a created file
// whose bytes were never synced is there empty. So a log gives one state
// for each choice over those folders. And as a disk may also keep a
// folder's changes out of their order, the log gives a state besides for
// each change not synced: that one lost, every other kept.
class PowerCut {
public:
    PowerCut(std::vector<LoggingFileSystem::Operation> log);

    // How many states the disk may be in: two to the number of folders
    // with changes not synced, and one for each change not synced.
    [[nodiscard]] int states() const { return (1 << unsyncedFolders_.size()) + static_cast<int>(unsynced_.size()); }

    // Makes state `state` in `into`: a copy of `baseline` (the folder tree
    // the job began on, `root` in the log's paths) with the operations
    // that survive done again there.
    void make(int state, const std::filesystem::path& baseline, const std::filesystem::path& root,
              const std::filesystem::path& into) const;

private:
    struct Survival {
        bool durable = false;                         // synced: it survives whatever the state
        std::vector<std::size_t> folders;             // else: the unsynced folders it needs kept
        bool bytesSynced = true;                      // a create's bytes reached the disk
    };

    std::vector<LoggingFileSystem::Operation> log_;
    std::vector<Survival> survival_;
    std::vector<std::filesystem::path> unsyncedFolders_;
    std::vector<std::size_t> unsynced_;  // the operations not synced, by their place in the log
};

}  // namespace vaultix::support
