#pragma once

// The jobs that change a database, as a table for the sweeps over their
// file operations: each with what prepares the database, the job itself,
// what finishes its work after an opening, and what to compare.

#include "crash_sweep.h"
#include "recording_ui.h"

#include "platform/file_system.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vaultix::testing {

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

// The user of the swept jobs: answers yes, and forgets what was said.
RecordingUi& quietUser();

// Every job by name.
const std::map<std::string, JobSweep>& jobSweeps();

}  // namespace vaultix::testing
