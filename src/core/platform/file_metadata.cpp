/*
 * Writes a file's modification time and narrows its permissions to the owner, each in a POSIX and
 * a Windows form. The functions keep no state and turn a failed system call into an IoError that
 * names the path; on Windows limitAccessToOwner does nothing.
 */
#include "core/platform/file_metadata.h"

#include "core/platform/file_facts.h"
#include "core/platform/io_error.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace vaultix {

namespace fs = std::filesystem;

#ifndef _WIN32

void setFileTime(const fs::path& path, std::chrono::system_clock::time_point time)
{
    const auto sinceEpoch = time.time_since_epoch();
    // floor and not a plain cast, because tv_nsec must lie between 0 and 999999999 for times
    // before 1970 as well: -0.25 s becomes -1 s and 750000000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds.count());
    times[1].tv_nsec =
        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count());
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw ioErrorFromErrno("Cannot set the time of", path);
}

void limitAccessToOwner(const fs::path& path)
{
    struct stat info {};
    // chmod needs the type first: a folder gets 0700, since it cannot be entered without the
    // execute bit, a file 0600. If stat fails, chmod is not tried and errno is still stat's.
    if (::stat(path.c_str(), &info) != 0 ||
        ::chmod(path.c_str(), S_ISDIR(info.st_mode) ? S_IRWXU : S_IRUSR | S_IWUSR) != 0)
        throw ioErrorFromErrno("Cannot limit the access to", path);
}

#else

void setFileTime(const fs::path& path, std::chrono::system_clock::time_point time)
{
    // 100-nanosecond steps since 1601, the Unix epoch 11644473600 s later.
    using Steps = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // Example: 1.5 s after the epoch is 15000000 steps, written as 116444736015000000.
    const auto steps = static_cast<std::uint64_t>(std::chrono::duration_cast<Steps>(time.time_since_epoch()).count() +
                                                  std::int64_t{116444736000000000});
    FILETIME written{};
    written.dwLowDateTime = static_cast<DWORD>(steps & 0xFFFFFFFFu);
    written.dwHighDateTime = static_cast<DWORD>(steps >> 32);
    // A folder is opened only with the backup flag; a link is followed.
    HANDLE file = ::CreateFileW(systemPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw lastErrorText("Cannot open", path);
    if (!::SetFileTime(file, nullptr, nullptr, &written)) {
        // The error is taken before CloseHandle, which may change the last error.
        const IoError error = lastErrorText("Cannot set the time of", path);
        ::CloseHandle(file);
        throw error;
    }
    ::CloseHandle(file);
}

void limitAccessToOwner(const fs::path&)
{
}

#endif

}  // namespace vaultix
