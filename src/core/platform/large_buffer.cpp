#include "core/platform/large_buffer.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vaultix {

void keepFreedMemory()
{
#ifdef __GLIBC__
    // Blocks below the largest threshold the library takes come from its
    // heaps, where freed memory waits for the next block; the top of a heap
    // goes back to the system only beyond what a database's jobs ever free.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

#ifdef __linux__

void* allocateLargeBuffer(std::size_t bytes)
{
    // Whole huge pages, asked for before the first touch.
    const std::size_t rounded = (bytes + LargeBufferBytes - 1) / LargeBufferBytes * LargeBufferBytes;
    void* memory = std::aligned_alloc(LargeBufferBytes, rounded);
    if (!memory)
        throw std::bad_alloc();
    ::madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

void freeLargeBuffer(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

// The slots freed so far, for the next to be taken. Their huge pages are
// kept for the rest of the run: a session never holds more slots than the
// lists of its record types need at once.
struct FreeSlots {
    std::mutex mutex;
    std::vector<void*> slots;
    std::size_t made = 0;
};

FreeSlots& freeSlots()
{
    // Never destroyed: buffers kept in other static objects are freed into
    // it as the program ends.
    static auto* kept = new FreeSlots;
    return *kept;
}

}  // namespace

void* allocateSlot()
{
    FreeSlots& free = freeSlots();
    const std::lock_guard lock(free.mutex);
    if (free.slots.empty()) {
        free.slots.reserve(free.made + LargeBufferBytes / SlotBytes);
        auto* page = static_cast<char*>(allocateLargeBuffer(LargeBufferBytes));
        free.made += LargeBufferBytes / SlotBytes;
        // Handed out from the start of the page.
        for (std::size_t at = LargeBufferBytes; at > 0; at -= SlotBytes)
            free.slots.push_back(page + at - SlotBytes);
    }
    void* slot = free.slots.back();
    free.slots.pop_back();
    return slot;
}

void freeSlot(void* memory) noexcept
{
    FreeSlots& free = freeSlots();
    const std::lock_guard lock(free.mutex);
    // Room for every slot of every page is reserved as the pages are made.
    free.slots.push_back(memory);
}

#else

void* allocateLargeBuffer(std::size_t bytes)
{
    return ::operator new(bytes);
}

void freeLargeBuffer(void* memory, std::size_t) noexcept
{
    ::operator delete(memory);
}

void* allocateSlot()
{
    return ::operator new(SlotBytes);
}

void freeSlot(void* memory) noexcept
{
    ::operator delete(memory);
}

#endif

}  // namespace vaultix
