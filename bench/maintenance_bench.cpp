// Reorganising and resizing the largest database, fsyncs included, against
// copying its record files with cp followed by sync.

#include "bench_support.h"
#include "ratio_reporter.h"

#include "largest_database.h"
#include "core/definitions/database_definitions.h"
#include "core/maintenance/reorganiser.h"
#include "core/platform/file_system.h"
#include "core/platform/user_interface.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vaultix;

namespace {

support::LargestDatabase& largest()
{
    return bench::largestDatabase(false);
}

// Quotes a path for the shell, so that spaces in it do not split the argument; it must hold no
// single quote.
std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// A fresh copy of the database to work on, made outside the timing.
std::filesystem::path freshCopy(const char* name)
{
    const auto copy = largest().scratch() / name;
    // What an earlier round left has to go first, because std::filesystem::copy reports an error
    // for a file that already exists.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(largest().folder(), copy);
    return copy;
}

void CopyRecordFilesAndSync(benchmark::State& state)
{
    const auto target = largest().scratch() / "copied";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(target);
        std::filesystem::create_directories(target);
        state.ResumeTiming();
        // "/Type*" stands outside the quotes, or the shell would look for a file with a literal
        // asterisk. The sync is timed too, to set against the fsyncs of the measured jobs.
        const std::string command = "cp " + quoted(largest().folder()) + "/Type* " + quoted(target) + " && sync";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
    }
}
BENCHMARK(CopyRecordFilesAndSync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The reorganisation changes the database in place, so every round gets a new copy. Copying it and
// reading its definitions both happen while the clock is stopped.
void Reorganise(benchmark::State& state)
{
    bench::SilentUi ui;
    RealFileSystem fs;
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = freshCopy("Work.stm");
        const DatabaseDefinitions defs(folder / "control.ged", ui);
        state.ResumeTiming();
        Reorganiser run(DatabaseFolder{folder, 4}, defs, fs, ui);
        if (!run.reorganise())
            state.SkipWithError("reorganise failed");
    }
}
BENCHMARK(Reorganise)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Unlike Reorganise, this writes its result to another folder, so one source copy and one set of
// definitions serve all rounds; only the target is cleared between them.
void Resize(benchmark::State& state)
{
    bench::SilentUi ui;
    RealFileSystem fs;
    const auto folder = freshCopy("Source.stm");
    const DatabaseDefinitions defs(folder / "control.ged", ui);
    for (auto _ : state) {
        state.PauseTiming();
        // The largest database fits no smaller size-type: it is rewritten
        // into a new folder with its own block size, which is the same work.
        const auto target = largest().scratch() / "Resized.stm";
        std::filesystem::remove_all(target);
        state.ResumeTiming();
        Reorganiser run(DatabaseFolder{folder, 4}, defs, fs, ui);
        if (!run.resize(target, 4))
            state.SkipWithError("resize failed");
    }
}
BENCHMARK(Resize)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Builds the database before the benchmark library starts, so that its cost falls within no
    // benchmark's run.
    largest();
    // Both jobs are measured against the same baseline. The names carry the suffixes added by
    // Iterations(5) and UseRealTime(), and must follow any change to those.
    return vaultix::bench::runWithRatios(argc, argv,
                                         {{"Reorganise/iterations:5/real_time", "CopyRecordFilesAndSync/iterations:5/real_time"},
                                          {"Resize/iterations:5/real_time", "CopyRecordFilesAndSync/iterations:5/real_time"}});
}
