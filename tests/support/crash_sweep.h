#pragma once

#include "core/platform/file_system.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vaultix::support {

// How a job run over a failing or stopping file system ended.
enum class JobEnd {
    Finished,  // ran to its end without meeting the fault
    Stopped,   // the process ended at the fault, as at a power cut
    Failed,    // the fault was an error, and the job met it
};

enum class Fault { Crash, FailOnce, FailFromThen, FailListing };

// Runs `job` with a file system whose `at`-th operation (for FailListing,
// its `at`-th listing of a folder) fails with the system error
// `errorCode`, or, for Crash, ends the process at once. A crash is run in a child process, so
// that no handler and no roll-back runs after it; `reported` tells whether
// the job said it failed (threw, or gave false).
struct FaultRun {
    JobEnd end = JobEnd::Finished;
    bool reported = false;
    std::string failedOperation;    // which one failed, for a failure
    bool failedInClearing = false;  // it was a deletion: clearing something away
    std::string error;              // what the job threw, if it threw
};
FaultRun runWithFault(Fault fault, int at, const std::function<bool(FileSystem&)>& job, int errorCode = EIO);

// What can be compared of a database folder: each record type's three
// files as one unit (all of them together), and single files by name. A
// missing file reads "<missing>".
using Units = std::map<std::string, std::string>;
Units recordUnits(const std::filesystem::path& folder, const std::vector<std::string>& recordTypes,
                  const std::vector<std::string>& singleFiles = {"control.ged"});

// Copies a folder tree (test set-up only).
void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vaultix::support
