#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vaultix {

// Memory for a buffer of `bytes` bytes, at least LargeBufferBytes: where
// the system offers it, in whole huge pages, which a large buffer fills with
// a few page faults instead of one per page. Freed with freeLargeBuffer and
// the same size. Throws std::bad_alloc.
inline constexpr std::size_t LargeBufferBytes = std::size_t{2} << 20;
[[nodiscard]] void* allocateLargeBuffer(std::size_t bytes);
void freeLargeBuffer(void* memory, std::size_t bytes) noexcept;

// Asks the C library to keep the memory the program frees for what it
// allocates next, instead of giving each large block back to the system and
// asking for fresh pages again, one page fault each. For the start of a
// program's main; does nothing where the library decides this itself.
void keepFreedMemory();

// Memory for a buffer of MidBufferBytes to SlotBytes: a slot of a huge page
// shared with three others, kept for the next such buffer when freed
// (instead of some hundred pages of its own, fresh each time). Throws
// std::bad_alloc.
inline constexpr std::size_t MidBufferBytes = std::size_t{128} << 10;
inline constexpr std::size_t SlotBytes = LargeBufferBytes / 4;
[[nodiscard]] void* allocateSlot();
void freeSlot(void* memory) noexcept;

// An allocator whose large blocks come from allocateLargeBuffer and whose
// mid-sized ones from allocateSlot: for the vectors that grow to hundreds
// of kilobytes or megabytes (a data file, a list of every record).
template <typename T>
struct LargeBufferAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = LargeBufferAllocator<U>;
    };
    using std::allocator<T>::allocator;

    [[nodiscard]] T* allocate(std::size_t n)
    {
        if (isLarge(n))
            return static_cast<T*>(allocateLargeBuffer(n * sizeof(T)));
        if (isMid(n))
            return static_cast<T*>(allocateSlot());
        return std::allocator<T>::allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (isLarge(n))
            freeLargeBuffer(p, n * sizeof(T));
        else if (isMid(n))
            freeSlot(p);
        else
            std::allocator<T>::deallocate(p, n);
    }

private:
    static constexpr bool isLarge(std::size_t n)
    {
        return n >= LargeBufferBytes / sizeof(T) && n <= SIZE_MAX / sizeof(T);
    }
    static constexpr bool isMid(std::size_t n)
    {
        return n >= MidBufferBytes / sizeof(T) && n <= SlotBytes / sizeof(T) && alignof(T) <= alignof(std::max_align_t);
    }
};

}  // namespace vaultix
