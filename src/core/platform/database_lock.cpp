#include "core/platform/database_lock.h"

#include "core/platform/file_facts.h"
#include "core/platform/path_text.h"

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vaultix {

namespace fs = std::filesystem;

namespace {

// The definition file, whose name the lock cannot take from the records
// room above it: it is the one file every database has.
constexpr const char* kDefinitionFile = "control.ged";

#ifdef _WIN32
using Handle = HANDLE;
#else
using Handle = int;
#endif

enum class Taken { Yes, Busy, Missing };

// What this process holds of one database folder.
struct Held {
    int count = 0;
    DatabaseLock::Use use = DatabaseLock::Use::Writing;
    std::vector<Handle> handles;  // none when the folder had no control.ged
    fs::path folder;
    std::optional<FileIdentity> identity;
};

std::mutex registryMutex;
std::map<fs::path::string_type, Held>& registry()
{
    static std::map<fs::path::string_type, Held> held;
    return held;
}

fs::path absoluteOf(const fs::path& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

using Key = fs::path::string_type;

Key keyOf(const fs::path& folder)
{
    fs::path key = absoluteOf(folder);
    if (!key.has_filename())
        key = key.parent_path();  // a trailing separator names the same folder
    return key.native();
}

// Whether `path` (absolute, normal) lies inside the folder of `key`.
bool inside(const Key& path, const Key& key)
{
    return path.size() > key.size() && path.compare(0, key.size(), key) == 0 &&
           (path[key.size()] == '/' || path[key.size()] == '\\');
}

#ifndef _WIN32

void release(Handle fd)
{
    ::close(fd);
}

// Locks `file` without waiting. The lock belongs to the open file
// description, so that closing another handle of the same file never
// drops it, and it needs the file opened for reading only.
Taken take(const fs::path& file, DatabaseLock::Use use, Handle& out)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return Taken::Missing;
            throw ioErrorFromErrno("Cannot open", file);
        }
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            throw IoError("Cannot lock " + utf8Of(file) + ": not a regular file");
        }
        if (::flock(fd, (use == DatabaseLock::Use::Writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EWOULDBLOCK || code == EAGAIN)
                return Taken::Busy;
            errno = code;
            throw ioErrorFromErrno("Cannot lock", file);
        }
        // The file may have been replaced between opening and locking: the
        // lock must be on the file that has the name now.
        struct stat named {};
        if (::stat(file.c_str(), &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            out = fd;
            return Taken::Yes;
        }
        ::close(fd);
    }
    return Taken::Busy;
}

#else

void release(Handle file)
{
    ::CloseHandle(file);
}

// Far past any real definition file, where no reader ever looks.
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;

// Locks the range of `file` without waiting. The lock belongs to the
// handle: another handle of the same file, in this process or another,
// cannot take it. Every use of the file is shared, deleting and renaming
// included, so that holding the lock never stands in the way of a job that
// replaces control.ged.
Taken take(const fs::path& file, DatabaseLock::Use use, Handle& out)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        HANDLE handle = ::CreateFileW(systemPath(file).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
                return Taken::Missing;
            if (code == ERROR_SHARING_VIOLATION)
                return Taken::Busy;
            throw lastErrorText("Cannot open", file);
        }
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(kLockOffset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(kLockOffset >> 32);
        const DWORD kind = use == DatabaseLock::Use::Writing ? LOCKFILE_EXCLUSIVE_LOCK : 0;
        if (!::LockFileEx(handle, kind | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            const DWORD code = ::GetLastError();
            ::CloseHandle(handle);
            if (code == ERROR_LOCK_VIOLATION || code == ERROR_SHARING_VIOLATION || code == ERROR_IO_PENDING)
                return Taken::Busy;
            ::SetLastError(code);
            throw lastErrorText("Cannot lock", file);
        }
        // The file may have been replaced between opening and locking: the
        // lock must be on the file that has the name now.
        BY_HANDLE_FILE_INFORMATION info{};
        const auto named = identityOf(file, Follow::NoLinks);
        if (::GetFileInformationByHandle(handle, &info) && named &&
            *named == FileIdentity{info.dwVolumeSerialNumber,
                                   (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow}) {
            out = handle;
            return Taken::Yes;
        }
        ::CloseHandle(handle);
    }
    return Taken::Busy;
}

#endif

}  // namespace

namespace {

// The database as the user calls it: its folder's name.
std::string databaseName(const fs::path& databaseFolder)
{
    return utf8Of(databaseFolder.has_filename() ? databaseFolder.filename() : databaseFolder.parent_path().filename());
}

}  // namespace

std::string databaseBusyText(const fs::path& databaseFolder)
{
    return "The database " + databaseName(databaseFolder) +
           " is in use by another program\nNothing was done: try again when it has finished";
}

std::string databaseWaitText(const fs::path& databaseFolder)
{
    return "The database " + databaseName(databaseFolder) + " is in use by another program: waiting for it to finish";
}

DatabaseLock::DatabaseLock(const fs::path& databaseFolder, Use use, std::chrono::milliseconds patience,
                           const std::function<void()>& waiting)
    : folder_(databaseFolder)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool told = false;
    while (!tryTake(use)) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw DatabaseBusy(databaseBusyText(databaseFolder));
        if (!told && waiting)
            waiting();
        told = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool DatabaseLock::tryTake(Use use)
{
    const Key key = keyOf(folder_);
    const std::lock_guard guard(registryMutex);
    auto found = registry().find(key);
    if (found != registry().end()) {
        // A check inside a job that writes shares the job's lock; a job
        // that writes is never begun inside a check of the same process.
        if (use == Use::Writing && found->second.use == Use::Reading)
            throw std::logic_error("a job that writes " + utf8Of(folder_) + " was begun inside a check of it");
        ++found->second.count;
        key_ = key;
        return true;
    }
    Held held{1, use, {}, absoluteOf(folder_), identityOf(folder_, Follow::Links)};
    Handle handle{};
    switch (take(folder_ / kDefinitionFile, use, handle)) {
    case Taken::Busy:
        return false;
    case Taken::Missing:
        break;  // nothing to hold but the folder's identity
    case Taken::Yes:
        held.handles.push_back(handle);
        break;
    }
    registry()[key] = std::move(held);
    key_ = key;
    return true;
}

DatabaseLock::~DatabaseLock()
{
    if (key_.empty())
        return;
    const std::lock_guard guard(registryMutex);
    auto found = registry().find(key_);
    if (found == registry().end() || --found->second.count > 0)
        return;
    for (Handle handle : found->second.handles)
        release(handle);
    registry().erase(found);
}

void DatabaseLock::checkFolderOf(const fs::path& path)
{
    const Key absolute = absoluteOf(path).native();
    const std::lock_guard guard(registryMutex);
    for (const auto& [key, held] : registry()) {
        // A folder that was not there when it was locked has no identity
        // to keep.
        if (!held.identity || !inside(absolute, key))
            continue;
        if (identityOf(held.folder, Follow::Links) != held.identity)
            throw FolderReplaced("The database folder " + utf8Of(held.folder) +
                                 " was moved or replaced while the job ran: the job stopped before changing " +
                                 utf8Of(path));
    }
}

void DatabaseLock::carryOver(const fs::path& target, const fs::path& replacement)
{
    if (target.filename() != kDefinitionFile)
        return;
    const std::lock_guard guard(registryMutex);
    auto found = registry().find(keyOf(target.parent_path()));
    if (found == registry().end() || found->second.handles.empty())
        return;
    Handle handle{};
    if (take(replacement, found->second.use, handle) != Taken::Yes)
        throw DatabaseBusy(databaseBusyText(target.parent_path()));
    found->second.handles.push_back(handle);
}

void DatabaseLock::releaseReplaced([[maybe_unused]] const fs::path& target)
{
#ifdef _WIN32
    if (target.filename() != kDefinitionFile)
        return;
    const std::lock_guard guard(registryMutex);
    auto found = registry().find(keyOf(target.parent_path()));
    if (found == registry().end() || found->second.handles.size() < 2)
        return;
    std::vector<Handle>& handles = found->second.handles;
    for (auto handle = handles.begin(); handle + 1 != handles.end(); ++handle)
        release(*handle);
    handles.erase(handles.begin(), handles.end() - 1);
#endif
}

}  // namespace vaultix
