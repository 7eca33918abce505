// Every job that changes a database, stopped after each of its file
// operations in turn (killed, or cut off by a power cut that loses what
// was not yet synced), or meeting a failure there (of the disk, or of a
// folder's listing): the next opening finds every record type wholly old
// or wholly new, and finishing the work (a second run, or the previous
// version's Restore) gives the expected files byte for byte. A job that
// fails says so in the system's words and cleans up after itself at once.

#include "crash_sweep.h"
#include "job_sweeps.h"
#include "power_cut.h"
#include "temp_folder.h"

#include "core/recovery/interrupted_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vaultix;
using namespace vaultix::support;

namespace {

enum class Stop { Crash, FailOnce, FailFromThen, PowerCut, FullDisk, ReadOnlyDisk, NoAccess, FailedListing };

// What the job told the user of its failure: each message, and what it
// threw.
std::vector<std::string> toldOfFailure(const FaultRun& run)
{
    std::vector<std::string> told = sweptUser().texts();
    if (!run.error.empty())
        told.push_back(run.error);
    return told;
}

// A failure is told in the system's words, naming what the user knows:
// never a temporary file the job made.
void expectToldWell(const FaultRun& run, int errorCode)
{
    const std::vector<std::string> told = toldOfFailure(run);
    const std::string reason = std::strerror(errorCode);
    EXPECT_TRUE(std::any_of(told.begin(), told.end(),
                            [&](const std::string& text) { return text.find(reason) != std::string::npos; }))
        << "after " << run.failedOperation << ": " << ::testing::PrintToString(told);
    for (const std::string& text : told) {
        for (const char* temporary : {"$:", "$ ", ".part", ".new:", "/Temp/"})
            EXPECT_EQ(text.find(temporary), std::string::npos) << text;
    }
}

// Stopped, or met by a failure, at each operation in turn until the job
// runs to its end.
void sweepKillsAndFailures(const JobSweep& s, Fault fault, int errorCode = EIO)
{
    const Expected e = expectedOf(s);
    for (int at = 1; at < 400; ++at) {
        SCOPED_TRACE("operation " + std::to_string(at));
        TempFolder dir;
        const fs::path folder = dir / "Db.stx";
        writeSweptDatabase(folder);
        s.setUp(folder);
        const FaultRun run =
            runWithFault(fault, at, [&](FileSystem& files) { return s.job(files, folder); }, errorCode);
        if (fault != Fault::Crash && run.end == JobEnd::Failed && run.reported && fault != Fault::FailFromThen)
            expectToldWell(run, errorCode);

        // A job that met a failure and said nothing did all its work; one
        // that met a single failure and said so made nothing to be cleared
        // by the next opening, unless the failure was in clearing it away.
        if (run.end == JobEnd::Failed && !run.reported) {
            EXPECT_EQ(differing(recordUnits(folder, SweptRecordTypes, s.singleFiles), e.after), std::vector<std::string>{})
                << "not done, and not said";
        }
        if (fault != Fault::Crash && fault != Fault::FailFromThen && run.end == JobEnd::Failed && run.reported &&
            !run.failedInClearing &&
            !halfDone(folder)) {
            EXPECT_EQ(leftovers(folder), std::vector<std::string>{}) << "after " << run.failedOperation;
        }
        openAndFinish(s, e, folder, run);
        if (run.end == JobEnd::Finished)
            return;
    }
    ADD_FAILURE() << "the job never ran to its end";
}

// Cut off before each operation in turn, with every state the disk may be
// left in.
void sweepPowerCuts(const JobSweep& s)
{
    const Expected e = expectedOf(s);
    for (int at = 1; at < 400; ++at) {
        TempFolder dir;
        const fs::path folder = dir / "Db.stx";
        writeSweptDatabase(folder);
        s.setUp(folder);
        TempFolder baseline;
        fs::remove(baseline.path());
        fs::copy(dir.path(), baseline.path(), fs::copy_options::recursive);
        LoggingFileSystem files(at);
        try {
            s.job(files, folder);
        } catch (const std::exception&) {
        }
        const PowerCut cut(files.log());
        if (std::getenv("VAULTIX_DUMP_CUT") && std::atoi(std::getenv("VAULTIX_DUMP_CUT")) == at)
            for (const auto& op : files.log())
                std::printf("%d %s -> %s\n", static_cast<int>(op.kind), op.path.c_str(), op.to.c_str());
        for (int state = 0; state < cut.states(); ++state) {
            SCOPED_TRACE("cut before operation " + std::to_string(at) + ", state " + std::to_string(state));
            TempFolder disk;
            fs::remove(disk.path());
            cut.make(state, baseline.path(), dir.path(), disk.path());
            FaultRun stopped;
            stopped.end = JobEnd::Stopped;
            openAndFinish(s, e, disk / "Db.stx", stopped);
        }
        if (!files.stopped())
            return;
    }
    ADD_FAILURE() << "the job never ran to its end";
}

class CrashSweep : public ::testing::TestWithParam<std::tuple<std::string, Stop>> {};

TEST_P(CrashSweep, EveryRecordTypeIsWholeAndTheWorkCanBeFinished)
{
    const auto& [job, stop] = GetParam();
    const JobSweep& s = jobSweeps().at(job);
#ifdef _WIN32
    if (stop == Stop::Crash)
        GTEST_SKIP() << "a stop is a child process ended at once, and Windows has no fork()";
    // The jobs meet these as they meet a plain failure, in code that is the
    // same on every system; under Wine each sweep takes minutes.
    if (stop != Stop::FailOnce && stop != Stop::FailFromThen)
        GTEST_SKIP() << "swept on Linux: the same job code, which Wine runs many times slower";
#endif
    switch (stop) {
    case Stop::Crash:
        sweepKillsAndFailures(s, Fault::Crash);
        break;
    case Stop::FailOnce:
        sweepKillsAndFailures(s, Fault::FailOnce);
        break;
    case Stop::FailFromThen:
        sweepKillsAndFailures(s, Fault::FailFromThen);
        break;
    case Stop::PowerCut:
        sweepPowerCuts(s);
        break;
    case Stop::FullDisk:
        sweepKillsAndFailures(s, Fault::FailOnce, ENOSPC);
        break;
    case Stop::ReadOnlyDisk:
        sweepKillsAndFailures(s, Fault::FailOnce, EROFS);
        break;
    case Stop::NoAccess:
        sweepKillsAndFailures(s, Fault::FailOnce, EACCES);
        break;
    case Stop::FailedListing:
        sweepKillsAndFailures(s, Fault::FailListing);
        break;
    }
}

std::string sweepName(const ::testing::TestParamInfo<std::tuple<std::string, Stop>>& info)
{
    static const char* const stops[] = {"Crash",    "FailOnce",     "FailFromThen", "PowerCut",
                                        "FullDisk", "ReadOnlyDisk", "NoAccess",     "FailedListing"};
    return std::get<0>(info.param) + stops[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Jobs, CrashSweep,
                         ::testing::Combine(::testing::Values("Reorganise", "Resize", "PreviousRestore",
                                                              "PreviousPurge", "FullRestore", "SafeRestore", "ControlGedRestore",
                                                              "SizeReset", "Erase", "Reuse", "Rescue"),
                                            ::testing::Values(Stop::Crash, Stop::FailOnce, Stop::FailFromThen,
                                                              Stop::PowerCut, Stop::FullDisk, Stop::ReadOnlyDisk,
                                                              Stop::NoAccess, Stop::FailedListing)),
                         sweepName);

}  // namespace
