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
    entries_.resize(bytes.size() / 2);
    for (std::size_t k = 0; k < entries_.size(); ++k)
        entries_[k] = static_cast<std::uint16_t>(readLittleEndian(bytes.data() + 2 * k, 2));
}

SpaceFile::SpaceFile(const Bytes& bytes)
{
    entries_.resize(bytes.size() / 4);
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const std::uint8_t* p = bytes.data() + 4 * k;
        entries_[k] = {static_cast<std::uint16_t>(readLittleEndian(p, 2)),
                       static_cast<std::uint16_t>(readLittleEndian(p + 2, 2))};
    }
}

std::optional<RecordHeader> RecordHeader::decode(const DataFile& data, std::int64_t position)
{
    if (!data.contains(position, RecordHeaderSize))
        return std::nullopt;
    const std::uint8_t* p = data.bytes().data() + position;
    RecordHeader header;
    header.ownRin = static_cast<std::uint16_t>(readLittleEndian(p, 2));
    const auto blocks = static_cast<std::uint16_t>(readLittleEndian(p + 2, 2));
    header.deleted = (blocks & DeletedMark) != 0;
    header.blocks = static_cast<std::uint16_t>(blocks & ~DeletedMark);
    header.dataLength = static_cast<std::uint16_t>(readLittleEndian(p + 4, 2));
    return header;
}

}  // namespace vaultix
