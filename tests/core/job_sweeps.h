#pragma once

// The jobs that change a database, as a table for the sweeps over their
// file operations: each with what prepares the database, the job itself,
// what finishes its work after an opening, and what to compare.

#include "crash_sweep.h"
#include "recording_ui.h"

#include "core/platform/file_system.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vaultix::support {

namespace fs = std::filesystem;

inline const std::vector<std::string> SweptRecordTypes = {"Person", "Family", "Note"};

// Three record types with gaps (so that a reorganisation changes every
// file), a spare copy of Person 1, and SIZE lines for the size reset.
void writeSweptDatabase(const fs::path& folder);

struct JobSweep {
    // Prepares the database (with the real file system).
    std::function<void(const fs::path& folder)> setUp;
    // The job itself; false or an exception when it says it failed.
    std::function<bool(FileSystem&, const fs::path& folder)> job;
    // Finishes the work after an opening (a second run, or a Restore).
    std::function<void(const fs::path& folder)> finish;
    // The files compared, besides each record type's three.
    std::vector<std::string> singleFiles = {"control.ged"};
    // Whether the finished files are those before the job (a Restore of
    // the previous version takes a reorganisation back).
    bool finishGivesTheOldFiles = false;
    // A look of the job's own after the opening.
    std::function<void(const fs::path& folder, const FaultRun&)> check = [](auto&, auto&) {};
    // A state between the old and the new that is whole all the same.
    std::function<bool(const std::string& unit, const std::string& bytes, const Units& before,
                       const Units& after)>
        alsoWhole = [](auto&, auto&, auto&, auto&) { return false; };
};

// The user of the swept jobs: answers yes; forgets what was said when a
// job begins (quietUser), and remembers it until then (sweptUser).
RecordingUi& quietUser();
RecordingUi& sweptUser();

// Every job by name.
const std::map<std::string, JobSweep>& jobSweeps();

// What the job makes of the database when nothing goes wrong: its files
// before, after it, and once the work is finished.
struct Expected {
    Units before;
    Units after;
    Units finished;
};
Expected expectedOf(const JobSweep& s);

// Temporary files and extracted files that are no part of the database.
std::vector<std::string> leftovers(const fs::path& folder);
// A job's journal says its work is half done, to be finished by the next
// opening (or the next run): what it needs for that is no leftover.
bool halfDone(const fs::path& folder);
// The units that differ from those expected, by name: a short message.
std::vector<std::string> differing(const Units& now, const Units& expected);

// The next opening: afterwards each record type (and each single file) is
// as it was or as the job makes it, never a mixture, nothing is left over,
// and the work can be finished.
void openAndFinish(const JobSweep& s, const Expected& e, const fs::path& folder, const FaultRun& run);

}  // namespace vaultix::support
