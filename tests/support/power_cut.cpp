/*
 * Records the changes a job makes to the disk, then rebuilds what a power cut could leave of them.
 * Each logged change goes through the same three steps: it is counted, done for real, and added to
 * the log, so a change that throws is never logged. PowerCut takes that log and first finds which
 * changes a later sync covers. Its make then copies the folder as it was before the job and does
 * the surviving changes again in log order.
 */
#include "power_cut.h"

#include "core/platform/io_error.h"

#include <algorithm>
#include <fstream>

namespace vaultix::support {

namespace fs = std::filesystem;
using Kind = LoggingFileSystem::Operation::Kind;

// Called before the real change, so a stopped one leaves no trace on the disk. With stopAt_ 3, two
// operations are done and the third and all later ones throw.
void LoggingFileSystem::next(const fs::path& path)
{
    const std::lock_guard guard(mutex_);
    if (++count_ < stopAt_)
        return;
    stopped_ = true;
    throw IoError("stopped before changing " + path.string());
}

// The mutex is taken anew here and is not held during the change itself. With several threads, the
// log therefore has the changes in the order they got here, not the order they were counted.
void LoggingFileSystem::add(Operation operation)
{
    const std::lock_guard guard(mutex_);
    log_.push_back(std::move(operation));
}

void LoggingFileSystem::createFile(const fs::path& path, const Bytes& bytes)
{
    next(path);
    RealFileSystem::createFile(path, bytes);
    add({Kind::Create, path, {}, bytes});
}

void LoggingFileSystem::createFileUnsynced(const fs::path& path, const Bytes& bytes)
{
    next(path);
    RealFileSystem::createFileUnsynced(path, bytes);
    add({Kind::CreateUnsynced, path, {}, bytes});
}

void LoggingFileSystem::syncFiles(const std::vector<fs::path>& paths)
{
    // Each file counts as an operation of its own, so a stop can fall between two files of one
    // call, with the first synced and the second not.
    for (const fs::path& path : paths) {
        next(path);
        RealFileSystem::syncFiles({path});
        add({Kind::SyncFile, path});
    }
}

void LoggingFileSystem::writeAt(const fs::path& path, std::int64_t offset, const Bytes& bytes)
{
    next(path);
    RealFileSystem::writeAt(path, offset, bytes);
    add({Kind::WriteAt, path, {}, bytes, offset});
}

void LoggingFileSystem::rename(const fs::path& from, const fs::path& to)
{
    next(from);
    RealFileSystem::rename(from, to);
    add({Kind::Rename, from, to});
}

void LoggingFileSystem::replace(const fs::path& from, const fs::path& to)
{
    next(from);
    RealFileSystem::replace(from, to);
    add({Kind::Replace, from, to});
}

void LoggingFileSystem::remove(const fs::path& path)
{
    next(path);
    // Looked up beforehand, as afterwards it can't be told whether there was anything to remove.
    // Removing nothing counts towards the stop but is not logged, since it changes no folder.
    const bool there = exists(path);
    RealFileSystem::remove(path);
    if (there)
        add({Kind::Remove, path});
}

void LoggingFileSystem::createFolder(const fs::path& path)
{
    next(path);
    RealFileSystem::createFolder(path);
    add({Kind::CreateFolder, path});
}

bool LoggingFileSystem::removeEmptyFolder(const fs::path& path)
{
    next(path);
    const bool removed = RealFileSystem::removeEmptyFolder(path);
    if (removed)
        add({Kind::RemoveFolder, path});
    return removed;
}

void LoggingFileSystem::syncFolder(const fs::path& path)
{
    next(path);
    RealFileSystem::syncFolder(path);
    add({Kind::SyncFolder, path});
}

void LoggingFileSystem::setModificationTime(const fs::path& path, std::chrono::system_clock::time_point time)
{
    next(path);
    RealFileSystem::setModificationTime(path, time);
    Operation operation{Kind::SetTime, path};
    operation.time = time;
    add(std::move(operation));
}

void LoggingFileSystem::limitToOwner(const fs::path& path)
{
    next(path);
    RealFileSystem::limitToOwner(path);
    add({Kind::LimitAccess, path});
}

namespace {

// Works on the text of the path alone, so it also serves paths that no longer exist; "a/./b" and
// "a/b" become equal.
fs::path normal(const fs::path& path)
{
    return path.lexically_normal();
}

// The folders whose entries an operation changes.
std::vector<fs::path> foldersChanged(const LoggingFileSystem::Operation& op)
{
    switch (op.kind) {
    case Kind::Create:
    case Kind::CreateUnsynced:
    case Kind::Remove:
    case Kind::CreateFolder:
    case Kind::RemoveFolder:
        return {normal(op.path.parent_path())};
    // A rename inside one folder gives that folder twice, which does no harm: both entries get the
    // same answer later.
    case Kind::Rename:
    case Kind::Replace:
        return {normal(op.path.parent_path()), normal(op.to.parent_path())};
    default:
        // Written and synced at once, or a sync itself; or a file's time or
        // access, which live with the file and not in its folder's entries
        // (and whose loss would lose no byte): kept as the file is.
        return {};
    }
}

// Without `create` the file must exist and keeps its other bytes; with it, trunc makes the file or
// empties it.
void writeBytes(const fs::path& path, const Bytes& bytes, std::int64_t offset, bool create)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out | (create ? std::ios::trunc : std::ios::openmode{}));
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

PowerCut::PowerCut(std::vector<LoggingFileSystem::Operation> log) : log_(std::move(log)), survival_(log_.size())
{
    // Looks only past place i, as a sync covers what came before it. `path` must be normal
    // already; only the logged path is made so here.
    const auto syncedAfter = [&](std::size_t i, Kind kind, const fs::path& path) {
        return std::any_of(log_.begin() + static_cast<std::ptrdiff_t>(i) + 1, log_.end(), [&](const auto& later) {
            return later.kind == kind && normal(later.path) == path;
        });
    };
    for (std::size_t i = 0; i < log_.size(); ++i) {
        Survival& survival = survival_[i];
        for (const fs::path& folder : foldersChanged(log_[i])) {
            if (syncedAfter(i, Kind::SyncFolder, folder))
                continue;
            // A folder's place in unsyncedFolders_ is also its bit in the state number, so each
            // folder is entered once.
            auto known = std::find(unsyncedFolders_.begin(), unsyncedFolders_.end(), folder);
            if (known == unsyncedFolders_.end())
                known = unsyncedFolders_.insert(unsyncedFolders_.end(), folder);
            survival.folders.push_back(static_cast<std::size_t>(known - unsyncedFolders_.begin()));
        }
        survival.durable = survival.folders.empty();
        if (!survival.durable)
            unsynced_.push_back(i);
        // Only a CreateUnsynced can lose its bytes; other kinds keep the default of true.
        if (log_[i].kind == Kind::CreateUnsynced)
            survival.bytesSynced = syncedAfter(i, Kind::SyncFile, normal(log_[i].path));
    }
}

void PowerCut::make(int state, const fs::path& baseline, const fs::path& root, const fs::path& into) const
{
    // No overwriting is asked for, so the copy throws if `into` already holds one of the files.
    fs::copy(baseline, into, fs::copy_options::recursive);
    // Moves a logged path from `root` to `into`: with root /w/db, /w/db/a/b.dat becomes a/b.dat
    // under `into`.
    const auto at = [&](const fs::path& path) { return into / normal(path).lexically_relative(normal(root)); };
    // A folder's changes reach the disk in their order: once one of them
    // is lost, so is every later one (a rename only with both folders).
    std::vector<bool> broken(unsyncedFolders_.size(), false);
    // With two unsynced folders, states 0 to 3 are the choices over them: state 1 keeps only
    // folder 0's changes, state 3 keeps both. State 4 loses only the change at unsynced_[0], state
    // 5 the one at unsynced_[1].
    const int folderStates = 1 << unsyncedFolders_.size();
    const std::size_t lostAlone = state >= folderStates ? unsynced_[static_cast<std::size_t>(state - folderStates)]
                                                        : log_.size();
    for (std::size_t i = 0; i < log_.size(); ++i) {
        const Survival& survival = survival_[i];
        // A durable operation has no folders listed, so all_of is true for it and it survives in
        // every state.
        const bool survives =
            state >= folderStates
                ? i != lostAlone
                : std::all_of(survival.folders.begin(), survival.folders.end(),
                              [&](std::size_t folder) { return ((state >> folder) & 1) && !broken[folder]; });
        if (!survives) {
            // A rename lost for one folder's sake breaks the other too: if A is kept and B is not,
            // a rename from A to B is lost, and so is every later unsynced change in A.
            for (const std::size_t folder : survival.folders)
                broken[folder] = true;
            continue;
        }
        const auto& op = log_[i];
        const fs::path path = at(op.path);
        // What cannot be done again here went with an operation the disk
        // lost before it (the file's folder was never made, say).
        std::error_code ec;
        switch (op.kind) {
        case Kind::Create:
        case Kind::CreateUnsynced:
            // symlink_status does not follow links, so a link whose target is gone still counts as
            // being there.
            if (fs::is_directory(path.parent_path()) && !fs::exists(fs::symlink_status(path)))
                writeBytes(path, survival.bytesSynced ? op.bytes : Bytes{}, 0, true);
            break;
        case Kind::WriteAt:
            // A write is kept in every state, but where the file's creation was lost there is
            // nothing to write to.
            if (fs::is_regular_file(path))
                writeBytes(path, op.bytes, op.offset, false);
            break;
        case Kind::Rename:
        case Kind::Replace:
            // A rename never replaces: where its target is there, it was
            // only made after a change the disk lost.
            if (fs::exists(fs::symlink_status(path)) && fs::is_directory(at(op.to).parent_path()) &&
                (op.kind == Kind::Replace || !fs::exists(fs::symlink_status(at(op.to)))))
                fs::rename(path, at(op.to), ec);
            break;
        case Kind::Remove:
            fs::remove(path, ec);
            break;
        case Kind::CreateFolder:
            fs::create_directory(path, ec);
            break;
        case Kind::RemoveFolder:
            // Where the removal of a file inside was lost, the folder is not empty and stays.
            if (fs::is_directory(path) && fs::is_empty(path))
                fs::remove(path, ec);
            break;
        case Kind::SetTime:
        case Kind::LimitAccess:
            if (fs::exists(path)) {
                RealFileSystem again(false);
                op.kind == Kind::SetTime ? again.setModificationTime(path, op.time) : again.limitToOwner(path);
            }
            break;
        // Syncs change nothing here; they had their effect in the constructor, which used them to
        // settle what survives.
        case Kind::SyncFile:
        case Kind::SyncFolder:
            break;
        }
    }
}

}  // namespace vaultix::support
