#pragma once

#include <string_view>

namespace vaultix::cli {

// fsck-style exit codes.
namespace exitcode {
inline constexpr int Clean = 0;
inline constexpr int Warnings = 1;
inline constexpr int Errors = 4;
inline constexpr int OperationalError = 8;
inline constexpr int UsageError = 16;

struct Meaning {
    int code;
    std::string_view words;
};
// Every code with the words the usage text says it in, lowest first.
inline constexpr Meaning Meanings[] = {
    {Clean, "clean"},
    {Warnings, "warnings"},
    {Errors, "errors"},
    {OperationalError, "operational error"},
    {UsageError, "usage error"},
};
}  // namespace exitcode

}  // namespace vaultix::cli
