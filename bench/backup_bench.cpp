// Backing up the largest database against Info-ZIP's `zip -r -6 -q` of the
// same folder, and restoring it against `unzip -q -o` of the same archive
// followed by a copy of its files; afterwards the two archives' sizes.

#include "bench_support.h"
#include "ratio_reporter.h"

#include "core/backup/archive_restore.h"
#include "core/backup/archive_writer.h"
#include "core/platform/file_system.h"
#include "largest_database.h"
#include "core/platform/user_interface.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vaultix;
namespace fs = std::filesystem;

namespace {

// Passing false picks the sound database rather than the damaged one. It is built on the first
// call and shared by main and the benchmarks.
support::LargestDatabase& largest()
{
    return bench::largestDatabase(false);
}

fs::path scratch(const char* name)
{
    return largest().scratch() / name;
}

// Single quotes keep the shell from splitting a path at spaces or reading the parentheses of a
// name like "Largest.stm(250305-1407).zip" as syntax. The path itself must hold no single quote.
std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// tm_year counts from 1900 and tm_mon from 0, so this is 5 March 2025, 14:07. A constant time
// makes each backup produce the same archive name.
std::tm fixedTime()
{
    std::tm t{};
    t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 14, t.tm_min = 7;
    return t;
}

// Spells out the name that backUpDatabase builds from fixedTime() and the '-' marker: 250305, the
// marker, 1407. Change the three together, or the removals miss the old archive and the restores
// find none.
fs::path ourArchive()
{
    return scratch("ours") / (largest().folder().filename().string() + "(250305-1407).zip");
}

void ZipBaseline(benchmark::State& state)
{
    const fs::path archive = scratch("theirs.zip");
    const std::string command = "cd " + quoted(largest().folder().parent_path()) + " && zip -r -6 -q " +
                                quoted(archive) + " " + quoted(largest().folder().filename());
    for (auto _ : state) {
        state.PauseTiming();
        // zip updates an archive that already exists, so the old one goes first, outside the
        // timing, and each round compresses from nothing.
        fs::remove(archive);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("zip failed");
            break;
        }
    }
}
// Wall-clock time is needed because the work happens in a child process, whose processor time is
// not counted as this one's.
BENCHMARK(ZipBaseline)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void Backup(benchmark::State& state)
{
    fs::create_directories(scratch("ours"));
    RealFileSystem files;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(ourArchive());
        state.ResumeTiming();
        backUpDatabase(largest().folder(), scratch("ours"), fixedTime(), '-', files);
    }
}
BENCHMARK(Backup)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Reads the archive that main wrote before the benchmarks started, so it also works when a filter
// leaves Backup out.
void UnzipAndCopyBaseline(benchmark::State& state)
{
    const fs::path extracted = scratch("unzipped");
    const fs::path target = scratch("copied.stm");
    // Whatever unzip makes of the backslash names (Debian's keeps them in
    // the file names) is copied: the same bytes either way.
    const std::string command = "unzip -q -o " + quoted(ourArchive()) + " -d " + quoted(extracted) + " && cp -r " +
                                quoted(extracted) + "/. " + quoted(target);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(extracted);
        fs::remove_all(target);
        // The target has to exist, since "cp -r extracted/." copies the contents of a folder into
        // it.
        fs::create_directories(target);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip or cp failed");
            break;
        }
    }
}
BENCHMARK(UnzipAndCopyBaseline)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void Restore(benchmark::State& state)
{
    bench::SilentUi ui;
    const fs::path target = scratch("Restored.stm");
    // The target is prepared once, so from the second round on the restore overwrites what the
    // previous round restored.
    fs::remove_all(target);
    fs::copy(largest().folder(), target);
    RealFileSystem files;
    for (auto _ : state)
        if (!restoreArchive(ourArchive(), target, RestoreMode::Full, ui, files)) {
            state.SkipWithError("restore failed");
            break;
        }
}
BENCHMARK(Restore)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(largest().folder()))
        bytes += entry.file_size();
    std::printf("Database of %.1f MB\n", static_cast<double>(bytes) / 1e6);
    fs::create_directories(scratch("ours"));
    RealFileSystem files;
    backUpDatabase(largest().folder(), scratch("ours"), fixedTime(), '-', files);

    // The names must match the reported ones in full, including the suffixes that Iterations(5)
    // and UseRealTime() add.
    const int result = vaultix::bench::runWithRatios(
        argc, argv,
        {{"Backup/iterations:5/real_time", "ZipBaseline/iterations:5/real_time"},
         {"Restore/iterations:5/real_time", "UnzipAndCopyBaseline/iterations:5/real_time"}});
    // zip's archive exists only if ZipBaseline ran, so a filtered run prints no size comparison.
    if (fs::exists(scratch("theirs.zip"))) {
        const auto ours = fs::file_size(ourArchive());
        const auto theirs = fs::file_size(scratch("theirs.zip"));
        std::printf("Archive size: %ju bytes, zip's %ju bytes, ratio %.4f\n", static_cast<std::uintmax_t>(ours),
                    static_cast<std::uintmax_t>(theirs), static_cast<double>(ours) / static_cast<double>(theirs));
    }
    return result;
}
