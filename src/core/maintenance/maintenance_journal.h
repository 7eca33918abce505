#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vaultix {

class FileSystem;

// What a job that swaps files in place is in the middle of, kept beside
// the previous version while it runs so that an interrupted job can be
// finished when the database is next opened. It is written whole under a
// name of its own and renamed into place, so it is never read half-written.
struct MaintenanceJournal {
    enum class Job {
        Reorganise,  // the record type's new files are going in
        Restore,     // the previous version is going back
    };
    Job job = Job::Reorganise;
    std::vector<std::string> recordTypes;

    [[nodiscard]] static std::filesystem::path path(const std::filesystem::path& databaseFolder);

    // Nothing when there is no journal. Throws IoError when there is one
    // that cannot be read or understood: then nobody can know what it was
    // doing, and nothing must be guessed.
    [[nodiscard]] static std::optional<MaintenanceJournal> read(FileSystem& fs,
                                                                const std::filesystem::path& databaseFolder);
    void write(FileSystem& fs, const std::filesystem::path& databaseFolder) const;
    static void remove(FileSystem& fs, const std::filesystem::path& databaseFolder);
};

}  // namespace vaultix
