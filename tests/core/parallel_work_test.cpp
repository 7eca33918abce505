// Work spread over the cores: each piece runs once, and a failure is the
// same whichever core met it first.

#include "platform/parallel_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vaultix;

namespace {

TEST(RunOnEveryCore, RunsEachPieceOnceAndRethrowsTheFirstFailure)
{
    struct Case {
        std::size_t count;
        std::vector<std::size_t> failing;
    };
    for (const Case& c : {Case{0, {}}, Case{1, {}}, Case{2, {}}, Case{50, {}}, Case{50, {7, 3, 40}}, Case{3, {2}}}) {
        SCOPED_TRACE(std::to_string(c.count) + " pieces, " + std::to_string(c.failing.size()) + " failing");
        std::vector<std::atomic<int>> runs(c.count);
        const auto fails = [&](std::size_t i) { return std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end(); };
        std::string caught;
        try {
            runOnEveryCore(c.count, [&](std::size_t i) {
                ++runs[i];
                if (fails(i))
                    throw std::runtime_error(std::to_string(i));
            });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(runs[i].load(), 1) << i;
        const std::string first =
            c.failing.empty() ? "" : std::to_string(*std::min_element(c.failing.begin(), c.failing.end()));
        EXPECT_EQ(caught, first);
    }
}

}  // namespace
