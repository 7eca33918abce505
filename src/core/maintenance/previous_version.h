#pragma once

#include "records/database_folder.h"

#include <chrono>
#include <string>

namespace vaultix {

class DBDef;
class FileSystem;

// The record files that an in-place reorganisation replaced, kept in the
// database's "vtx$bk" folder until they are restored or purged.
class PreviousVersion {
public:
    enum class Status { None, Partial, Complete };

    PreviousVersion(DatabaseFolder database, const DBDef& defs, FileSystem& fs);

    // Works the status out afresh from the files there are now.
    [[nodiscard]] Status status() const;
    // "none", or the flag's date and time followed by " complete" or
    // " partial".
    [[nodiscard]] std::string statusText() const { return statusText(status()); }
    // The text of a status just worked out, without looking at the files again.
    [[nodiscard]] std::string statusText(Status current) const;
    [[nodiscard]] bool restoreEnabled() const { return status() == Status::Complete; }
    [[nodiscard]] bool purgeEnabled() const { return status() != Status::None; }

    // Puts every kept file back in place of the database's own; removes the
    // folder when that leaves it empty. Failures leave the files where they
    // are, for a later try.
    void restore();
    // Deletes the kept files of the current record types, and the folder
    // when that leaves it empty.
    void purge();

    [[nodiscard]] std::filesystem::path folder() const;

private:
    DatabaseFolder database_;
    const DBDef& defs_;
    FileSystem& fs_;
};

// The flag's time as the user's short date, a blank and the long time; the
// time is left out at exactly midnight.
[[nodiscard]] std::string flagTimeText(std::chrono::system_clock::time_point time);

}  // namespace vaultix
