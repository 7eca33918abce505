#include "core/records/size_types.h"

#include "core/text/ascii_case.h"
#include "core/platform/path_text.h"

#include <string>

namespace vaultix {

std::optional<int> matchSizeType(const std::filesystem::path& folder)
{
    // The last component, ignoring a trailing delimiter as a folder path may
    // carry one.
    std::string name = utf8Of(folder);
    while (name.size() > 1 && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    const auto delimiter = name.find_last_of("/\\");
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || (delimiter != std::string::npos && dot < delimiter))
        return std::nullopt;

    const std::string extension = asciiLower(name.substr(dot));
    for (int i = 0; i < SizeTypeCount; ++i)
        if (extension == SizeTypes[i].extension)
            return i;
    return std::nullopt;
}

}  // namespace vaultix
