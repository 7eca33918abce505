#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vaultix::bench {

// The console report, followed by the time of each benchmark as a ratio of
// its baseline's time in the same run: with repetitions, the ratio of the
// two medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (benchmark, baseline) names.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : pairs_(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> times_;    // the last run of each
    std::map<std::string, double> medians_;  // over its repetitions
};

// Runs the registered benchmarks and prints the ratios.
int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs);

}  // namespace vaultix::bench
