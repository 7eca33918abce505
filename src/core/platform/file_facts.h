#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace vaultix {

// What a name in a folder is, as the name itself says: a link is a link,
// never what it points to.
enum class EntryKind { Missing, File, Folder, Link, Other };

// What a file or folder is, whatever its name: its device (volume) and its
// number there. Two names with one identity are one file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Whether a query looks at a link itself or at what it leads to.
enum class Follow { Links, NoLinks };

// These look at a name and never fail: a name that cannot be looked at
// reads as missing, or gives nothing.

[[nodiscard]] EntryKind entryKind(const std::filesystem::path& path);
// A regular file, or a link that leads to one.
[[nodiscard]] bool isRegularFile(const std::filesystem::path& path);
// A folder, or a link that leads to one.
[[nodiscard]] bool isFolder(const std::filesystem::path& path);
// The length of a regular file, a link followed.
[[nodiscard]] std::optional<std::uint64_t> fileSize(const std::filesystem::path& path);
[[nodiscard]] std::optional<std::chrono::system_clock::time_point> modificationTime(const std::filesystem::path& path);
[[nodiscard]] std::optional<FileIdentity> identityOf(const std::filesystem::path& path, Follow follow);
// The last part of a path as the file system has the name, whatever case it
// was typed in (Windows finds "FAMILY.STX" for a folder Family.stx); the
// typed name where the name cannot be looked up.
[[nodiscard]] std::filesystem::path nameOnDisk(const std::filesystem::path& path);

// The path as the system is to be handed it. On Windows an absolute path
// as long as MAX_PATH allows or longer takes its long form ("\\?\C:\…",
// "\\?\UNC\server\share\…"), which Windows takes at any length; a shorter
// one, and any path elsewhere, is handed over as it is.
[[nodiscard]] std::filesystem::path systemPath(const std::filesystem::path& path);

}  // namespace vaultix
