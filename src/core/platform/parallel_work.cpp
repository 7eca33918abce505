/*
 * Spreads indexed work over threads in two ways. runOnEveryCore lets the calling thread and its
 * helpers draw positions from one atomic counter, keeps exceptions by index and looks at them only
 * after joining. runPipelined keeps the calling thread for `use` while makers fill the slots as a
 * ring; one mutex guards the counters, flags and failures, and one condition variable wakes both
 * sides. The threads refer to locals of the function that started them, so it joins them before it
 * returns.
 */
#include "core/platform/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace vaultix {

std::size_t coreCount()
{
    // hardware_concurrency returns 0 where the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// Up to `count` threads running `work`; as many as the system allows.
std::vector<std::thread> startThreads(std::size_t count, const std::function<void()>& work)
{
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < count; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            // The threads already started are kept. An exception let out here would destroy them
            // while joinable, which terminates the program.
            break;
        }
    }
    return threads;
}

}  // namespace

void runOnEveryCore(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    runOnEveryCore(order, work);
}

// With 8 cores and 3 indexes, 2 helpers start beside the calling thread. An empty order counts as
// one, so that the subtraction gives 0 instead of wrapping round.
void runOnEveryCore(const std::vector<std::size_t>& order, const std::function<void(std::size_t)>& work)
{
    const std::size_t count = order.size();
    // One entry for each index lets the workers record failures without a lock; an index given
    // twice would make two of them share an entry.
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t n; (n = next.fetch_add(1)) < count;) {
            const std::size_t index = order[n];
            try {
                work(index);
            } catch (...) {
                failures[index] = std::current_exception();
            }
        }
    };
    // This thread is one of the workers; a helper the system refuses
    // leaves its share to the others.
    std::vector<std::thread> helpers = startThreads(std::min(coreCount(), std::max<std::size_t>(count, 1)) - 1, worker);
    worker();
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

void runPipelined(std::size_t count, std::size_t slots,
                  const std::function<void(std::size_t item, std::size_t slot)>& make,
                  const std::function<void(std::size_t item, std::size_t slot)>& use)
{
    // With no slot at all, item % slots would divide by zero. With 3 slots and 2 items used, items
    // up to 4 may begin: item 5 needs slot 2, which item 2 still holds.
    slots = std::max<std::size_t>(slots, 1);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;   // the first item nobody has begun
    std::size_t used = 0;   // the items handed to `use`
    bool stopping = false;
    std::vector<char> made(count, 0);
    std::vector<std::exception_ptr> failures(count);

    const auto maker = [&] {
        for (;;) {
            std::size_t item = 0;
            {
                std::unique_lock lock(mutex);
                // An item's slot is free once the item `slots` before it is used.
                changed.wait(lock, [&] { return stopping || next >= count || next < used + slots; });
                if (stopping || next >= count)
                    return;
                item = next++;
            }
            std::exception_ptr failure;
            try {
                make(item, item % slots);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                failures[item] = failure;
                made[item] = 1;
            }
            changed.notify_all();
        }
    };

    std::vector<std::thread> makers = startThreads(std::min(coreCount(), count), maker);
    if (makers.empty()) {
        // Without a helper, each item is made and used in turn.
        for (std::size_t item = 0; item < count; ++item) {
            // No thread is running here, so an exception may leave at once.
            make(item, 0);
            use(item, 0);
        }
        return;
    }

    std::exception_ptr failure;
    for (std::size_t item = 0; item < count && !failure; ++item) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return made[item] != 0; });
            failure = failures[item];
        }
        if (!failure) {
            try {
                use(item, item % slots);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        {
            // Changed under the lock, so that a maker between its test and its sleep cannot miss
            // the wake-up.
            const std::lock_guard lock(mutex);
            used = item + 1;
            stopping = failure != nullptr;
        }
        changed.notify_all();
    }
    for (std::thread& helper : makers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace vaultix
