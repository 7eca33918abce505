#include "platform/large_buffer.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vaultix {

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

#else

void* allocateLargeBuffer(std::size_t bytes)
{
    return ::operator new(bytes);
}

void freeLargeBuffer(void* memory, std::size_t) noexcept
{
    ::operator delete(memory);
}

#endif

}  // namespace vaultix
