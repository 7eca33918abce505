/*
 * Helpers shared by the check of the database and the check of an archive's files, so that both
 * judge and describe a record alike. storedRecord cuts out the raw bytes, rewriteTakes decides
 * whether they can be written again, and versionOf joins them with the displayed fields.
 * recordFilesKey sums up a record type's two files for comparison.
 */
#include "core/rescue/record_version.h"

#include "core/definitions/database_definitions.h"
#include "core/maintenance/compact_record_files.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"

#include <libdeflate.h>

#include <utility>

namespace vaultix {

RecordFilesKey recordFilesKey(const RecordFilePaths& files)
{
    RecordFilesKey key;
    const Bytes index = readWholeFile(files.index, MaxIndexFileBytes);
    key.indexSize = index.size();
    key.indexCrc = ::libdeflate_crc32(0, index.data(), index.size());
    // The data file through a buffer that stays in the processor's cache.
    const ReadOnlyFile data(files.data, MaxDataFileBytes);
    Bytes piece(std::size_t{256} << 10);
    std::uint32_t crc = 0;
    for (std::uint64_t at = 0; at < data.size();) {
        const std::size_t read = data.readAt(at, piece.data(), piece.size());
        // Without this a file cut short meanwhile would keep the loop going forever, as `at` would
        // stop growing.
        if (read == 0)
            throw IoError("Cannot read " + utf8Of(files.data) + ": it became shorter while it was read");
        // Each piece continues the CRC of those before it, which gives the value of one pass over
        // the whole file: 600 KiB in full reads is 256, 256 and 88.
        crc = ::libdeflate_crc32(crc, piece.data(), read);
        at += read;
    }
    key.dataSize = data.size();
    key.dataCrc = crc;
    return key;
}

std::optional<Bytes> storedRecord(const IndexFile& index, const DataFile& data, int rin, int blockSize)
{
    if (rin < 1 || rin > index.entryCount() || index.entry(rin - 1) == NoBlock)
        return std::nullopt;
    // Entry 3 with blocks of 512 bytes leads to byte 1536. Widening before the multiplication
    // keeps large files from overflowing an int.
    const std::int64_t position = std::int64_t{index.entry(rin - 1)} * blockSize;
    const auto header = RecordHeader::decode(data, position);
    if (!header)
        return std::nullopt;
    const std::uint8_t* bytes = data.at(position, header->recordLength());
    if (!bytes)
        return std::nullopt;
    return Bytes(bytes, bytes + header->recordLength());
}

bool rewriteTakes(const Bytes& record)
{
    // The size test comes first because decode reads a whole header; an empty record is refused
    // here.
    return record.size() >= static_cast<std::size_t>(RecordHeaderSize) &&
           RecordHeader::decode(record.data()).dataLength <= CompactRecordFiles::MaxDataLength;
}

std::string firstTextField(const std::vector<FieldRow>& fields, const DatabaseDefinitions& defs)
{
    for (const FieldRow& row : fields)
        if (row.type == defs.typeName(typecode::Text))
            return row.text;
    return {};
}

std::vector<std::string> errorTexts(const std::vector<FieldRow>& fields)
{
    std::vector<std::string> texts;
    for (const FieldRow& row : fields)
        if (row.name == fieldrow::Error)
            texts.push_back(row.text);
    return texts;
}

RecordVersion versionOf(Bytes record, RecordDisplay display, const DatabaseDefinitions& defs)
{
    RecordVersion version;
    version.record = std::move(record);
    // Has to read the fields before the next line moves them away.
    version.firstText = firstTextField(display.fields, defs);
    version.fields = std::move(display.fields);
    return version;
}

}  // namespace vaultix
