#pragma once

#include "core/platform/file_reading.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vaultix {

// Values that the record files' 16-bit fields give a meaning of their own.
inline constexpr std::uint16_t NoBlock = 0xFFFF;  // unused index or space entry
inline constexpr int MaxRin = 32767;
inline constexpr int MaxBlocks = 65535;  // addressable blocks of one data file
inline constexpr int RecordHeaderSize = 6;
inline constexpr std::uint16_t DeletedMark = 0x8000;  // top bit of a header's block count

// The width of the index file's and the space file's entries, and how many
// entries a space file is written with (the end block and 63 free chunks).
inline constexpr int IndexEntrySize = 2;
inline constexpr int SpaceEntrySize = 4;
inline constexpr int SpaceFileEntries = 64;

// The longest each record file can usefully be: an index of every 16-bit
// entry, a data file of every addressable block of the largest size-type
// with room for a record that starts in the last one, and a space file of
// far more entries than a database keeps. A longer file is damaged (or not
// a record file at all) and is refused, never read into memory.
inline constexpr std::uint64_t MaxIndexFileBytes = 2 * 65536;
inline constexpr std::uint64_t MaxDataFileBytes = 65536 * 144 + 65536;
inline constexpr std::uint64_t MaxSpaceFileBytes = 4 * 65536;

