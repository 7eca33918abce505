/*
 * Reads and writes files by path through free functions that hold no state between calls. On POSIX
 * the two writers differ in how they open the file and share writeSyncClose for the rest; on
 * Windows they go through streams, and syncFolder does nothing. Unlike RealFileSystem, the
 * openings here follow links.
 */
#include "platform/file_writing.h"

#include "platform/io_error.h"

#include <cerrno>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vaultix {

Bytes readAt(const std::filesystem::path& path, std::int64_t offset, std::size_t size)
{
    // Cleared first, since a stream need not set errno and an older code would otherwise end up in
    // the message.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ioErrorFromErrno("Cannot open", path);
    Bytes bytes(size);
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A failed seek is caught here too: the read then takes nothing and gcount is 0.
    if (static_cast<std::size_t>(in.gcount()) != size)
        throw IoError("Read beyond end of file " + path.string());
    return bytes;
}

#ifndef _WIN32

namespace {

// Writes all the bytes at `offset`, makes them reach the disk and closes
// the file, which is closed whatever fails.
void writeSyncClose(int fd, const std::filesystem::path& path, const Bytes& bytes, std::int64_t offset)
{
    const auto fail = [&](const char* what) {
        // Built before close, which may change errno.
        const IoError error = ioErrorFromErrno(what, path);
        ::close(fd);
        return error;
    };
    std::size_t written = 0;
    // A short write continues where it stopped: if 3 of 8 bytes at offset 20 are taken, 5 follow
    // at 23.
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(offset + static_cast<std::int64_t>(written)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fail("Cannot write");
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        throw fail("Cannot write");
    // fail would close the descriptor twice, so this error is thrown directly.
    if (::close(fd) != 0)
        throw ioErrorFromErrno("Cannot close", path);
}

}  // namespace

void writeFileDurably(const std::filesystem::path& path, const Bytes& bytes)
{
    // An existing file is emptied but keeps its permissions; 0644, less the umask, applies to a
    // new one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw ioErrorFromErrno("Cannot create", path);
    writeSyncClose(fd, path, bytes, 0);
}

void writeAtDurably(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes)
{
    // Without O_CREAT a missing file is an error, and without O_TRUNC the bytes outside the range
    // stay.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw ioErrorFromErrno("Cannot open", path);
    writeSyncClose(fd, path, bytes, offset);
}

void syncFolder(const std::filesystem::path& folder) noexcept
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#else

void writeFileDurably(const std::filesystem::path& path, const Bytes& bytes)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw ioErrorFromErrno("Cannot create", path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // A failed write leaves the stream in error, so one test after the flush covers both.
    if (!out)
        throw ioErrorFromErrno("Cannot write", path);
}

void writeAtDurably(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes)
{
    errno = 0;
    // Opening for reading as well keeps the contents; out alone would truncate the file.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!file)
        throw ioErrorFromErrno("Cannot open", path);
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    if (!file)
        throw ioErrorFromErrno("Cannot write", path);
}

void syncFolder(const std::filesystem::path&) noexcept {}

#endif

}  // namespace vaultix
