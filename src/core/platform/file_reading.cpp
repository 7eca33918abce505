#include "platform/file_reading.h"

#include "platform/io_error.h"
#include "platform/path_text.h"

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
    const int code = errno;
    return IoError(what + " " + path.string() + ": " + std::strerror(code ? code : EIO));
}

namespace {

IoError tooLong(const std::filesystem::path& path, std::uint64_t size, std::uint64_t limit)
{
    return IoError("Cannot read " + path.string() + ": it is " + std::to_string(size) +
                   " bytes long, more than such a file can be (" + std::to_string(limit) + ")");
}

}  // namespace

#ifdef _WIN32
IoError lastErrorText(const std::string& what, const std::filesystem::path& path)
{
    // The system's own words, in UTF-8 as every message of the program.
    const DWORD code = ::GetLastError();
    wchar_t* buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    if (buffer)
        ::LocalFree(buffer);
    while (!text.empty() && std::wstring_view(L"\r\n .").find(text.back()) != std::wstring_view::npos)
        text.pop_back();
    std::string reason = text.empty() ? "system error " + std::to_string(code) : utf8Of(std::filesystem::path(text));
    return IoError(what + " " + path.string() + ": " + reason);
}
#endif

#ifndef _WIN32

void readWholeFileInto(const std::filesystem::path& path, Bytes& bytes, std::uint64_t limit)
{
    // Opened without waiting, so that a pipe put where a file belongs is
    // refused instead of blocking the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw ioErrorFromErrno("Cannot open", path);
    const auto fail = [&](IoError error) {
        ::close(fd);
        throw std::move(error);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail(ioErrorFromErrno("Cannot read", path));
    if (!S_ISREG(info.st_mode))
        fail(IoError("Cannot read " + path.string() + ": not a regular file"));
    const auto expected = static_cast<std::uint64_t>(info.st_size);
    if (expected > limit)
        fail(tooLong(path, expected, limit));

    // Read straight into the result; a file that grows meanwhile is read to
    // its new end, up to the limit. What the buffer held is not kept, nor
    // copied should it need more memory.
    bytes.clear();
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(expected, limit)) + 1);
    std::size_t filled = 0;
    for (;;) {
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(ioErrorFromErrno("Cannot read", path));
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
        if (filled > limit)
            fail(tooLong(path, filled, limit));
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
    }
    ::close(fd);
    bytes.resize(filled);
}

#else

void readWholeFileInto(const std::filesystem::path& path, Bytes& bytes, std::uint64_t limit)
{
    // Shared for every use, deleting and renaming included, so that reading
    // never stands in the way of a job that replaces the file.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw lastErrorText("Cannot open", path);
    const auto fail = [&](IoError error) {
        ::CloseHandle(file);
        throw std::move(error);
    };
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        fail(lastErrorText("Cannot read", path));
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || ::GetFileType(file) != FILE_TYPE_DISK)
        fail(IoError("Cannot read " + path.string() + ": not a regular file"));
    const std::uint64_t expected = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (expected > limit)
        fail(tooLong(path, expected, limit));

    // Read straight into the result; a file that grows meanwhile is read to
    // its new end, up to the limit. What the buffer held is not kept, nor
    // copied should it need more memory.
    bytes.clear();
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(expected, limit)) + 1);
    std::size_t filled = 0;
    for (;;) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
        DWORD done = 0;
        if (!::ReadFile(file, bytes.data() + filled, chunk, &done, nullptr))
            fail(lastErrorText("Cannot read", path));
        if (done == 0)
            break;
        filled += done;
        if (filled > limit)
            fail(tooLong(path, filled, limit));
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
    }
    ::CloseHandle(file);
    bytes.resize(filled);
}

#endif

Bytes readWholeFile(const std::filesystem::path& path, std::uint64_t limit)
{
    Bytes bytes;
    readWholeFileInto(path, bytes, limit);
    return bytes;
}

}  // namespace vaultix
