#include "platform/file_system.h"

#include "platform/file_writing.h"
#include "platform/io_error.h"

#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vaultix {

namespace {

IoError ioError(const std::string& what, const std::filesystem::path& path, const std::error_code& ec)
{
    return IoError(what + " " + path.string() + ": " + ec.message());
}

}  // namespace

bool FileSystem::exists(const std::filesystem::path& path) const
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::chrono::system_clock::time_point> FileSystem::modificationTime(
    const std::filesystem::path& path) const
{
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    return std::chrono::file_clock::to_sys(time);
}

Bytes RealFileSystem::readFile(const std::filesystem::path& path)
{
    return readWholeFile(path);
}

void RealFileSystem::writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    writeFileDurably(path, bytes);
}

void RealFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    if (std::filesystem::exists(to, ec))
        throw IoError("Cannot rename " + from.string() + ": " + to.string() + " exists");
    std::filesystem::rename(from, to, ec);
    if (ec)
        throw ioError("Cannot rename", from, ec);
}

void RealFileSystem::remove(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec)
        throw ioError("Cannot delete", path, ec);
}

void RealFileSystem::createFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::create_directory(path, ec) && !ec)
        throw IoError("Cannot create folder " + path.string() + ": it exists");
    if (ec)
        throw ioError("Cannot create folder", path, ec);
}

bool RealFileSystem::removeEmptyFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_empty(path, ec) || ec)
        return false;
    return std::filesystem::remove(path, ec) && !ec;
}

void RealFileSystem::syncFolder(const std::filesystem::path& path)
{
    vaultix::syncFolder(path);
}

}  // namespace vaultix
