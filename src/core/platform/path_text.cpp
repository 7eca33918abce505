/*
 * Converts names between UTF-8 text and file system paths, with a checked conversion on Windows
 * and the bytes unchanged elsewhere.
 */
#include "core/platform/path_text.h"

#include "core/platform/io_error.h"

namespace vaultix {

#ifdef _WIN32

std::filesystem::path pathFromUtf8(std::string_view text)
{
    const std::u8string utf8(text.begin(), text.end());
    try {
        // The char8_t string marks the bytes as UTF-8; ill-formed text makes the conversion throw,
        // which callers see as an IoError.
        return std::filesystem::path(utf8);
    } catch (const std::exception&) {
        throw IoError("The name " + std::string(text) + " is not UTF-8 text");
    }
}

std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

#else

std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::string(text));
}

std::string utf8Of(const std::filesystem::path& path)
{
    return path.string();
}

#endif

}  // namespace vaultix
