#pragma once

#include "platform/io_error.h"

#include <filesystem>
#include <string>

namespace vaultix {

// Another program (or another window of this one) is at work on the
// database: nothing was done.
class DatabaseBusy : public IoError {
public:
    using IoError::IoError;
};

// The one lock per database folder that every job which writes the folder
// or archives it holds while it runs, so that two programs never work on
// the same files at once. It is a byte-range lock far past the end of
// control.ged: no file of its own is added to the folder, and the
// genealogy program, which reads control.ged, never meets it.
//
// Taking it again in the same process only counts: a job may call another
// that takes it too. A file that is renamed over a locked control.ged is
// locked before it takes that name (the file-system seam sees to it), so
// the lock stays with the folder whatever replaces the definition file.
class DatabaseLock {
public:
    // Throws DatabaseBusy when another program holds the lock, IoError when
    // control.ged exists but cannot be opened. A folder without control.ged
    // has nothing to lock: the lock is then empty.
    explicit DatabaseLock(const std::filesystem::path& databaseFolder);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // Called before `replacement` is renamed to `target`: when `target` is a
    // locked definition file, `replacement` is locked too.
    static void carryOver(const std::filesystem::path& target, const std::filesystem::path& replacement);
    // Called after carryOver, right before `target` is replaced. Windows
    // replaces no file that is open, whatever it shares: there the handles
    // on the file about to go are closed, and its replacement holds the
    // lock from then on. Should another program take the lock on the old
    // file in the moment between, Windows refuses the replace (the file is
    // open there) and the job stops with that error. Elsewhere nothing
    // needs doing.
    static void releaseReplaced(const std::filesystem::path& target);

private:
    std::string key_;
};

}  // namespace vaultix
