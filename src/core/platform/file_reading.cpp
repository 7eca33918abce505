/*
 * Opens regular files, checks them against a size limit and reads them by position, and makes the
 * error texts the platform code shares. A ReadOnlyFile owns its descriptor or handle from
 * construction to destruction; readAt repeats partial reads until the request is filled or the
 * file ends. readWholeFileInto builds on both, reading until a short read shows the end, and
 * readWholeFile wraps it with a fresh buffer. Failures are thrown as IoError, made from errno or
 * the last error before a clean-up call can change them.
 */
#include "core/platform/file_reading.h"

#include "core/platform/file_facts.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vaultix {

IoError ioErrorFromErrno(const std::string& what, const std::filesystem::path& path)
{
    // errno is copied before the strings are built, since that work may change it. A caller must
    // come here straight from the failed call; an errno of 0 is reported as EIO.
    const int code = errno;
    const std::string reason = std::strerror(code ? code : EIO);
    return IoError(what + " " + utf8Of(path) + ": " + reason, reason);
}

namespace {

IoError tooLong(const std::filesystem::path& path, std::uint64_t size, std::uint64_t limit)
{
    return IoError("Cannot read " + utf8Of(path) + ": it is " + std::to_string(size) +
                   " bytes long, more than such a file can be (" + std::to_string(limit) + ")");
}

}  // namespace

#ifdef _WIN32
IoError lastErrorText(const std::string& what, const std::filesystem::path& path)
{
    // The system's own words, in UTF-8 as every message of the program.
    const DWORD code = ::GetLastError();
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the argument is the address of the pointer, hence the cast, and the
    // buffer goes back with LocalFree. IGNORE_INSERTS leaves placeholders such as %1 alone, there
    // being no arguments for them.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    if (buffer)
        ::LocalFree(buffer);
    // "Access is denied." and its line break become "Access is denied", fit to end a longer
    // message.
    while (!text.empty() && std::wstring_view(L"\r\n .").find(text.back()) != std::wstring_view::npos)
        text.pop_back();
    std::string reason = text.empty() ? "system error " + std::to_string(code) : utf8Of(std::filesystem::path(text));
    return IoError(what + " " + utf8Of(path) + ": " + reason, reason);
}
#endif

#ifndef _WIN32

ReadOnlyFile::ReadOnlyFile(std::filesystem::path path, std::uint64_t limit, Links links) : path_(std::move(path))
{
    // Opened without waiting, so that a pipe put where a file belongs is
    // refused instead of blocking the program.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refused ? O_NOFOLLOW : 0));
    if (fd_ < 0)
        throw ioErrorFromErrno("Cannot open", path_);
    // An exception in a constructor means the destructor never runs, so the descriptor is closed
    // here. The error is built before the call, while errno is still the failed call's.
    const auto fail = [&](IoError error) {
        ::close(fd_);
        throw std::move(error);
    };
    // Asked of the descriptor and not of the path, so that the type and size are those of the file
    // that was opened.
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        fail(ioErrorFromErrno("Cannot read", path_));
    if (!S_ISREG(info.st_mode))
        fail(IoError("Cannot read " + utf8Of(path_) + ": not a regular file"));
    size_ = static_cast<std::uint64_t>(info.st_size);
    if (size_ > limit)
        fail(tooLong(path_, size_, limit));
}

ReadOnlyFile::~ReadOnlyFile()
{
    ::close(fd_);
}

void ReadOnlyFile::releaseCachedBytes() const
{
#ifdef POSIX_FADV_DONTNEED
    (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
#endif
}

std::size_t ReadOnlyFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const
{
    std::size_t filled = 0;
    while (filled < count) {
        // pread leaves the descriptor's position alone, so the calls do not depend on each other.
        // Asking for 100 bytes at 950 of a 1000-byte file gets 50, then 0, and 50 is returned.
        const ssize_t n = ::pread(fd_, into + filled, count - filled, static_cast<off_t>(offset + filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ioErrorFromErrno("Cannot read", path_);
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    return filled;
}

#else

ReadOnlyFile::ReadOnlyFile(std::filesystem::path path, std::uint64_t limit, Links links) : path_(std::move(path))
{
    const DWORD refusing = links == Links::Refused ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
    HANDLE file = ::CreateFileW(systemPath(path_).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | refusing, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw lastErrorText("Cannot open", path_);
    handle_ = file;
    const auto fail = [&](IoError error) {
        ::CloseHandle(file);
        throw std::move(error);
    };
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        fail(lastErrorText("Cannot read", path_));
    const DWORD notFile = FILE_ATTRIBUTE_DIRECTORY | (refusing ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    if ((info.dwFileAttributes & notFile) || ::GetFileType(file) != FILE_TYPE_DISK)
        fail(IoError("Cannot read " + utf8Of(path_) + ": not a regular file"));
    size_ = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (size_ > limit)
        fail(tooLong(path_, size_, limit));
}

ReadOnlyFile::~ReadOnlyFile()
{
    ::CloseHandle(static_cast<HANDLE>(handle_));
}

void ReadOnlyFile::releaseCachedBytes() const
{
    // Windows takes no such hint for a file.
}

std::size_t ReadOnlyFile::readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const
{
    std::size_t filled = 0;
    while (filled < count) {
        // A position given with the read leaves the handle's own alone.
        OVERLAPPED at{};
        const std::uint64_t position = offset + filled;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // ReadFile takes a 32-bit count, so a request of 3 GiB goes out as three of 1 GiB.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(count - filled, 1u << 30));
        DWORD done = 0;
        if (!::ReadFile(static_cast<HANDLE>(handle_), into + filled, chunk, &done, &at)) {
            // Reading at or past the end fails with this code when a position is given; that is
            // the normal end, not an error.
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            throw lastErrorText("Cannot read", path_);
        }
        if (done == 0)
            break;
        filled += done;
    }
    return filled;
}

#endif

void readWholeFileInto(const std::filesystem::path& path, Bytes& bytes, std::uint64_t limit)
{
    const ReadOnlyFile file(path, limit);
    // Read straight into the result; a file that grows meanwhile is read to
    // its new end, up to the limit. What the buffer held is not kept, nor
    // copied should it need more memory.
    bytes.clear();
    // The extra byte lets one round prove the end: 10 bytes fill a buffer of 11 only in part. It
    // also lets a file that has outgrown the limit show itself, as one byte too many.
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), limit)) + 1);
    std::size_t filled = 0;
    for (;;) {
        const std::size_t n = file.readAt(filled, bytes.data() + filled, bytes.size() - filled);
        filled += n;
        if (filled > limit)
            throw tooLong(path, filled, limit);
        if (filled < bytes.size())
            break;
        // The buffer was filled, so there may be more: a file grown from 10 to 30 bytes is read
        // through buffers of 11, 22 and 44.
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(filled);
}

Bytes readWholeFile(const std::filesystem::path& path, std::uint64_t limit)
{
    Bytes bytes;
    readWholeFileInto(path, bytes, limit);
    return bytes;
}

}  // namespace vaultix
