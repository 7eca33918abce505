#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vaultix::support {

// An archive that no backup writes: hostile, damaged or no archive at all.
struct HostileArchive {
    const char* what;
    std::string bytes;
};

// Every such archive a restore and a verify must refuse, for the database
// folder `db` (named Family.stx) whose sound archive is `good`; a member
// that would escape aims at `outside`.
[[nodiscard]] std::vector<HostileArchive> hostileArchives(const std::filesystem::path& outside,
                                                          const std::filesystem::path& db, const std::string& good);

}  // namespace vaultix::support
