#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vaultix {

// What a file or folder is, whatever its name: its device (volume) and its
// number there. Two names with one identity are one file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of what `path` names now; with FollowLinks, of what a link
// there leads to. Nothing when there is nothing of that name (or it cannot
// be looked at).
enum class Follow { Links, NoLinks };
[[nodiscard]] std::optional<FileIdentity> identityOf(const std::filesystem::path& path, Follow follow);

}  // namespace vaultix
