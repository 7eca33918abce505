#pragma once

#include <cstddef>
#include <functional>

namespace vaultix {

// Runs work(0) … work(count - 1) on the machine's cores, each exactly once,
// and returns when all have ended. Should any throw, the exception of the
// lowest index is rethrown, whatever order they ran in; the others are
// still run to their end.
void runOnEveryCore(std::size_t count, const std::function<void(std::size_t)>& work);

// The number of cores work is spread over: at least one.
[[nodiscard]] std::size_t coreCount();

}  // namespace vaultix
