#pragma once

namespace vaultix::cli {

// fsck-style exit codes.
namespace exitcode {
inline constexpr int Clean = 0;
inline constexpr int Warnings = 1;
inline constexpr int Errors = 4;
inline constexpr int OperationalError = 8;
inline constexpr int UsageError = 16;
}  // namespace exitcode

}  // namespace vaultix::cli
