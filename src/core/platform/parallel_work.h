#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace vaultix {

// Runs work(0) … work(count - 1) on the machine's cores, each exactly once,
// and returns when all have ended. Should any throw, the exception of the
// lowest index is rethrown, whatever order they ran in; the others are
// still run to their end.
void runOnEveryCore(std::size_t count, const std::function<void(std::size_t)>& work);
// The same for the indexes of `order` (each of 0 … order.size() - 1 once),
// begun in that order as cores come free: the longest work first lets the
// cores end together.
void runOnEveryCore(const std::vector<std::size_t>& order, const std::function<void(std::size_t)>& work);

// Makes items 0 … count - 1 on the machine's cores and hands each, in
// order, to `use` on the calling thread as soon as it and those before it
// are made. An item is made into one of `slots` slots (item % slots), at
// most `slots` items ahead of the one in use: make(item, slot) fills it,
// use(item, slot) takes it. Should make or use throw, no further item is
// begun, the items being made are waited for, and the exception of the
// lowest item is rethrown; the items after it are never used.
void runPipelined(std::size_t count, std::size_t slots,
                  const std::function<void(std::size_t item, std::size_t slot)>& make,
                  const std::function<void(std::size_t item, std::size_t slot)>& use);

// The number of cores work is spread over: at least one.
[[nodiscard]] std::size_t coreCount();

}  // namespace vaultix
