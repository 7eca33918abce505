#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vaultix {

// A failed file operation. The text carries the platform's own words; the
// reason is those words alone ("No space left on device"), for a message
// that names what the user knows instead of the file that failed.
class IoError : public std::runtime_error {
public:
    explicit IoError(const std::string& text) : std::runtime_error(text), reason_(text) {}
    IoError(const std::string& text, std::string reason) : std::runtime_error(text), reason_(std::move(reason)) {}

    [[nodiscard]] const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// "<what> <path>: <system text>" for the current errno.
[[nodiscard]] IoError ioErrorFromErrno(const std::string& what, const std::filesystem::path& path);

#ifdef _WIN32
// "<what> <path>: <system text>" for the calling thread's last Windows error.
[[nodiscard]] IoError lastErrorText(const std::string& what, const std::filesystem::path& path);
#endif

}  // namespace vaultix
