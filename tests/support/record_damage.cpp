/*
 * Finds a stored record through its type's index file, reads it from the data file and overwrites
 * one or two of its bytes in place. The index entry gives a block, the block gives the position,
 * and the record's header gives its length. Every read must be complete or it throws, so damage is
 * worked out from a record that was read whole.
 */
#include "record_damage.h"

#include "core/records/record_files.h"

#include <fstream>
#include <stdexcept>

namespace vaultix::support {

namespace {

// `count` bytes of a file from `offset`.
Bytes bytesAt(const std::filesystem::path& path, std::int64_t offset, std::size_t count)
{
    std::ifstream file(path, std::ios::binary);
    file.seekg(offset);
    Bytes bytes(count);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // A read past the end of the file sets the stream's fail state, so too few bytes also end
    // here.
    if (!file)
        throw std::runtime_error("cannot read " + std::to_string(count) + " bytes of " + path.string());
    return bytes;
}

std::int64_t positionOf(const std::filesystem::path& folder, const std::string& recordType, int rin, int blockSize)
{
    const Bytes entry = bytesAt(folder / (recordType + ".ind"), indexEntryOffset(rin), IndexEntrySize);
    // The entry counts in blocks: entry 5 with blocks of 512 bytes is position 2560. Widening to
    // 64 bits first keeps the product from overflowing an int.
    return std::int64_t{decodeIndexEntry(entry.data())} * blockSize;
}

}  // namespace

Bytes storedRecord(const std::filesystem::path& folder, const std::string& recordType, int rin, int blockSize)
{
    const auto path = folder / (recordType + ".dat");
    const std::int64_t position = positionOf(folder, recordType, rin, blockSize);
    const Bytes header = bytesAt(path, position, RecordHeaderSize);
    // The length counts from the header's first byte, so the header is read again as part of the
    // record.
    return bytesAt(path, position, static_cast<std::size_t>(RecordHeader::decode(header.data()).recordLength()));
}

void damageRecord(const std::filesystem::path& folder, const std::string& recordType, int rin, int blockSize,
                  Damage damage, std::size_t groupAt)
{
    const auto path = folder / (recordType + ".dat");
    const std::int64_t position = positionOf(folder, recordType, rin, blockSize);
    const Bytes record = storedRecord(folder, recordType, rin, blockSize);
    std::int64_t at = position;
    Bytes bytes;
    switch (damage) {
    case Damage::GroupLength: {
        // `groupAt` counts from the end of the header; the 1 skips the byte before the group's
        // two-byte length.
        at = position + RecordHeaderSize + static_cast<std::int64_t>(groupAt) + 1;
        const auto offset = static_cast<std::size_t>(at - position);
        const std::uint32_t length = readLittleEndian(record.data() + offset, 2);
        // The length becomes one less, low byte first: 300 becomes 299, written as 2B 01.
        bytes = {static_cast<std::uint8_t>((length - 1) & 0xFF), static_cast<std::uint8_t>((length - 1) >> 8)};
        break;
    }
    case Damage::UnknownField:
        at = position + RecordHeaderSize;
        bytes = {0x3F};
        break;
    case Damage::WrongRin:
        // `at` is still the record's start, where the number is overwritten: rin 255 becomes 256,
        // written as 00 01.
        bytes = {static_cast<std::uint8_t>((rin + 1) & 0xFF), static_cast<std::uint8_t>((rin + 1) >> 8)};
        break;
    case Damage::DeletedMark:
        at = position + RecordHeader::DeletedMarkByteOffset;
        // The mark is added with an or, so the byte's other bits stay as they were.
        bytes = {static_cast<std::uint8_t>(record[RecordHeader::DeletedMarkByteOffset] | (DeletedMark >> 8))};
        break;
    }
    // Opened for reading too, as opening for writing alone would empty the file.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(at);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot damage " + path.string());
}

}  // namespace vaultix::support
