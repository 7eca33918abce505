#pragma once

#include "temp_folder.h"

#include <filesystem>

namespace vaultix::support {

// The largest database there can be, for the benchmarks: 8 record types,
// each with 32767 records in about 65535 blocks of 144 bytes (76 MB in
// all), a few of them damaged. Built in a temporary folder, removed with
// the object.
class LargestDatabase {
public:
    static constexpr int RecordTypes = 8;

    explicit LargestDatabase(bool damaged = true);
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    [[nodiscard]] const std::filesystem::path& scratch() const { return dir_.path(); }

private:
    TempFolder dir_;
    std::filesystem::path folder_;
};

}  // namespace vaultix::support
