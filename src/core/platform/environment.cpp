/*
 * Reads environment variables as UTF-8 text and, from TMPDIR and what the system offers, picks the
 * folder for throw-away files.
 */
#include "core/platform/environment.h"

#include "core/platform/io_error.h"
#include "core/platform/path_text.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vaultix {

std::string environmentText(const char* name)
{
#ifdef _WIN32
    // Each char is widened by itself, which suits ASCII names.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = ::_wgetenv(wide.c_str());
    return value ? utf8Of(std::filesystem::path(value)) : std::string();
#else
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
#endif
}

std::filesystem::path scratchFolder()
{
#ifndef _WIN32
    const std::filesystem::path memory = "/dev/shm";
    std::error_code notThere;
    // A TMPDIR set to nothing counts as unset. Creating files in a folder takes both write and
    // enter rights, hence both access bits.
    if (environmentText("TMPDIR").empty() && std::filesystem::is_directory(memory, notThere) &&
        ::access(memory.c_str(), W_OK | X_OK) == 0)
        return memory;
#endif
    std::error_code failed;
    std::filesystem::path folder = std::filesystem::temp_directory_path(failed);
    if (failed)
        throw IoError("Cannot find the system's temporary folder: " + failed.message());
    return folder;
}

}  // namespace vaultix
