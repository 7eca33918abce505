/*
 * Answers what a name in the file system is, how long, how old and which file it stands for,
 * asking the system afresh each time. On POSIX the look-ups go through statOf; on Windows most go
 * through opened, which reads a handle's facts and closes it again, while entryKind and nameOnDisk
 * ask by name. A failed look at a file becomes Missing, false or an empty optional, so a caller
 * cannot tell a missing file from one it may not look at. The Windows calls get their paths from
 * systemPath.
 */
#include "core/platform/file_facts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vaultix {

namespace fs = std::filesystem;

#ifndef _WIN32

namespace {

// `info` holds facts only when this returns true. lstat differs from stat only for the last part
// of the path: links among the folders before it are followed either way.
bool statOf(const fs::path& path, Follow follow, struct stat& info)
{
    return (follow == Follow::Links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) == 0;
}

}  // namespace

EntryKind entryKind(const fs::path& path)
{
    struct stat info {};
    if (!statOf(path, Follow::NoLinks, info))
        return EntryKind::Missing;
    // lstat reports the link's own mode, so a link to a folder stops here. A dangling link is a
    // Link too, while isRegularFile and isFolder are false for it.
    if (S_ISLNK(info.st_mode))
        return EntryKind::Link;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    return EntryKind::Other;
}

bool isRegularFile(const fs::path& path)
{
    struct stat info {};
    return statOf(path, Follow::Links, info) && S_ISREG(info.st_mode);
}

bool isFolder(const fs::path& path)
{
    struct stat info {};
    return statOf(path, Follow::Links, info) && S_ISDIR(info.st_mode);
}

std::optional<std::uint64_t> fileSize(const fs::path& path)
{
    struct stat info {};
    // A folder or device has an st_size too, but not one that is a content length, so only regular
    // files give a number. An empty file gives 0, not nothing.
    if (!statOf(path, Follow::Links, info) || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::chrono::system_clock::time_point> modificationTime(const fs::path& path)
{
    struct stat info {};
    if (!statOf(path, Follow::Links, info))
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(info.st_mtim.tv_nsec));
}

std::optional<FileIdentity> identityOf(const fs::path& path, Follow follow)
{
    struct stat info {};
    if (!statOf(path, follow, info))
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

fs::path systemPath(const fs::path& path)
{
    return path;
}

fs::path nameOnDisk(const fs::path& path)
{
    // A path ending in a separator has an empty last part: for "/a/b/" the parent "/a/b" gives
    // "b".
    return path.has_filename() ? path.filename() : path.parent_path().filename();
}

#else

namespace {

// Room for the calls that take plain paths at their longest: a folder's
// path leaves room for a file's 8.3 name in it.
constexpr std::size_t kPlainPathLimit = MAX_PATH - 12;

// What a name is, a link itself or what it leads to, through a handle
// that asks for no access: any file or folder can be opened so.
struct Opened {
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD type = FILE_TYPE_UNKNOWN;
};

std::optional<Opened> opened(const fs::path& path, Follow follow)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow == Follow::NoLinks ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE handle = ::CreateFileW(systemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    Opened result;
    // The outcome is kept until the handle is closed, so that neither a good nor a failed read
    // leaks it.
    const bool read = ::GetFileInformationByHandle(handle, &result.info);
    result.type = ::GetFileType(handle);
    ::CloseHandle(handle);
    if (!read)
        return std::nullopt;
    return result;
}

bool isPlainFile(const Opened& file)
{
    // Pipes and consoles lack the folder attribute as well; the handle's type tells them from
    // files on disk.
    return !(file.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && file.type == FILE_TYPE_DISK;
}

}  // namespace

EntryKind entryKind(const fs::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return EntryKind::Missing;
    // Asked before the folder bit, since a link to a folder carries both attributes.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return EntryKind::Other;
    return EntryKind::File;
}

bool isRegularFile(const fs::path& path)
{
    const auto file = opened(path, Follow::Links);
    return file && isPlainFile(*file);
}

bool isFolder(const fs::path& path)
{
    const auto file = opened(path, Follow::Links);
    return file && (file->info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::uint64_t> fileSize(const fs::path& path)
{
    const auto file = opened(path, Follow::Links);
    if (!file || !isPlainFile(*file))
        return std::nullopt;
    return (std::uint64_t{file->info.nFileSizeHigh} << 32) | file->info.nFileSizeLow;
}

std::optional<std::chrono::system_clock::time_point> modificationTime(const fs::path& path)
{
    const auto file = opened(path, Follow::Links);
    if (!file)
        return std::nullopt;
    // 100-nanosecond steps since 1601, the Unix epoch 11644473600 s later.
    const FILETIME& time = file->info.ftLastWriteTime;
    const std::uint64_t ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    // Example: 116444736010000000 ticks less the offset leave 10000000 steps, one second after the
    // epoch.
    const auto sinceEpoch = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>(
        static_cast<std::int64_t>(ticks) - std::int64_t{116444736000000000});
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

std::optional<FileIdentity> identityOf(const fs::path& path, Follow follow)
{
    const auto file = opened(path, follow);
    if (!file)
        return std::nullopt;
    return FileIdentity{file->info.dwVolumeSerialNumber,
                        (std::uint64_t{file->info.nFileIndexHigh} << 32) | file->info.nFileIndexLow};
}

fs::path nameOnDisk(const fs::path& path)
{
    // FindFirstFileExW fails on a name with a trailing separator, so that is dropped first.
    const fs::path named = path.has_filename() ? path : path.parent_path();
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileExW(systemPath(named).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return named.filename();
    ::FindClose(find);
    return fs::path(std::wstring(data.cFileName));
}

fs::path systemPath(const fs::path& path)
{
    static const std::wstring kLongPrefix = L"\\\\?\\";
    if (path.native().starts_with(kLongPrefix))
        return path;
    std::error_code ec;
    fs::path absolute = path.is_absolute() ? path : fs::absolute(path, ec);
    if (ec)
        return path;
    // The long form is taken as it is written: "." and ".." are resolved
    // here, and every separator is a backslash.
    absolute = absolute.lexically_normal().make_preferred();
    const std::wstring& text = absolute.native();
    // MAX_PATH is 260, so 247 characters pass unchanged and 248 take the prefix. Below the limit
    // the caller's own path is returned, a relative one staying relative.
    if (text.size() < kPlainPathLimit)
        return path;
    // A share loses its two leading separators: \\server\share\a becomes \\?\UNC\server\share\a.
    if (text.starts_with(L"\\\\"))
        return fs::path(kLongPrefix + L"UNC\\" + text.substr(2));
    return fs::path(kLongPrefix + text);
}

#endif

}  // namespace vaultix
