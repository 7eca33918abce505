#include "platform/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace vaultix {

std::size_t coreCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

void runOnEveryCore(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t index; (index = next.fetch_add(1)) < count;) {
            try {
                work(index);
            } catch (...) {
                failures[index] = std::current_exception();
            }
        }
    };
    const std::size_t cores = coreCount();
    std::vector<std::thread> helpers;
    // This thread is one of the workers; a helper the system refuses
    // leaves its share to the others.
    for (std::size_t i = 1; i < std::min(cores, count); ++i) {
        try {
            helpers.emplace_back(worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    worker();
    for (std::thread& helper : helpers)
        helper.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

}  // namespace vaultix
