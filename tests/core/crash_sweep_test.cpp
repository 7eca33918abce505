// Every job that changes a database, stopped after each of its file
// operations in turn (killed, or cut off by a power cut that loses what
// was not yet synced), or meeting a failure there: the next opening finds
// every record type wholly old or wholly new, and finishing the work (a
// second run, or the previous version's Restore) gives the expected files
// byte for byte. A job that fails cleans up after itself at once.

#include "crash_sweep.h"
#include "job_sweeps.h"
#include "power_cut.h"
#include "temp_folder.h"

#include "recovery/interrupted_jobs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace vaultix;
using namespace vaultix::testing;

namespace {

enum class Stop { Crash, FailOnce, FailFromThen, PowerCut };

// What the job makes of the database when nothing goes wrong.
struct Expected {
    Units before;
    Units after;
    Units finished;
};

Expected expectedOf(const JobSweep& s)
{
    TempFolder reference;
    const fs::path clean = reference / "Db.stx";
    writeSweptDatabase(clean);
    s.setUp(clean);
    Expected e;
    e.before = recordUnits(clean, SweptRecordTypes, s.singleFiles);
    {
        RealFileSystem real(false);
        EXPECT_TRUE(s.job(real, clean));
    }
    e.after = recordUnits(clean, SweptRecordTypes, s.singleFiles);
    s.finish(clean);
    e.finished = recordUnits(clean, SweptRecordTypes, s.singleFiles);
    return e;
}

// Temporary files, journals and extracted files that are no part of the
// database.
std::vector<std::string> leftovers(const fs::path& folder)
{
    std::vector<std::string> left;
    for (const auto& [name, bytes] : allFiles(folder)) {
        const std::string file = fs::path(name).filename().string();
        if (file.ends_with("$") || file.ends_with(".new") || name.starts_with("Temp/") || file == "journal")
            left.push_back(name);
    }
    return left;
}

// A job's journal says its work is half done, to be finished by the next
// opening (or the next run): what it needs for that is no leftover.
bool halfDone(const fs::path& folder)
{
    return fs::exists(folder / "vtx$bk" / "journal") || fs::exists(folder / "Temp" / "restore.journal");
}

// The units that differ from those expected, by name: a short message.
std::vector<std::string> differing(const Units& now, const Units& expected)
{
    std::vector<std::string> names;
    for (const auto& [unit, bytes] : expected) {
        const auto found = now.find(unit);
        if (found == now.end() || found->second != bytes)
            names.push_back(unit);
    }
    return names;
}

// The next opening: afterwards each record type (and each single file) is
// as it was or as the job makes it, never a mixture; then the work can be
// finished.
void openAndFinish(const JobSweep& s, const Expected& e, const fs::path& folder, const FaultRun& run)
{
    RealFileSystem real(false);
    const RecoveryReport recovery = recoverInterruptedJobs(real, folder);
    EXPECT_TRUE(recovery.allMended()) << recovery.text();
    const Units now = recordUnits(folder, SweptRecordTypes, s.singleFiles);
    for (const auto& [unit, bytes] : now)
        EXPECT_TRUE(bytes == e.before.at(unit) || bytes == e.after.at(unit) || s.alsoWhole(unit, bytes, e.before, e.after))
            << unit << " is a mixture";
    EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
    s.check(folder, run);
    s.finish(folder);
    EXPECT_EQ(differing(recordUnits(folder, SweptRecordTypes, s.singleFiles),
                        s.finishGivesTheOldFiles ? e.before : e.finished),
              std::vector<std::string>{})
        << "not as the finished work leaves them";
}

// Stopped, or met by a failure, at each operation in turn until the job
// runs to its end.
void sweepKillsAndFailures(const JobSweep& s, Fault fault)
{
    const Expected e = expectedOf(s);
    for (int at = 1; at < 400; ++at) {
        SCOPED_TRACE("operation " + std::to_string(at));
        TempFolder dir;
        const fs::path folder = dir / "Db.stx";
        writeSweptDatabase(folder);
        s.setUp(folder);
        const FaultRun run = runWithFault(fault, at, [&](FileSystem& files) { return s.job(files, folder); });

        // A job that met a failure and said nothing did all its work; one
        // that met a single failure and said so made nothing to be cleared
        // by the next opening, unless the failure was in clearing it away.
        if (run.end == JobEnd::Failed && !run.reported) {
            EXPECT_EQ(differing(recordUnits(folder, SweptRecordTypes, s.singleFiles), e.after), std::vector<std::string>{})
                << "not done, and not said";
        }
        if (fault == Fault::FailOnce && run.end == JobEnd::Failed && run.reported && !run.failedInClearing &&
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
    switch (stop) {
    case Stop::Crash:
#ifdef _WIN32
        GTEST_SKIP() << "a stop is a child process ended at once, and Windows has no fork()";
#endif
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
    }
}

std::string sweepName(const ::testing::TestParamInfo<std::tuple<std::string, Stop>>& info)
{
    static const char* const stops[] = {"Crash", "FailOnce", "FailFromThen", "PowerCut"};
    return std::get<0>(info.param) + stops[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Jobs, CrashSweep,
                         ::testing::Combine(::testing::Values("Reorganise", "Resize", "PreviousRestore",
                                                              "PreviousPurge", "FullRestore", "ControlGedRestore",
                                                              "SizeReset", "Erase", "Reuse"),
                                            ::testing::Values(Stop::Crash, Stop::FailOnce, Stop::FailFromThen,
                                                              Stop::PowerCut)),
                         sweepName);

}  // namespace
