/*
 * Carries out the program's work on files and folders: FileSystem's queries hand over to the
 * platform functions, and RealFileSystem makes the changes, in a POSIX and a Windows half. Each
 * operation that changes a file or a name first goes through DatabaseLock::checkFolderOf. New
 * bytes pass from createFile or writeAt to writeSyncClose, which owns the open file from then on.
 * `syncs_` decides whether bytes are forced to the disk; createFileUnsynced leaves the waiting to
 * a later syncFiles, and syncFolder settles changed names. replaceFile and ensureFolder are built
 * from these operations and take any FileSystem.
 */
#include "core/platform/file_system.h"

#include "core/platform/database_lock.h"
#include "core/platform/file_metadata.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vaultix {

namespace fs = std::filesystem;

namespace {

// Both folders of a rename are still the folders the job locked.
void checkFolders(const fs::path& from, const fs::path& to)
{
    DatabaseLock::checkFolderOf(from);
    DatabaseLock::checkFolderOf(to);
}

}  // namespace

EntryKind FileSystem::kind(const fs::path& path) const
{
    return entryKind(path);
}

bool FileSystem::isFolder(const fs::path& path) const
{
    return vaultix::isFolder(path);
}

bool FileSystem::isRegularFile(const fs::path& path) const
{
    return vaultix::isRegularFile(path);
}

std::optional<std::chrono::system_clock::time_point> FileSystem::modificationTime(const fs::path& path) const
{
    return vaultix::modificationTime(path);
}

std::optional<FileIdentity> FileSystem::identity(const fs::path& path) const
{
    return identityOf(path, Follow::NoLinks);
}

void FileSystem::releaseCachedBytes(const fs::path& path) const
{
    // Only a regular file is opened at all: a device is never touched.
    if (kind(path) != EntryKind::File)
        return;
    try {
        // The temporary object closes the file at the end of the statement. Links are refused
        // because the name may have become one since it was looked at.
        ReadOnlyFile(path, NoSizeLimit, ReadOnlyFile::Links::Refused).releaseCachedBytes();
    } catch (const IoError&) {
        // Gone or replaced meanwhile: nothing of it to let go of.
    }
}

Bytes RealFileSystem::readFile(const fs::path& path, std::uint64_t limit)
{
    return readWholeFile(path, limit);
}

void RealFileSystem::readFileInto(const fs::path& path, Bytes& bytes, std::uint64_t limit)
{
    readWholeFileInto(path, bytes, limit);
}

#ifndef _WIN32

void RealFileSystem::remove(const fs::path& path)
{
    DatabaseLock::checkFolderOf(path);
    std::error_code ec;
    // remove returns false without an error when nothing has the name, so deleting what is already
    // gone succeeds. An empty folder is deleted too; one with content fails.
    fs::remove(path, ec);  // a link goes, never what it points to
    if (ec)
        throw IoError("Cannot delete " + utf8Of(path) + ": " + ec.message(), ec.message());
}

void RealFileSystem::createFolder(const fs::path& path)
{
    DatabaseLock::checkFolderOf(path);
    std::error_code ec;
    // create_directory returns false without an error for a folder that exists already. Here that
    // counts as a failure, so success means that the folder is new.
    if (!fs::create_directory(path, ec) && !ec)
        throw IoError("Cannot create folder " + utf8Of(path) + ": it exists", "it exists");
    if (ec)
        throw IoError("Cannot create folder " + utf8Of(path) + ": " + ec.message(), ec.message());
}

bool RealFileSystem::removeEmptyFolder(const fs::path& path)
{
    DatabaseLock::checkFolderOf(path);
    std::error_code ec;
    // The link test comes first because is_empty follows links and would judge the target. A path
    // that is missing or cannot be read gives false, not an exception.
    if (fs::is_symlink(fs::symlink_status(path, ec)) || !fs::is_empty(path, ec) || ec)
        return false;
    return fs::remove(path, ec) && !ec;
}

#endif

#ifndef _WIN32

