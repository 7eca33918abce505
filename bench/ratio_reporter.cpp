/*
 * Runs the registered benchmarks and then prints how the times of each pair compare. The reporter
 * collects real times by run name as results arrive, and looks the pairs up when the run ends. A
 * name must match in full, suffixes included, or its pair is skipped without a word. Both
 * benchmarks of a pair need the same time unit, since the stored times are already scaled to it.
 */
#include "ratio_reporter.h"

#include <cstdio>

namespace vaultix::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Iteration)
            times_[run.run_name.str()] = run.GetAdjustedRealTime();
        else if (run.aggregate_name == "median")
            medians_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\nRatios against the baseline of the same run:\n");
    const std::map<std::string, double>& times = medians_.empty() ? times_ : medians_;
    for (const auto& [name, baseline] : pairs_) {
        const auto a = times.find(name);
        const auto b = times.find(baseline);
        // A benchmark at 300 ms against a baseline of 200 ms prints 1.50x; a baseline of zero is
        // skipped, as it cannot be divided by.
        if (a != times.end() && b != times.end() && b->second > 0)
            std::printf("  %-40s %6.2fx  %s\n", name.c_str(), a->second / b->second, baseline.c_str());
    }
}

int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace vaultix::bench
