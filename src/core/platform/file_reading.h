#pragma once

#include "platform/large_buffer.h"

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace vaultix {

// Leaves new elements uninitialised, so that a buffer about to be filled
// from a file is not cleared first; large buffers take their memory from
// allocateLargeBuffer.
template <typename T>
struct DefaultInitAllocator : LargeBufferAllocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    using LargeBufferAllocator<T>::LargeBufferAllocator;

    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using Bytes = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

inline constexpr std::uint64_t NoSizeLimit = UINT64_MAX;

// Reads a whole file into memory. Throws IoError when the file cannot be
// opened or read, when it is not a regular file (a pipe or a device would
// never end), and when it is longer than `limit` bytes: nothing that long
// is read into memory. Record files are at most a few megabytes, so reading
// them whole is both the simplest and the fastest way to decode them.
Bytes readWholeFile(const std::filesystem::path& path, std::uint64_t limit = NoSizeLimit);
// The same into `bytes`, whose memory is used again: reading many files
// one after the other into one buffer spares fresh memory for each.
void readWholeFileInto(const std::filesystem::path& path, Bytes& bytes, std::uint64_t limit = NoSizeLimit);

}  // namespace vaultix
