#include "platform/file_reading.h"

#include "platform/io_error.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace vaultix {

IoError ioErrorFromErrno(const std::string& what, const std::filesystem::path& path)
{
    const int code = errno;
    return IoError(what + " " + path.string() + ": " + std::strerror(code ? code : EIO));
}

Bytes readWholeFile(const std::filesystem::path& path)
{
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ioErrorFromErrno("Cannot open", path);

    Bytes bytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec)
        bytes.reserve(static_cast<std::size_t>(size));

    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(buffer);
        bytes.insert(bytes.end(), first, first + in.gcount());
    }
    if (in.bad())
        throw ioErrorFromErrno("Cannot read", path);
    return bytes;
}

}  // namespace vaultix
