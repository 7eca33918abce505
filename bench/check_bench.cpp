// Checking the largest database there can be (8 record types, each with
// 32767 records in about 65535 blocks of 144 bytes, some damaged), with
// Advanced and All Records, against reading its files once. Afterwards the
// peak resident memory of one check.

#include "bench_support.h"
#include "ratio_reporter.h"

#include "largest_database.h"
#include "core/platform/file_reading.h"
#include "core/platform/user_interface.h"
#include "core/session/session.h"

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdlib>
#include <fstream>
#include <string>

using namespace vaultix;

namespace {

support::LargestDatabase& largest()
{
    return bench::largestDatabase(true);
}

void readAllFiles()
{
    for (const auto& entry : std::filesystem::directory_iterator(largest().folder()))
        benchmark::DoNotOptimize(readWholeFile(entry.path()));
}

void ReadFilesOnce(benchmark::State& state)
{
    for (auto _ : state)
        readAllFiles();
}
BENCHMARK(ReadFilesOnce)->Unit(benchmark::kMillisecond);

void checkOnce()
{
    bench::SilentUi ui;
    RealFileSystem files;
    Session session(files, ui);
    session.setAdvanced(true);
    session.setShowAllRecords(true);
    session.openFolder(largest().folder());
    benchmark::DoNotOptimize(session.scanners().size());
}

void CheckAdvancedAllRecords(benchmark::State& state)
{
    for (auto _ : state)
        checkOnce();
}
BENCHMARK(CheckAdvancedAllRecords)->Unit(benchmark::kMillisecond);

// The same two from a cold file cache, as after a restart: the kernel is
// asked to drop its cached pages before each round (this needs root; the
// pair is skipped otherwise).
bool dropFileCache()
{
    std::ofstream drop("/proc/sys/vm/drop_caches");
    if (!drop)
        return false;
    std::system("sync");
    drop << "3" << std::flush;
    return static_cast<bool>(drop);
}

template <void (*Work)()>
void Cold(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!dropFileCache()) {
            state.SkipWithError("cannot drop the file cache (not root)");
            break;
        }
        state.ResumeTiming();
        Work();
    }
}

void ReadFilesOnceCold(benchmark::State& state) { Cold<readAllFiles>(state); }
BENCHMARK(ReadFilesOnceCold)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
void CheckAdvancedAllRecordsCold(benchmark::State& state) { Cold<checkOnce>(state); }
BENCHMARK(CheckAdvancedAllRecordsCold)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(largest().folder()))
        bytes += entry.file_size();
    std::printf("Database of %d record types, %.1f MB in all\n", support::LargestDatabase::RecordTypes, static_cast<double>(bytes) / 1e6);
    const int result = vaultix::bench::runWithRatios(argc, argv, {{"CheckAdvancedAllRecords", "ReadFilesOnce"},
         {"CheckAdvancedAllRecordsCold/iterations:5/real_time", "ReadFilesOnceCold/iterations:5/real_time"}});

    // The peak of one check alone: the builder's and the benchmarks' peaks
    // are forgotten first (Linux resets VmHWM on "5").
#ifdef __GLIBC__
    malloc_trim(0);  // give the builder's freed memory back first
#endif
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = peakResidentKb();
    checkOnce();
    std::printf("Peak resident memory of one check: %.1f MB (%.1f MB before it)\n", peakResidentKb() / 1024.0,
                before / 1024.0);
    return result;
}
