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

    // Read straight into the result; a file that grows meanwhile is read to
    // its new end.
    Bytes bytes;
    std::error_code ec;
    const auto expected = std::filesystem::file_size(path, ec);
    std::size_t size = ec ? 0 : static_cast<std::size_t>(expected);
    bytes.resize(size + 1);
    std::size_t filled = 0;
    for (;;) {
        in.read(reinterpret_cast<char*>(bytes.data() + filled), static_cast<std::streamsize>(bytes.size() - filled));
        filled += static_cast<std::size_t>(in.gcount());
        if (!in || filled < bytes.size())
            break;
        bytes.resize(bytes.size() * 2);
    }
    if (in.bad())
        throw ioErrorFromErrno("Cannot read", path);
    bytes.resize(filled);
    return bytes;
}

}  // namespace vaultix
