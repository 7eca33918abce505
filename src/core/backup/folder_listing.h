#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaultix {

// The names of the normal files of a folder (no folders, no hidden or
// system files) whose name ends in `extension`, ASCII case ignored as the
// "*.zip" and "*.ind" wildcards match; in the order the folder listing
// gives them. A folder that cannot be listed gives no names.
[[nodiscard]] std::vector<std::string> normalFilesWithExtension(const std::filesystem::path& folder,
                                                                std::string_view extension);

// ASCII letters folded to upper case, other bytes as they are.
[[nodiscard]] bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace vaultix