namespace {

EntryKind kindOfMode(mode_t mode)
{
    if (S_ISLNK(mode))
        return EntryKind::Link;
    if (S_ISREG(mode))
        return EntryKind::File;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    return EntryKind::Other;
}

}  // namespace

std::vector<FolderEntry> FileSystem::listFolder(const fs::path& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        throw ioErrorFromErrno("Cannot list", folder);
    std::vector<FolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on failure; only errno tells them apart. It is
        // cleared in each round because fstatat may have set it.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // What a name is, as the name itself says: a link is a link.
        struct stat info {};
        const EntryKind kind = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                                   ? kindOfMode(info.st_mode)
                                   : EntryKind::Missing;  // gone since it was listed
        entries.push_back({name, kind, name.starts_with('.')});
    }
    // Saved before closedir, which may change errno, and put back for ioErrorFromErrno to read.
    const int code = errno;
    ::closedir(dir);
    if (code != 0) {
        errno = code;
        throw ioErrorFromErrno("Cannot list", folder);
    }
    return entries;
}

namespace {

// How far writeSyncClose takes the bytes: Wait returns once fsync has reported them written, Start
// only begins the writing and promises nothing, None leaves it to the system.
enum class Sync { Wait, Start, None };

// Writes all the bytes at `offset`, makes them reach the disk (or, with
// Sync::Start, sets them on their way there) and closes the file, which is
// closed whatever fails.
void writeSyncClose(int fd, const fs::path& path, const Bytes& bytes, std::int64_t offset, Sync sync)
{
    const auto fail = [&](const char* what) {
        const IoError error = ioErrorFromErrno(what, path);
        ::close(fd);
        return error;
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        // pwrite may take only part of the bytes: with 1000 of 3000 written at offset 4096, the
        // next call writes 2000 at 5096. An empty `bytes` skips the loop, and the file is still
        // synced and closed.
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(offset + static_cast<std::int64_t>(written)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fail("Cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (sync == Sync::Wait && ::fsync(fd) != 0)
        throw fail("Cannot write");
#ifdef __linux__
    // The disk starts on these bytes while the program goes on; the fsync
    // of syncFiles then finds them written, or nearly.
    if (sync == Sync::Start)
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    // Some file systems report a failed write only at close. The descriptor is not closed a second
    // time, for its number may already belong to another file.
    if (::close(fd) != 0)
        throw ioErrorFromErrno("Cannot close", path);
}

Sync syncOf(bool syncs, Sync wanted)
{
    return syncs ? wanted : Sync::None;
}

}  // namespace

void RealFileSystem::createFile(const fs::path& path, const Bytes& bytes)
{
    DatabaseLock::checkFolderOf(path);
    // O_EXCL with O_CREAT never follows a link, not even a dangling one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw ioErrorFromErrno("Cannot create", path);
    writeSyncClose(fd, path, bytes, 0, syncOf(syncs_, Sync::Wait));
}

void RealFileSystem::createFileUnsynced(const fs::path& path, const Bytes& bytes)
{
    DatabaseLock::checkFolderOf(path);
    // The same exclusive creation as in createFile; only the wait for the disk is missing, so a
    // crash may lose the bytes until syncFiles has returned.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw ioErrorFromErrno("Cannot create", path);
    writeSyncClose(fd, path, bytes, 0, syncOf(syncs_, Sync::Start));
}

void RealFileSystem::syncFiles(const std::vector<fs::path>& paths)
{
    if (!syncs_)
        return;
    for (const fs::path& path : paths) {
        // A read-only descriptor is enough: fsync writes out the file's changed data whichever
        // descriptor wrote them. The first failure throws and leaves the later paths unsynced.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            throw ioErrorFromErrno("Cannot open", path);
        const int synced = ::fsync(fd);
        const int code = errno;
        ::close(fd);
        if (synced != 0) {
            errno = code;
            throw ioErrorFromErrno("Cannot write", path);
        }
    }
}

void RealFileSystem::writeAt(const fs::path& path, std::int64_t offset, const Bytes& bytes)
{
    DatabaseLock::checkFolderOf(path);
    // The file is neither created nor truncated: bytes around the written range stay, and writing
    // past the end lengthens it. O_NONBLOCK makes the open of a pipe nobody reads fail instead of
    // waiting.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw ioErrorFromErrno("Cannot open", path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw IoError("Cannot write " + utf8Of(path) + ": not a regular file");
    }
    writeSyncClose(fd, path, bytes, offset, syncOf(syncs_, Sync::Wait));
}

void RealFileSystem::rename(const fs::path& from, const fs::path& to)
{
    checkFolders(from, to);
    DatabaseLock::carryOver(to, from);
    errno = 0;
    // RENAME_NOREPLACE makes the check for an existing target and the rename one step in the
    // system; an existing target fails with EEXIST and is thrown below.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        throw ioErrorFromErrno("Cannot rename", from);
    // A file system without the no-replace rename: look first.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec)))
        throw IoError("Cannot rename " + utf8Of(from) + ": " + utf8Of(to) + " exists");
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw ioErrorFromErrno("Cannot rename", from);
}

void RealFileSystem::replace(const fs::path& from, const fs::path& to)
{
    checkFolders(from, to);
    DatabaseLock::carryOver(to, from);
    errno = 0;
    // rename swaps the target in one step: anyone opening `to` finds either the old file or the
    // new one. Both names must be on one file system.
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw ioErrorFromErrno("Cannot rename", from);
}

// A file's own fsync need not cover its name in the folder. Call this after creating, renaming or
// deleting entries in `path`, so that the change of names survives a crash.
void RealFileSystem::syncFolder(const fs::path& path)
{
    if (!syncs_)
        return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw ioErrorFromErrno("Cannot open", path);
    // Not every file system can sync a folder; those that cannot say so,
    // and there is nothing more to be done.
    const int synced = ::fsync(fd);
    const int code = errno;
    ::close(fd);
    if (synced != 0 && code != EINVAL && code != ENOTSUP) {
        errno = code;
        throw ioErrorFromErrno("Cannot write", path);
    }
}

#else

std::vector<FolderEntry> FileSystem::listFolder(const fs::path& folder)
{
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileExW((systemPath(folder) / L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    // Every folder lists "." at least: finding nothing at all is a failure.
    if (find == INVALID_HANDLE_VALUE)
        throw lastErrorText("Cannot list", folder);
    std::vector<FolderEntry> entries;
    do {
        const std::wstring name = data.cFileName;
        // `continue` in a do-while goes to the condition, so FindNextFileW still moves on.
        if (name == L"." || name == L"..")
            continue;
        const DWORD attributes = data.dwFileAttributes;
        EntryKind kind = EntryKind::File;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            kind = EntryKind::Link;
        else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            kind = EntryKind::Folder;
        else if (attributes & FILE_ATTRIBUTE_DEVICE)
            kind = EntryKind::Other;
        entries.push_back({fs::path(name), kind, (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0});
    } while (::FindNextFileW(find, &data));
    // FindNextFileW returns false at the end and on failure alike; this code separates the two and
    // must be read before FindClose.
    const DWORD code = ::GetLastError();
    ::FindClose(find);
    if (code != ERROR_NO_MORE_FILES) {
        ::SetLastError(code);
        throw lastErrorText("Cannot list", folder);
    }
    return entries;
}

namespace {

// A handle to an existing regular file, never through a link.
HANDLE openExisting(const fs::path& path, DWORD access)
{
    HANDLE file = ::CreateFileW(systemPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw lastErrorText("Cannot open", path);
    BY_HANDLE_FILE_INFORMATION info{};
    // With the reparse flag a link is opened as itself, so its attributes give it away here. The
    // caller owns the returned handle.
    if (!::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        ::CloseHandle(file);
        throw IoError("Cannot open " + utf8Of(path) + ": not a regular file");
    }
    return file;
}

void writeSyncClose(HANDLE file, const fs::path& path, const Bytes& bytes, std::int64_t offset, bool sync)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        OVERLAPPED at{};
        // The 64-bit position is split into two halves: 4294967301 becomes OffsetHigh 1 and Offset
        // 5. One write takes at most 1 GiB, since WriteFile counts in 32 bits.
        const auto position = static_cast<std::uint64_t>(offset) + written;
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD done = 0;
        if (!::WriteFile(file, bytes.data() + written, chunk, &done, &at)) {
            const IoError error = lastErrorText("Cannot write", path);
            ::CloseHandle(file);
            throw error;
        }
        written += done;
    }
    if (sync && !::FlushFileBuffers(file)) {
        const IoError error = lastErrorText("Cannot write", path);
        ::CloseHandle(file);
        throw error;
    }
    ::CloseHandle(file);
}

}  // namespace

void RealFileSystem::createFile(const fs::path& path, const Bytes& bytes)
{
    DatabaseLock::checkFolderOf(path);
    // CREATE_NEW fails if the name is taken, and the share mode 0 keeps others from opening the
    // file until it is written and closed.
    HANDLE file = ::CreateFileW(systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw lastErrorText("Cannot create", path);
    writeSyncClose(file, path, bytes, 0, syncs_);
}

void RealFileSystem::createFileUnsynced(const fs::path& path, const Bytes& bytes)
{
    DatabaseLock::checkFolderOf(path);
    HANDLE file = ::CreateFileW(systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw lastErrorText("Cannot create", path);
    writeSyncClose(file, path, bytes, 0, false);
}

void RealFileSystem::syncFiles(const std::vector<fs::path>& paths)
{
    if (!syncs_)
        return;
    for (const fs::path& path : paths) {
        // FlushFileBuffers needs a handle with write access, though nothing is written here.
        HANDLE file = openExisting(path, GENERIC_WRITE);
        if (!::FlushFileBuffers(file)) {
            const IoError error = lastErrorText("Cannot write", path);
            ::CloseHandle(file);
            throw error;
        }
        ::CloseHandle(file);
    }
}

void RealFileSystem::writeAt(const fs::path& path, std::int64_t offset, const Bytes& bytes)
{
    DatabaseLock::checkFolderOf(path);
    writeSyncClose(openExisting(path, GENERIC_WRITE), path, bytes, offset, syncs_);
}

void RealFileSystem::rename(const fs::path& from, const fs::path& to)
{
    checkFolders(from, to);
    DatabaseLock::carryOver(to, from);
    // Without MOVEFILE_REPLACE_EXISTING an existing `to` makes the move fail, the same no-replace
    // rule as in the POSIX rename.
    if (!::MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(), MOVEFILE_WRITE_THROUGH))
        throw lastErrorText("Cannot rename", from);
}

void RealFileSystem::replace(const fs::path& from, const fs::path& to)
{
    checkFolders(from, to);
    DatabaseLock::carryOver(to, from);
    DatabaseLock::releaseReplaced(to);
    if (!::MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw lastErrorText("Cannot rename", from);
}

void RealFileSystem::remove(const fs::path& path)
{
    DatabaseLock::checkFolderOf(path);
    const fs::path named = systemPath(path);
    const DWORD attributes = ::GetFileAttributesW(named.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;  // nothing of that name
    // A link to a folder is deleted as a folder is, never what it leads to.
    const bool folderLink = (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !folderLink)
        throw IoError("Cannot delete " + utf8Of(path) + ": it is a folder", "it is a folder");
    // A lambda because the deletion may be tried twice, the second time after the read-only mark
    // is cleared. A link to a folder takes RemoveDirectoryW, which removes the link alone.
    const auto deleted = [&] { return folderLink ? ::RemoveDirectoryW(named.c_str()) : ::DeleteFileW(named.c_str()); };
    if (deleted())
        return;
    // The program deletes only what is its own: a read-only mark on it
    // (a kept file copied back from a CD, say) does not keep it.
    if (::GetLastError() == ERROR_ACCESS_DENIED && (attributes & FILE_ATTRIBUTE_READONLY) &&
        ::SetFileAttributesW(named.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) && deleted())
        return;
    // Gone between the look and the deletion: the aim is reached, as when the name was missing at
    // the start.
    if (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND)
        return;
    throw lastErrorText("Cannot delete", path);
}

void RealFileSystem::createFolder(const fs::path& path)
{
    DatabaseLock::checkFolderOf(path);
    if (!::CreateDirectoryW(systemPath(path).c_str(), nullptr)) {
        if (::GetLastError() == ERROR_ALREADY_EXISTS)
            throw IoError("Cannot create folder " + utf8Of(path) + ": it exists", "it exists");
        throw lastErrorText("Cannot create folder", path);
    }
}

bool RealFileSystem::removeEmptyFolder(const fs::path& path)
{
    DatabaseLock::checkFolderOf(path);
    const fs::path named = systemPath(path);
    const DWORD attributes = ::GetFileAttributesW(named.c_str());
    // A link to a folder has the folder attribute as well, and RemoveDirectoryW would delete the
    // link, so it is turned away first.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    // Windows removes no folder that holds anything.
    return ::RemoveDirectoryW(named.c_str()) != 0;
}

// Windows has no call that syncs a folder's entries: NTFS journals them
// itself, and a rename made with MOVEFILE_WRITE_THROUGH has reached the
// disk when it returns.
void RealFileSystem::syncFolder(const fs::path&)
{
    (void)syncs_;
}

#endif

void RealFileSystem::setModificationTime(const fs::path& path, std::chrono::system_clock::time_point time)
{
    DatabaseLock::checkFolderOf(path);
    setFileTime(path, time);
}

void RealFileSystem::limitToOwner(const fs::path& path)
{
    DatabaseLock::checkFolderOf(path);
    limitAccessToOwner(path);
}

Bytes RealFileSystem::readAt(const fs::path& path, std::int64_t offset, std::size_t size)
{
    const ReadOnlyFile file(path, NoSizeLimit, ReadOnlyFile::Links::Refused);
    // The allocator leaves these bytes uninitialised, so a short read must not be returned: this
    // throws unless all `size` bytes were filled.
    Bytes bytes(size);
    if (file.readAt(static_cast<std::uint64_t>(offset), bytes.data(), size) != size)
        throw IoError("Read beyond end of file " + utf8Of(path));
    return bytes;
}

// Writes the new content under another name and then moves it over the target, so that a failed
// write or move leaves the target's old content in place. With RealFileSystem `temporary` must lie
// on the target's file system, or the move fails. Within the body `fs` before a dot is the
// parameter, not the namespace alias.
void replaceFile(FileSystem& fs, const fs::path& target, const Bytes& bytes, const fs::path& temporary)
{
    // createFile refuses a name that exists, so a leftover temporary file must go first.
    if (fs.exists(temporary))
        fs.remove(temporary);
    try {
        fs.createFile(temporary, bytes);
        fs.replace(temporary, target);
    } catch (const IoError&) {
        // What a failed write left of the temporary file goes with it.
        try {
            // A failure to clean up is swallowed, so that `throw;` below passes on the first
            // error, the one that explains what went wrong.
            fs.remove(temporary);
        } catch (const IoError&) {
        }
        throw;
    }
    // Outside the try: the target is already replaced, so a failure here leaves nothing to clean
    // up, but it still reaches the caller.
    fs.syncFolder(target.parent_path());
}

void ensureFolder(FileSystem& fs, const fs::path& path)
{
    switch (fs.kind(path)) {
    case EntryKind::Folder:
        return;
    case EntryKind::Missing:
        fs.createFolder(path);
        return;
    // A link to a folder ends here too, since kind does not follow links.
    default:
        throw IoError("Cannot create folder " + utf8Of(path) + ": something that is not a folder is in the way");
    }
}

}  // namespace vaultix
