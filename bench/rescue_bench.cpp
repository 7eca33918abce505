// Rescuing the largest database, a hundred of its records damaged over all
// its record types, from thirty archives of which only the oldest holds
// them sound, against a reorganisation of the same database in the same
// run. Both write through fsyncs; the rescue also checks the database
// before and after.

#include "bench_support.h"
#include "ratio_reporter.h"

#include "largest_database.h"
#include "record_damage.h"
#include "core/backup/archive_writer.h"
#include "core/definitions/database_definitions.h"
#include "core/maintenance/reorganiser.h"
#include "core/platform/file_system.h"
#include "core/rescue/database_rescue.h"

#include <cstdio>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace vaultix;
namespace fs = std::filesystem;

namespace {

constexpr int DamagedRecords = 100;
constexpr int Archives = 30;
constexpr int BlockSize = 144;  // of .stm

support::LargestDatabase& largest()
{
    return bench::largestDatabase(false);
}

std::tm dayAt(int day)
{
    std::tm t{};
    t.tm_year = 125, t.tm_mon = 0, t.tm_mday = day, t.tm_hour = 12;
    return t;
}

// The damaged database and its archives, made once: the oldest archive of
// the sound database, then the damaged one's, kept for every day after.
struct RescueSetUp {
    fs::path damaged;
    fs::path backups;

    RescueSetUp() : damaged(largest().scratch() / "damaged" / "Largest.stm"), backups(largest().scratch() / "backups")
    {
        RealFileSystem files(false);
        fs::create_directories(backups);
        fs::create_directories(damaged.parent_path());
        backUpDatabase(largest().folder(), backups, dayAt(1), '-', files);
        fs::copy(largest().folder(), damaged);
        const support::Damage kinds[] = {support::Damage::GroupLength, support::Damage::UnknownField,
                                         support::Damage::WrongRin, support::Damage::DeletedMark};
        for (int k = 0; k < DamagedRecords; ++k) {
            const int rin = 1 + (k * 3271 + 17) % MaxRin;
            const std::string name = "Record number " + std::to_string(rin);
            support::damageRecord(damaged, "Type" + std::to_string(k % support::LargestDatabase::RecordTypes), rin,
                                  BlockSize, kinds[k % 4], 2 + name.size());
        }
        const fs::path newest = backUpDatabase(damaged, backups, dayAt(Archives), 'x', files);
        for (int day = 2; day < Archives; ++day) {
            char name[64];
            std::snprintf(name, sizeof name, "Largest.stm(2501%02dx1200).zip", day);
            fs::copy_file(newest, backups / name);
        }
    }
};

const RescueSetUp& setUp()
{
    static const RescueSetUp made;
    return made;
}

// A fresh copy of a database to work on, made outside the timing and
// written to the disk, so that neither job pays for writing the copy out.
fs::path freshCopy(const fs::path& from, const char* parent)
{
    const auto copy = largest().scratch() / parent / "Largest.stm";
    fs::remove_all(copy.parent_path());
    fs::create_directories(copy.parent_path());
    fs::copy(from, copy);
#ifndef _WIN32
    ::sync();
#endif
    return copy;
}

void Reorganise(benchmark::State& state)
{
    bench::SilentUi ui;
    RealFileSystem fs;
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = freshCopy(largest().folder(), "reorganised");
        const DatabaseDefinitions defs(folder / "control.ged", ui);
        state.ResumeTiming();
        if (!Reorganiser(DatabaseFolder{folder, 4}, defs, fs, ui).reorganise())
            state.SkipWithError("reorganise failed");
    }
}
// One run each time, many times: the median of single runs is the least
// moved by another program's moment of work.
BENCHMARK(Reorganise)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->UseRealTime();

void Rescue(benchmark::State& state)
{
    bench::SilentUi ui;
    RealFileSystem fs;
    const RescueSetUp& made = setUp();
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = freshCopy(made.damaged, "rescued");
        state.ResumeTiming();
        DatabaseRescue rescue(fs, folder, made.backups, ui);
        if (rescue.plan().rescuedCount() != DamagedRecords) {
            state.SkipWithError("not every damaged record has its copy");
            break;
        }
        const RescueResult result = rescue.rescue(false, dayAt(31));
        if (!result.allOk || !result.check || result.check->session().hasErrors())
            state.SkipWithError("rescue failed");
    }
}
BENCHMARK(Rescue)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setUp();
    return vaultix::bench::runWithRatios(argc, argv,
                                         {{"Rescue/iterations:1/repeats:15/real_time", "Reorganise/iterations:1/repeats:15/real_time"}});
}
