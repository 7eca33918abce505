#pragma once

#include "core/text/ascii_case.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaultix {

class FileSystem;

// The names of the normal files of a folder (no folders, no hidden or
// system files) whose name ends in `extension`, ASCII case ignored as the
// "*.zip" and "*.ind" wildcards match; in the order the folder listing
// gives them. Throws IoError when the folder cannot be listed.
[[nodiscard]] std::vector<std::string> normalFilesWithExtension(FileSystem& fs, const std::filesystem::path& folder,
                                                                std::string_view extension);

}  // namespace vaultix
