/*
 * Creates a folder under a random, counted name, trying another name if that one exists, and
 * deletes it on destruction.
 */
#include "temp_folder.h"

#include <atomic>
#include <random>
#include <string>
#include <system_error>

namespace vaultix::support {

TempFolder::TempFolder()
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("vaultix-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(path_))
            return;
    }
}

TempFolder::~TempFolder()
{
    // With an error code, remove_all reports file system failures instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace vaultix::support