// Little-endian unsigned value of 1 to 4 bytes.
[[nodiscard]] inline std::uint32_t readLittleEndian(const std::uint8_t* bytes, int width)
{
    // The widths the record files use most, without a loop.
    if (width == 1)
        return bytes[0];
    if (width == 2)
        return static_cast<std::uint32_t>(bytes[0] | (bytes[1] << 8));
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Writes a 16-bit value over two bytes, low byte first.
inline void storeLittleEndian16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Appends a 16-bit value, low byte first.
inline void appendLittleEndian16(Bytes& out, std::uint32_t value)
{
    out.resize(out.size() + 2);
    storeLittleEndian16(out.data() + out.size() - 2, value);
}

// An index entry: where RIN's entry lies in the index file, and its value.
[[nodiscard]] inline std::int64_t indexEntryOffset(int rin)
{
    return IndexEntrySize * std::int64_t{rin - 1};
}
[[nodiscard]] inline std::uint16_t decodeIndexEntry(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(readLittleEndian(bytes, IndexEntrySize));
}
[[nodiscard]] inline Bytes encodeIndexEntry(std::uint16_t entry)
{
    Bytes bytes;
    appendLittleEndian16(bytes, entry);
    return bytes;
}

// A record file's path: a record type's base path (folder and name) and an
// extension.
[[nodiscard]] inline std::filesystem::path withExtension(const std::filesystem::path& base, const char* extension)
{
    auto path = base;
    path += extension;
    return path;
}

// The three files of one record type.
struct RecordFilePaths {
    std::filesystem::path index;
    std::filesystem::path data;
    std::filesystem::path space;
};

// A record type's files read into memory (an archive's, inflated there)
// instead of the database folder's: nobody else writes them. No space
// file when there is none.
struct RecordFileBytes {
    Bytes index;
    std::shared_ptr<const Bytes> data;
    std::optional<Bytes> space;
};

// Whether a record type's name can name its files inside the database
// folder: no path delimiters, no drive, no control characters, not . or ..
[[nodiscard]] bool isPlainFileName(const std::string& name);

// The stem a record type's files are named with: its name, stored as
// single bytes in control.ged, as text. Throws IoError for a name that is
// not a plain file name.
[[nodiscard]] std::filesystem::path recordFileStem(const std::string& recordTypeName);

// The files of a record type inside `folder`, by the record type's name
// (throws IoError as recordFileStem does), or by its files' stem.
[[nodiscard]] RecordFilePaths recordFilePaths(const std::filesystem::path& folder,
                                              const std::string& recordTypeName);
[[nodiscard]] RecordFilePaths recordFilePathsOf(const std::filesystem::path& folder,
                                                const std::filesystem::path& stem);

// The index file: one 16-bit block number per RIN, RIN 1 first. Its bytes
// are kept as read, and an entry decoded where it is asked for.
class IndexFile {
public:
    IndexFile() = default;
    explicit IndexFile(Bytes bytes);
    static IndexFile load(const std::filesystem::path& path)
    {
        return IndexFile(readWholeFile(path, MaxIndexFileBytes));
    }

    // A trailing odd byte is not an entry.
    [[nodiscard]] int entryCount() const { return static_cast<int>(bytes_.size() / IndexEntrySize); }
    // Entry k (0-based) belongs to RIN k + 1.
    [[nodiscard]] std::uint16_t entry(int k) const
    {
        return decodeIndexEntry(bytes_.data() + std::size_t{IndexEntrySize} * static_cast<std::size_t>(k));
    }
    void setEntry(int k, std::uint16_t value)
    {
        if (k < 0 || k >= entryCount())
            return;
        storeLittleEndian16(bytes_.data() + std::size_t{IndexEntrySize} * static_cast<std::size_t>(k), value);
    }

private:
    Bytes bytes_;
};

// The data file; every read is bounds-checked. It is held in memory whole,
// or, when opened to be walked, read through a window that moves to where
// it is read: the walk then reads a record type's records from a few
// hundred kilobytes that stay in the processor's cache, instead of from
// megabytes of memory the program must first be given.
class DataFile {
public:
    DataFile() = default;
    explicit DataFile(Bytes bytes);
    static DataFile load(const std::filesystem::path& path) { return DataFile(readWholeFile(path, MaxDataFileBytes)); }
    // Opens the file to be read through a window of WindowBytes; a file read
    // mostly out of order is soon read whole instead. Throws IoError, as
    // reading it whole does; so does a read that finds the file shorter than
    // when opened.
    static DataFile open(const std::filesystem::path& path);
    // Opens a data file's bytes held in memory (an archive's, inflated
    // there) to be read through a window as a file is, without a copy of
    // them all: several readers may share them.
    static DataFile open(std::shared_ptr<const Bytes> bytes);
    static constexpr std::size_t WindowBytes = std::size_t{256} << 10;

    [[nodiscard]] std::int64_t size() const { return size_; }
    [[nodiscard]] bool contains(std::int64_t position, std::int64_t width) const
    {
        return position >= 0 && width >= 0 && position + width <= size_;
    }
    // The `width` bytes (one or more) at `position`, valid until the next
    // read; null when they are not all inside the file.
    [[nodiscard]] const std::uint8_t* at(std::int64_t position, std::int64_t width) const
    {
        if (position >= windowStart_ && width >= 0 &&
            position + width <= windowStart_ + static_cast<std::int64_t>(window_.size())) [[likely]]
            return window_.data() + (position - windowStart_);
        return moveWindow(position, width);
    }
    // Nothing when the bytes are not all inside the file.
    [[nodiscard]] std::optional<std::uint32_t> read(std::int64_t position, int width) const
    {
        const std::uint8_t* bytes = at(position, width);
        if (!bytes)
            return std::nullopt;
        return readLittleEndian(bytes, width);
    }
    // The whole file, of one held whole (not opened).
    [[nodiscard]] const Bytes& bytes() const { return window_; }

private:
    const std::uint8_t* moveWindow(std::int64_t position, std::int64_t width) const;
    void readWhole() const;
    // The window holds `length` bytes from `start`; throws IoError when the
    // file has fewer.
    void fill(std::int64_t start, std::int64_t length) const;

    std::int64_t size_ = 0;
    // Reading moves the window; what the file holds stays the same.
    mutable Bytes window_;
    mutable std::int64_t windowStart_ = 0;  // the file's position of window_[0]
    mutable int jumps_ = 0;
    // What the window is read from, when it is read through one.
    std::shared_ptr<const ReadOnlyFile> file_;
    std::shared_ptr<const Bytes> held_;
};

// The space file: entry 0 holds the end block, the others free chunks.
class SpaceFile {
public:
    struct Entry {
        std::uint16_t first;   // end block (entry 0) or a chunk's first block
        std::uint16_t second;  // a chunk's length in blocks
    };

    SpaceFile() = default;
    explicit SpaceFile(const Bytes& bytes);
    static SpaceFile load(const std::filesystem::path& path)
    {
        return SpaceFile(readWholeFile(path, MaxSpaceFileBytes));
    }

    [[nodiscard]] int entryCount() const { return static_cast<int>(entries_.size()); }
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// The six bytes in front of every record's field data: the record's own
// RIN, its length in blocks with the deleted mark as top bit, and the length
// of its field data, each 16 bits, low byte first.
struct RecordHeader {
    static constexpr int FieldSize = 2;
    static constexpr int OwnRinOffset = 0;
    static constexpr int BlocksOffset = 2;
    static constexpr int DataLengthOffset = 4;
    // The deleted mark is the top bit of this byte, the block count's high one.
    static constexpr int DeletedMarkByteOffset = BlocksOffset + 1;

    std::uint16_t ownRin = 0;
    std::uint16_t blocks = 0;  // deleted mark cleared
    bool deleted = false;
    std::uint16_t dataLength = 0;

    [[nodiscard]] int recordLength() const { return dataLength + RecordHeaderSize; }

    // From RecordHeaderSize bytes.
    [[nodiscard]] static RecordHeader decode(const std::uint8_t* bytes)
    {
        RecordHeader header;
        header.ownRin = static_cast<std::uint16_t>(readLittleEndian(bytes + OwnRinOffset, FieldSize));
        const auto blocks = static_cast<std::uint16_t>(readLittleEndian(bytes + BlocksOffset, FieldSize));
        header.deleted = (blocks & DeletedMark) != 0;
        header.blocks = static_cast<std::uint16_t>(blocks & ~DeletedMark);
        header.dataLength = static_cast<std::uint16_t>(readLittleEndian(bytes + DataLengthOffset, FieldSize));
        return header;
    }
    // Nothing when the header does not lie wholly inside the file.
    [[nodiscard]] static std::optional<RecordHeader> decode(const DataFile& data, std::int64_t position);
    void appendTo(Bytes& out) const;
    // Writes the header over the RecordHeaderSize bytes at `bytes`.
    void encodeTo(std::uint8_t* bytes) const;

    // The byte at DeletedMarkByteOffset with its mark cleared.
    [[nodiscard]] static std::uint8_t withoutDeletedMark(std::uint8_t markByte)
    {
        return static_cast<std::uint8_t>(markByte & ~(DeletedMark >> 8));
    }
};

}  // namespace vaultix
