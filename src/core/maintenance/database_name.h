#pragma once

#include <filesystem>
#include <string>

namespace vaultix {

// The 78 characters a new database folder's name may hold: letters and
// digits, the space and ! # $ % & ' ( ) - @ [ ] ^ _ `. No dot, no path
// delimiter, nothing above code 127.
[[nodiscard]] constexpr bool isAllowedNameCharacter(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'))
        return true;
    for (const char32_t allowed : U" !#$%&'()-@[]^_`")
        if (allowed != 0 && c == allowed)
            return true;
    return false;
}

inline constexpr std::size_t MaxDatabaseNameLength = 100;

// The name with every refused character removed, cut to 100 characters.
[[nodiscard]] std::string filterDatabaseName(const std::string& name);

// The folder a resize writes: `parent`, the name and the extension of the
// chosen size-type.
[[nodiscard]] std::filesystem::path resizedDatabaseFolder(const std::filesystem::path& parent,
                                                          const std::string& name, int sizeType);

}  // namespace vaultix
