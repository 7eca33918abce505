#include "platform/file_reading.h"

#include "platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#ifndef _WIN32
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

#ifndef _WIN32

Bytes readWholeFile(const std::filesystem::path& path, std::uint64_t limit)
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
    // its new end, up to the limit.
    Bytes bytes(static_cast<std::size_t>(std::min<std::uint64_t>(expected, limit)) + 1);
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
    return bytes;
}

#else

Bytes readWholeFile(const std::filesystem::path& path, std::uint64_t limit)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec)
        throw IoError("Cannot open " + path.string() + ": " + ec.message());
    if (!std::filesystem::is_regular_file(status))
        throw IoError("Cannot read " + path.string() + ": not a regular file");
    const auto expected = std::filesystem::file_size(path, ec);
    if (!ec && expected > limit)
        throw tooLong(path, expected, limit);

    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ioErrorFromErrno("Cannot open", path);
    Bytes bytes(static_cast<std::size_t>(ec ? 0 : expected) + 1);
    std::size_t filled = 0;
    for (;;) {
        in.read(reinterpret_cast<char*>(bytes.data() + filled), static_cast<std::streamsize>(bytes.size() - filled));
        filled += static_cast<std::size_t>(in.gcount());
        if (filled > limit)
            throw tooLong(path, filled, limit);
        if (!in || filled < bytes.size())
            break;
        bytes.resize(bytes.size() * 2);
    }
    if (in.bad())
        throw ioErrorFromErrno("Cannot read", path);
    bytes.resize(filled);
    return bytes;
}

#endif

}  // namespace vaultix
