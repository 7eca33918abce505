#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace vaultix {

// Leaves new elements uninitialised, so that a buffer about to be filled
// from a file is not cleared first.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    using std::allocator<T>::allocator;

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

// A regular file opened for reading at any position. It is shared with
// every other use of the file, so that reading never stands in the way of a
// job that replaces it.
class ReadOnlyFile {
public:
    // Whether a link in the file's place (a symbolic link, a reparse point)
    // is followed, or refused as not a regular file.
    enum class Links { Followed, Refused };

    // Throws IoError when the file cannot be opened, when it is not a regular
    // file (a pipe or a device would never end), and when it is longer than
    // `limit` bytes.
    ReadOnlyFile(std::filesystem::path path, std::uint64_t limit, Links links = Links::Followed);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The file's length when it was opened.
    [[nodiscard]] std::uint64_t size() const { return size_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Reads up to `count` bytes from `offset` into `into`; fewer only where
    // the file ends. Throws IoError.
    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const;
    // Lets go of the copy of the file's bytes the system keeps in memory,
    // where the system takes such a hint; the file stays as it is.
    void releaseCachedBytes() const;

private:
    std::filesystem::path path_;
    std::uint64_t size_ = 0;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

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
