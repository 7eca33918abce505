/*
 * Looks up the device and number that tell one file from another, in a POSIX and a Windows form,
 * and gives nothing when the look-up fails.
 */
#include "platform/file_identity.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vaultix {

#ifndef _WIN32

std::optional<FileIdentity> identityOf(const std::filesystem::path& path, Follow follow)
{
    struct stat info {};
    // Two hard links to a file give equal identities; a symbolic link gives its target's with
    // Links and its own with NoLinks.
    const int looked = follow == Follow::Links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (looked != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

#else

std::optional<FileIdentity> identityOf(const std::filesystem::path& path, Follow follow)
{
    // No access asked for: the attributes can be read of anything, a folder
    // (with backup semantics) included.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow == Follow::NoLinks ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!read)
        return std::nullopt;
    // The two 32-bit halves of the file index form one 64-bit number: high 1 and low 5 give
    // 4294967301.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

#endif

}  // namespace vaultix
