#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vaultix::support {

// Points the system's temporary folder at a folder of the test's own while
// it lives, so that what a job leaves there can be seen; then the variables
// are as they were.
class OwnTemporaryFolder {
public:
    explicit OwnTemporaryFolder(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
            const char* value = std::getenv(name);
            before_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            set(name, folder.string());
        }
    }
    ~OwnTemporaryFolder()
    {
        for (const auto& [name, value] : before_)
            set(name, value);
    }
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

private:
    static void set(const char* name, const std::optional<std::string>& value)
    {
#ifdef _WIN32
        ::_putenv_s(name, value ? value->c_str() : "");
#else
        if (!value)
            ::unsetenv(name);
        else
            ::setenv(name, value->c_str(), 1);
#endif
    }

    std::vector<std::pair<const char*, std::optional<std::string>>> before_;
};

}  // namespace vaultix::support
