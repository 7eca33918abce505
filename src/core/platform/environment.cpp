#include "core/platform/environment.h"

#include "core/platform/path_text.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vaultix {

std::string environmentText(const char* name)
{
#ifdef _WIN32
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = ::_wgetenv(wide.c_str());
    return value ? utf8Of(std::filesystem::path(value)) : std::string();
#else
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
#endif
}

}  // namespace vaultix
