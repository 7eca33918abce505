/*
 * Keeps a few used buffers on one process-wide shelf, guarded by a mutex, so that their memory can
 * be used again.
 */
#include "check/data_buffers.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace vaultix {

namespace {

constexpr std::size_t kKeptBuffers = 2;

struct Shelf {
    std::mutex mutex;
    std::array<Bytes, kKeptBuffers> buffers;
};

Shelf& shelf()
{
    static Shelf kept;
    return kept;
}

}  // namespace

Bytes DataBuffers::take()
{
    Shelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    // The largest, so that the next file is least likely to need more.
    const auto largest = std::max_element(s.buffers.begin(), s.buffers.end(), [](const Bytes& a, const Bytes& b) {
        return a.capacity() < b.capacity();
    });
    // The slot is left with an empty buffer, normally the smallest, so the next giveBack fills it.
    return std::exchange(*largest, Bytes());
}

void DataBuffers::giveBack(Bytes bytes)
{
    Shelf& s = shelf();
    Bytes dropped;  // freed outside the lock
    const std::lock_guard lock(s.mutex);
    const auto smallest = std::min_element(s.buffers.begin(), s.buffers.end(), [](const Bytes& a, const Bytes& b) {
        return a.capacity() < b.capacity();
    });
    // With 10 and 4 kept, a buffer of 6 replaces the 4, while one of 3 is dropped itself.
    if (smallest->capacity() < bytes.capacity()) {
        dropped = std::exchange(*smallest, std::move(bytes));
    } else {
        dropped = std::move(bytes);
    }
}

}  // namespace vaultix
