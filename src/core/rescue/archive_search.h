#pragma once

#include "core/rescue/rescue_plan.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace vaultix {

class DatabaseDefinitions;
class FileSystem;

// Looks through a database's backup archives, newest first, for a sound
// copy of each of its damaged records: a record of the same RIN that the
// check of the archive's record type lists nothing for, whose header names
// that RIN and whose length a rewrite takes. Only this database's archives
// are opened (by their names), and of those only the ones that unpack
// whole, hold this database's folder and declare its types. Of each
// archive only the definitions and the files of the record types that
// still want a copy are unpacked; a record type whose index and data files
// are those of an archive looked at already (the same lengths and CRCs in
// the archives' directories) holds the same records, and is not unpacked
// or checked again.
class ArchiveSearch {
public:
    // Archives looked at so far, out of those listed.
    using Progress = std::function<void(int position, int maximum)>;

    ArchiveSearch(FileSystem& fs, const DatabaseDefinitions& defs, Progress progress);

    // Gives the records of `plan` their copies and notes every archive
    // passed over, with why; stops once every record has its copy. Throws
    // IoError when the backup folder cannot be listed.
    void search(RescuePlan& plan);

private:
    // The lengths and CRCs of a record type's index and data files.
    using FilesKey = std::array<std::uint64_t, 4>;
    // The records still without a copy, by record type.
    using Wanted = std::map<int, std::vector<DamagedRecord*>>;

    void lookAt(const std::filesystem::path& archive, const ArchiveEntry& entry, RescuePlan& plan, Wanted& wanted);
    void passOver(RescuePlan& plan, const std::filesystem::path& archive, std::string why);

    FileSystem& fs_;
    const DatabaseDefinitions& defs_;
    Progress progress_;
    std::map<int, std::set<FilesKey>> lookedAt_;
};

}  // namespace vaultix
