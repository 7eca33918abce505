#pragma once

#include "core/platform/io_error.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace vaultix {

// Another program (or another window of this one) is at work on the
// database: nothing was done.
class DatabaseBusy : public IoError {
public:
    using IoError::IoError;
};

// The database folder a job locked is no longer the folder of that name:
// it was moved, or something else (a link to another folder, say) was put
// in its place. The job stops before its next step.
class FolderReplaced : public IoError {
public:
    using IoError::IoError;
};

// The one lock per database folder. Every job that writes the folder or
// archives it holds it exclusively while it runs; a check, which only
// reads, holds it shared, so that checks run side by side but never meet a
// half-changed file. It locks control.ged itself, opened for reading only,
// so that a read-only definition file or disk locks as well as any: every
// program of ours locks it the same way (flock on POSIX, a range far past
// the end on Windows, where no reader of the file ever looks), and the
// genealogy program, which reads control.ged, never meets it.
//
// Taking it again in the same process only counts: a job may call another
// that takes it too, and a check inside a job that writes holds the job's
// lock. A file that is renamed over a locked control.ged is locked before
// it takes that name (the file-system seam sees to it), so the lock stays
// with the folder whatever replaces the definition file.
//
// While it is held, the lock also keeps the folder's identity (its device
// and number there): the seam checks it before every change it makes to a
// file inside the folder, so that a job never works on another folder put
// in its place.
class DatabaseLock {
public:
    enum class Use { Writing, Reading };

    // Throws DatabaseBusy when another program holds the lock in a way that
    // excludes this use: after `patience`, having called `waiting` once when
    // it first had to wait. IoError when control.ged exists but cannot be
    // opened. A folder without control.ged has nothing to lock: the lock
    // then only keeps the folder's identity.
    explicit DatabaseLock(const std::filesystem::path& databaseFolder, Use use = Use::Writing,
                          std::chrono::milliseconds patience = std::chrono::milliseconds(0),
                          const std::function<void()>& waiting = {});
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // How long a check waits for a job of another program to end.
    static constexpr std::chrono::milliseconds ReaderPatience{3000};

    // Throws FolderReplaced when `path` lies inside a folder that this
    // process holds locked and that folder is no longer the one it locked.
    static void checkFolderOf(const std::filesystem::path& path);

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
    bool tryTake(Use use);

    std::filesystem::path::string_type key_;
    std::filesystem::path folder_;
};

// The text a busy database is reported with, and the notice while a check
// waits for the other program.
[[nodiscard]] std::string databaseBusyText(const std::filesystem::path& databaseFolder);
[[nodiscard]] std::string databaseWaitText(const std::filesystem::path& databaseFolder);

}  // namespace vaultix
