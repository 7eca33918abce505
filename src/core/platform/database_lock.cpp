#include "platform/database_lock.h"

#include <map>
#include <mutex>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vaultix {

namespace fs = std::filesystem;

namespace {

// Far past any real definition file, where no reader ever looks.
constexpr std::uint64_t kLockOffset = std::uint64_t{1} << 62;

#ifdef _WIN32
using Handle = HANDLE;
#else
using Handle = int;
#endif

enum class Taken { Yes, Busy, Missing };

struct Held {
    int count = 0;
    std::vector<Handle> handles;
};

std::mutex registryMutex;
std::map<std::string, Held>& registry()
{
    static std::map<std::string, Held> held;
    return held;
}

std::string keyOf(const fs::path& file)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal().string();
}

std::string busyText(const fs::path& file)
{
    return "The database " + file.parent_path().string() +
           " is in use by another program\nNothing was done: try again when it has finished";
}

#ifndef _WIN32

void release(Handle fd)
{
    ::close(fd);
}

// Locks the range of `file` without waiting. The lock is an open file
// description's own (not the process's), so that closing another handle
// of the same file never drops it.
Taken take(const fs::path& file, Handle& out)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool writable = true;
        int fd = ::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            // A read-only definition file or disk: a shared lock still keeps
            // out any program that would write.
            writable = false;
            fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        }
        if (fd < 0) {
            if (errno == ENOENT)
                return Taken::Missing;
            throw ioErrorFromErrno("Cannot open", file);
        }
        struct flock range {};
        range.l_type = writable ? F_WRLCK : F_RDLCK;
        range.l_whence = SEEK_SET;
        range.l_start = static_cast<off_t>(kLockOffset);
        range.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
            const int code = errno;
            ::close(fd);
            if (code == EAGAIN || code == EACCES)
                return Taken::Busy;
            errno = code;
            throw ioErrorFromErrno("Cannot lock", file);
        }
        // The file may have been replaced between opening and locking: the
        // lock must be on the file that has the name now.
        struct stat locked {}, named {};
        if (::fstat(fd, &locked) == 0 && ::stat(file.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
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

// The file's identity: its volume and its number there.
bool sameFile(HANDLE handle, const fs::path& file)
{
    HANDLE named = ::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool same = ::GetFileInformationByHandle(handle, &a) && ::GetFileInformationByHandle(named, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

// Locks the range of `file` without waiting. The lock belongs to the
// handle: another handle of the same file, in this process or another,
// cannot take it. Every use of the file is shared, deleting and renaming
// included, so that holding the lock never stands in the way of a job that
// replaces control.ged.
Taken take(const fs::path& file, Handle& out)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ,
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
        if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            const DWORD code = ::GetLastError();
            ::CloseHandle(handle);
            if (code == ERROR_LOCK_VIOLATION || code == ERROR_SHARING_VIOLATION || code == ERROR_IO_PENDING)
                return Taken::Busy;
            ::SetLastError(code);
            throw lastErrorText("Cannot lock", file);
        }
        // The file may have been replaced between opening and locking: the
        // lock must be on the file that has the name now.
        if (sameFile(handle, file)) {
            out = handle;
            return Taken::Yes;
        }
        ::CloseHandle(handle);
    }
    return Taken::Busy;
}

#endif

}  // namespace

DatabaseLock::DatabaseLock(const fs::path& databaseFolder)
{
    const fs::path file = databaseFolder / "control.ged";
    const std::string key = keyOf(file);
    const std::lock_guard guard(registryMutex);
    auto found = registry().find(key);
    if (found != registry().end()) {
        ++found->second.count;
        key_ = key;
        return;
    }
    Handle handle{};
    switch (take(file, handle)) {
    case Taken::Busy:
        throw DatabaseBusy(busyText(file));
    case Taken::Missing:
        return;  // nothing to hold
    case Taken::Yes:
        registry()[key] = Held{1, {handle}};
        key_ = key;
        return;
    }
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

void DatabaseLock::carryOver(const fs::path& target, const fs::path& replacement)
{
    const std::lock_guard guard(registryMutex);
    auto found = registry().find(keyOf(target));
    if (found == registry().end())
        return;
    Handle handle{};
    if (take(replacement, handle) != Taken::Yes)
        throw DatabaseBusy(busyText(target));
    found->second.handles.push_back(handle);
}

void DatabaseLock::releaseReplaced([[maybe_unused]] const fs::path& target)
{
#ifdef _WIN32
    const std::lock_guard guard(registryMutex);
    auto found = registry().find(keyOf(target));
    if (found == registry().end() || found->second.handles.size() < 2)
        return;
    std::vector<Handle>& handles = found->second.handles;
    for (auto handle = handles.begin(); handle + 1 != handles.end(); ++handle)
        release(*handle);
    handles.erase(handles.begin(), handles.end() - 1);
#endif
}

}  // namespace vaultix
