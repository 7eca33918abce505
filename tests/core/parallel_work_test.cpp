// Work spread over the cores: each piece runs once, and a failure is the
// same whichever core met it first. Items made on the cores are used in
// order, each in a slot no later item takes before it has been used.

#include "core/platform/parallel_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vaultix;

namespace {

TEST(RunOnEveryCore, RunsEachPieceOnceAndRethrowsTheFirstFailure)
{
    struct Case {
        std::size_t count;
        std::vector<std::size_t> failing;
        bool lastFirst = false;  // begun in the order count - 1 … 0
    };
    for (const Case& c : {Case{0, {}}, Case{1, {}}, Case{2, {}}, Case{50, {}}, Case{50, {7, 3, 40}}, Case{3, {2}},
                          Case{50, {}, true}, Case{50, {7, 3, 40}, true}}) {
        SCOPED_TRACE(std::to_string(c.count) + " pieces, " + std::to_string(c.failing.size()) + " failing" +
                     (c.lastFirst ? ", last first" : ""));
        std::vector<std::atomic<int>> runs(c.count);
        const auto fails = [&](std::size_t i) { return std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end(); };
        const auto piece = [&](std::size_t i) {
            ++runs[i];
            if (fails(i))
                throw std::runtime_error(std::to_string(i));
        };
        std::string caught;
        try {
            if (c.lastFirst) {
                std::vector<std::size_t> order(c.count);
                for (std::size_t i = 0; i < c.count; ++i)
                    order[i] = c.count - 1 - i;
                runOnEveryCore(order, piece);
            } else {
                runOnEveryCore(c.count, piece);
            }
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

TEST(RunPipelined, UsesEachItemInOrderFromItsOwnSlotAndStopsAtTheFirstFailure)
{
    constexpr std::size_t None = SIZE_MAX;
    struct Case {
        std::size_t count;
        std::size_t slots;
        std::size_t failingMake;  // or None
        std::size_t failingUse;   // or None
    };
    for (const Case& c : {Case{0, 3, None, None}, Case{1, 3, None, None}, Case{20, 1, None, None},
                          Case{20, 3, None, None}, Case{20, 3, 9, None}, Case{20, 3, None, 4},
                          Case{20, 3, 12, 5}, Case{20, 3, 5, 12}, Case{2, 3, 0, None}}) {
        SCOPED_TRACE(std::to_string(c.count) + " items in " + std::to_string(c.slots) + " slots, make fails at " +
                     std::to_string(c.failingMake) + ", use at " + std::to_string(c.failingUse));
        std::mutex mutex;
        std::vector<std::size_t> slots(c.slots, None);
        std::vector<int> makes(c.count, 0);
        std::vector<std::size_t> used;
        std::string caught;
        try {
            runPipelined(
                c.count, c.slots,
                [&](std::size_t item, std::size_t slot) {
                    const std::lock_guard lock(mutex);
                    ++makes[item];
                    slots.at(slot) = item;
                    if (item == c.failingMake)
                        throw std::runtime_error("make " + std::to_string(item));
                },
                [&](std::size_t item, std::size_t slot) {
                    // A slow user, so that the makers run as far ahead as
                    // they may.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    const std::lock_guard lock(mutex);
                    EXPECT_EQ(slots.at(slot), item);
                    used.push_back(item);
                    if (item == c.failingUse)
                        throw std::runtime_error("use " + std::to_string(item));
                });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }

        const std::size_t failure = std::min(c.failingMake, c.failingUse);
        // Items before a failure are used, and so is an item whose use fails.
        const std::size_t usedCount =
            failure == None ? c.count : std::min(failure + (failure == c.failingUse ? 1 : 0), c.count);
        std::vector<std::size_t> inOrder(usedCount);
        for (std::size_t i = 0; i < usedCount; ++i)
            inOrder[i] = i;
        EXPECT_EQ(used, inOrder);
        EXPECT_EQ(caught, failure == None ? ""
                          : failure == c.failingMake ? "make " + std::to_string(failure)
                                                      : "use " + std::to_string(failure));
        for (std::size_t i = 0; i < c.count; ++i) {
            // Every item used was made once; none was begun more than a
            // slot's length beyond the failure.
            EXPECT_LE(makes[i], 1) << i;
            if (i < usedCount) {
                EXPECT_EQ(makes[i], 1) << i;
            }
            if (failure != None && i >= failure + c.slots) {
                EXPECT_EQ(makes[i], 0) << i;
            }
        }
    }
}

}  // namespace
