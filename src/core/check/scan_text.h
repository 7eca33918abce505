#pragma once

#include <cstdio>
#include <string>

namespace vaultix::scantext {

// A row's text, formed as printf forms it.
template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

// "1 error", "2 errors".
inline std::string countText(int count, const char* word)
{
    return count == 1 ? format("1 %s", word) : format("%d %ss", count, word);
}

}  // namespace vaultix::scantext
