#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vaultix {

// A failed file operation. The text carries the platform's own words.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<what> <path>: <system text>" for the current errno.
[[nodiscard]] IoError ioErrorFromErrno(const std::string& what, const std::filesystem::path& path);

#ifdef _WIN32
// "<what> <path>: <system text>" for the calling thread's last Windows error.
[[nodiscard]] IoError lastErrorText(const std::string& what, const std::filesystem::path& path);
#endif

}  // namespace vaultix
