#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vaultix {

class FileSystem;

// What opening a database found of jobs that were stopped (by a crash, a
// power cut or a failing disk) and what it did about them.
struct RecoveryReport {
    std::vector<std::string> mended;      // put right, in the user's words
    std::vector<std::string> unresolved;  // found, left as it is, and why
    bool busy = false;                    // another program is at work: nothing was looked at
    std::string notLookedAt;              // why the folder could not even be looked at

    [[nodiscard]] bool empty() const { return mended.empty() && unresolved.empty() && !busy && notLookedAt.empty(); }
    // Nothing was left unmended, and nothing stood in the way.
    [[nodiscard]] bool allMended() const { return unresolved.empty() && !busy && notLookedAt.empty(); }
    // One text for a message box or the terminal.
    [[nodiscard]] std::string text() const;
};

// Finds what an interrupted job left in a database folder and puts the
// folder back into a consistent state: every record type wholly old or
// wholly new. A job that had begun to put new files in place (its journal
// says so) is finished; one that had not is taken back by deleting its
// temporary files, but only beside the record type's own files, whole:
// a temporary file is never deleted as the only copy of anything. When it
// cannot tell, it changes nothing and says what it found.
//   - control.ged missing beside control.new: the size reset is finished;
//     a control.new (or control.gb$, lists.new) beside control.ged goes.
//   - a restore from an archive that had begun: finished.
//   - a restore of the previous version, a record type's swap: finished.
//   - temporary record files (N.da$, N.in$, N.sp$) of no swap: deleted
//     when N's own index and data files are there and whole (and its space
//     file, or none: a space file holds no record, and Reorganise makes a
//     missing one anew); otherwise left, and reported.
RecoveryReport recoverInterruptedJobs(FileSystem& fs, const std::filesystem::path& databaseFolder);

}  // namespace vaultix
