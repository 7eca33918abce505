#pragma once

#include "core/records/database_folder.h"

#include <chrono>
#include <string>
#include <vector>

namespace vaultix {

class DatabaseDefinitions;
class FileSystem;

// The vtx$bk folder beside the record files: the files the last in-place
// reorganisation moved aside, and the flag that dates them. Nothing here is
// cached; every question looks at the folder again.
class PreviousVersion {
public:
    enum class Status { None, Partial, Complete };

    PreviousVersion(DatabaseFolder database, const DatabaseDefinitions& defs, FileSystem& fs);

    // Works the status out afresh from the files there are now.
    [[nodiscard]] Status status() const;
    // "none", or the flag's date and time followed by " complete" or
    // " partial".
    [[nodiscard]] std::string statusText() const { return statusText(status()); }
    // The text of a status just worked out, without looking at the files again.
    [[nodiscard]] std::string statusText(Status current) const;
    // Offered when complete, and to finish a restore that was interrupted.
    [[nodiscard]] bool restoreEnabled() const { return restoreEnabled(status()); }
    [[nodiscard]] bool restoreEnabled(Status current) const
    {
        return current == Status::Complete || restoreUnderway();
    }
    // A Restore was stopped or failed halfway: the next one finishes it.
    [[nodiscard]] bool restoreUnderway() const;
    [[nodiscard]] bool purgeEnabled() const { return status() != Status::None; }

    // Puts every kept file back in place of the database's own, each in one
    // step, and removes the folder when that leaves it empty. A journal
    // kept meanwhile lets a restore that was stopped be finished by the next
    // Restore or opening. Throws IoError (DatabaseBusy when another program
    // is at work) when anything failed; what was not moved stays kept.
    void restore();
    // Deletes the kept files of the current record types whose own files
    // exist, and the folder when that leaves it empty. Throws IoError
    // naming every file that could not be deleted, after trying them all.
    void purge();

    // The moves of a restore, for `restore` and for finishing one at the
    // next opening. Throws IoError.
    static void finishRestore(FileSystem& fs, const std::filesystem::path& databaseFolder,
                              const std::vector<std::string>& names);

    [[nodiscard]] std::filesystem::path folder() const;

private:
    [[nodiscard]] std::vector<std::string> recordTypeNames() const;
    void refuseWhileReorganising() const;

    DatabaseFolder database_;
    const DatabaseDefinitions& defs_;
    FileSystem& fs_;
};

// The flag's time as the user's short date, a blank and the long time; the
// time is left out at exactly midnight.
[[nodiscard]] std::string flagTimeText(std::chrono::system_clock::time_point time);

}  // namespace vaultix
