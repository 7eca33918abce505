#include "records/record_files.h"

#include "platform/io_error.h"

namespace vaultix {

bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

RecordFilePaths recordFilePaths(const std::filesystem::path& folder, const std::string& recordTypeName)
{
    // The name comes from control.ged: it may name files in the database
    // folder, nowhere else.
    if (!isPlainFileName(recordTypeName))
        throw IoError("\"" + recordTypeName + "\" is not a file name");
    const auto base = folder / recordTypeName;
    return {withExtension(base, ".ind"), withExtension(base, ".dat"), withExtension(base, ".spc")};
}

IndexFile::IndexFile(const Bytes& bytes)
{
    // A trailing odd byte is not an entry.
    entries_.resize(bytes.size() / IndexEntrySize);
    for (std::size_t k = 0; k < entries_.size(); ++k)
        entries_[k] = decodeIndexEntry(bytes.data() + IndexEntrySize * k);
}

SpaceFile::SpaceFile(const Bytes& bytes)
{
    entries_.resize(bytes.size() / SpaceEntrySize);
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const std::uint8_t* p = bytes.data() + SpaceEntrySize * k;
        entries_[k] = {static_cast<std::uint16_t>(readLittleEndian(p, 2)),
                       static_cast<std::uint16_t>(readLittleEndian(p + 2, 2))};
    }
}

std::optional<RecordHeader> RecordHeader::decode(const DataFile& data, std::int64_t position)
{
    if (!data.contains(position, RecordHeaderSize))
        return std::nullopt;
    return decode(data.bytes().data() + position);
}

void RecordHeader::appendTo(Bytes& out) const
{
    const std::size_t at = out.size();
    out.resize(at + RecordHeaderSize);
    encodeTo(out.data() + at);
}

void RecordHeader::encodeTo(std::uint8_t* bytes) const
{
    const auto store = [bytes](int offset, std::uint32_t value) {
        bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    };
    store(OwnRinOffset, ownRin);
    store(BlocksOffset, deleted ? blocks | DeletedMark : blocks);
    store(DataLengthOffset, dataLength);
}

}  // namespace vaultix
