#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace vaultix::support {

// A whole file's bytes. Throws IoError when it cannot be read.
[[nodiscard]] std::string fileText(const std::filesystem::path& path);

// What a folder snapshot holds besides files.
enum class SnapshotOf {
    Everything,  // folders as "<folder>" and links as "<link>" too
    FilesOnly,   // files alone; a link to a file as "<link>"
};

// Every entry below a folder by its relative "/"-separated name, each file
// with its bytes (a device or pipe as "<other>"); empty for a folder that is not there. Links are not
// followed. Two snapshots compare equal when nothing below changed.
[[nodiscard]] std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& folder,
                                                                SnapshotOf what = SnapshotOf::Everything);

}  // namespace vaultix::support
