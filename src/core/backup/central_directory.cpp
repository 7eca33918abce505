/*
 * Finds the members of a ZIP archive held in memory, starting from its back: the end record gives
 * the directory's offset and entry count, or leads to a ZIP64 record that does, and storedMembers
 * walks the entries from there. storedMemberData goes on from one entry to its local header and
 * the data behind it. Offsets read from the archive are checked with has() before get() follows
 * them.
 */
#include "core/backup/central_directory.h"

#include <algorithm>

namespace vaultix {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kEntrySize = 46;
constexpr std::size_t kLongestComment = 0xFFFF;

// Little-endian reads that never pass `size`.
struct Reader {
    const std::uint8_t* bytes;
    std::size_t size;

    // Subtracts instead of adding at + count, which could wrap for 64-bit values. With size 100,
    // at 90 and count 20 fail, as only 10 bytes are left.
    [[nodiscard]] bool has(std::uint64_t at, std::uint64_t count) const { return at <= size && count <= size - at; }
    // Checks no range itself: the caller makes sure that at + width stays within size.
    [[nodiscard]] std::uint64_t get(std::uint64_t at, int width) const
    {
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | bytes[at + static_cast<std::uint64_t>(i)];
        return value;
    }
};

// Where the directory begins and how many entries it has.
struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t entries = 0;
};

std::optional<std::size_t> endRecord(const Reader& in)
{
    if (in.size < kEndSize)
        return std::nullopt;
    const std::size_t last = in.size - kEndSize;
    // A comment of at most 65535 bytes may follow the end record, so the search stops that far
    // back.
    const std::size_t first = last > kLongestComment ? last - kLongestComment : 0;
    // Compares before it decrements, so it visits last down to first inclusive, even when first is
    // 0.
    for (std::size_t at = last + 1; at-- > first;)
        if (in.get(at, 4) == kEndSignature)
            return at;
    return std::nullopt;
}

std::optional<Directory> directory(const Reader& in, std::size_t end)
{
    Directory found{in.get(end + 16, 4), in.get(end + 10, 2)};
    if (found.offset != 0xFFFFFFFF && found.entries != 0xFFFF)
        return found;
    // An archive too large for the plain end record says where its ZIP64
    // end record lies.
    if (end < kLocatorSize || in.get(end - kLocatorSize, 4) != kZip64LocatorSignature)
        return std::nullopt;
    const std::uint64_t zip64End = in.get(end - kLocatorSize + 8, 8);
    // 56 bytes cover the last field read below, 8 bytes at offset 48.
    if (!in.has(zip64End, 56) || in.get(zip64End, 4) != kZip64EndSignature)
        return std::nullopt;
    return Directory{in.get(zip64End + 48, 8), in.get(zip64End + 32, 8)};
}

}  // namespace

std::optional<std::vector<StoredMember>> storedMembers(const std::uint8_t* archive, std::size_t size)
{
    const Reader in{archive, size};
    const auto end = endRecord(in);
    if (!end)
        return std::nullopt;
    const auto found = directory(in, *end);
    if (!found)
        return std::nullopt;
    std::vector<StoredMember> members;
    std::uint64_t at = found->offset;
    // A count that is too high gives nothing rather than a short list: the walk fails where no
    // entry signature follows.
    for (std::uint64_t i = 0; i < found->entries; ++i) {
        if (!in.has(at, kEntrySize) || in.get(at, 4) != kEntrySignature)
            return std::nullopt;
        const std::uint64_t nameLength = in.get(at + 28, 2);
        // Name, extra field and comment follow the fixed part: lengths of 5, 10 and 0 put the next
        // entry 46 + 15 = 61 bytes on.
        const std::uint64_t rest = nameLength + in.get(at + 30, 2) + in.get(at + 32, 2);
        if (!in.has(at + kEntrySize, rest))
            return std::nullopt;
        members.push_back({std::string(reinterpret_cast<const char*>(archive + at + kEntrySize), nameLength),
                           static_cast<std::uint16_t>(in.get(at + 10, 2)), static_cast<std::uint32_t>(in.get(at + 16, 4)),
                           in.get(at + 20, 4), in.get(at + 24, 4), in.get(at + 42, 4)});
        at += kEntrySize + rest;
    }
    return members;
}

std::optional<std::uint64_t> storedMemberData(const std::uint8_t* archive, std::size_t size,
                                              const StoredMember& member)
{
    const Reader in{archive, size};
    const std::uint64_t at = member.localHeader;
    if (!in.has(at, kLocalSize) || in.get(at, 4) != kLocalSignature)
        return std::nullopt;
    // The local header has name and extra lengths of its own, which may differ from the
    // directory's, so the data is placed by these.
    const std::uint64_t data = at + kLocalSize + in.get(at + 26, 2) + in.get(at + 28, 2);
    if (!in.has(data, member.compressedSize))
        return std::nullopt;
    return data;
}

}  // namespace vaultix
