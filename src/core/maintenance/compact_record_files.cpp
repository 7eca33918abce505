#include "core/maintenance/compact_record_files.h"

#include "core/maintenance/record_overrides.h"
#include "core/platform/io_error.h"
#include "core/platform/user_interface.h"
#include "core/records/record_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace vaultix {

bool CompactRecordFiles::build(int recordType, const Bytes& oldIndex, const Bytes& oldData,
                               const RecordOverrides& overrides, UserInterface& ui, const Progress& progress)
{
    // The buffers of the record type before are filled anew: memory that
    // is already the program's costs nothing more.
    index_.clear();
    data_.clear();
    nextBlock_ = 0;
    const auto entries = static_cast<int>(oldIndex.size() / 2);
    const int progressMaximum = entries / 100;
    progress(0, progressMaximum);
    index_.reserve(oldIndex.size());
    data_.reserve(oldData.size() + FillUnit);
    // Most record types have no override: their RINs are not looked up.
    const bool overridden = overrides.touches(recordType);

    int lastUsed = 0;
    for (int k = 0; k < entries; ++k) {
        const int rin = k + 1;
        auto entry = decodeIndexEntry(oldIndex.data() + IndexEntrySize * k);
        if (rin % 100 == 0)
            progress(rin / 100, progressMaximum);
        const RecordOverrides::Override* override = overridden ? overrides.find(recordType, rin) : nullptr;
        if (override && override->leftOut) {
            entry = NoBlock;
        } else if (override) {
            if (!copyOverride(rin, override->record, entry, ui))
                return false;
        } else if (entry != NoBlock && !copyRecord(rin, entry, oldData, ui)) {
            return false;
        }
        if (entry != NoBlock)
            lastUsed = rin;
        appendLittleEndian16(index_, entry);
    }

    // Free RINs past the last used one are dropped, to the next multiple of
    // 128 entries; the index is never made longer.
    const int keep = std::max(IndexUnit, (lastUsed + IndexUnit - 1) / IndexUnit * IndexUnit);
    if (entries > keep)
        index_.resize(static_cast<std::size_t>(keep) * 2);

    const std::size_t written = data_.size();
    const std::size_t fill = written % FillUnit != 0 ? FillUnit - written % FillUnit : (written == 0 ? FillUnit : 0);
    data_.insert(data_.end(), fill, 0xFF);
    progress(progressMaximum, progressMaximum);
    return true;
}

bool CompactRecordFiles::copyRecord(int rin, std::uint16_t& entry, const Bytes& oldData, UserInterface& ui)
{
    const std::size_t position = std::size_t{entry} * static_cast<std::size_t>(oldBlockSize_);
    if (position + RecordHeaderSize > oldData.size())
        throw IoError("Read beyond end of file, record of RIN " + std::to_string(rin));
    const RecordHeader header = RecordHeader::decode(oldData.data() + position);
    const int ownRin = header.ownRin;
    const int length = header.dataLength;
    char text[80];
    if (ownRin != rin) {
        std::snprintf(text, sizeof text, "header RIN %d <> record rin %d", ownRin, rin);
        ui.message(MessageKind::Error, text, Buttons::Ok, HelpContext::None);
        return false;
    }
    if (length > MaxDataLength) {
        std::snprintf(text, sizeof text, "Record too large (%d in rin %d)", length, rin);
        ui.message(MessageKind::Error, text, Buttons::Ok, HelpContext::None);
        return false;
    }
    if (position + RecordHeaderSize + static_cast<std::size_t>(length) > oldData.size())
        throw IoError("Read beyond end of file, record of RIN " + std::to_string(rin));
    return append(rin, oldData.data() + position, length, entry, ui);
}

bool CompactRecordFiles::copyOverride(int rin, const Bytes& record, std::uint16_t& entry, UserInterface& ui)
{
    // The record's own RIN is the override's to give: a record kept as it
    // is keeps whatever its header says.
    if (record.size() < static_cast<std::size_t>(RecordHeaderSize))
        throw IoError("The record given for RIN " + std::to_string(rin) + " has no header");
    const int length = RecordHeader::decode(record.data()).dataLength;
    if (length > MaxDataLength) {
        char text[80];
        std::snprintf(text, sizeof text, "Record too large (%d in rin %d)", length, rin);
        ui.message(MessageKind::Error, text, Buttons::Ok, HelpContext::None);
        return false;
    }
    if (record.size() < static_cast<std::size_t>(RecordHeaderSize + length))
        throw IoError("The record given for RIN " + std::to_string(rin) + " is shorter than its data length");
    return append(rin, record.data(), length, entry, ui);
}

bool CompactRecordFiles::append(int rin, const std::uint8_t* record, int length, std::uint16_t& entry,
                                UserInterface& ui)
{
    const int blocks = (length + RecordHeaderSize + newBlockSize_ - 1) / newBlockSize_;
    // Block numbers are 16 bits and 0xFFFF marks a free RIN: a record type
    // whose records would reach beyond that cannot be written.
    if (nextBlock_ + blocks > MaxBlocks) {
        char text[80];
        std::snprintf(text, sizeof text, "Records need more than %d blocks (rin %d)", MaxBlocks, rin);
        ui.message(MessageKind::Error, text, Buttons::Ok, HelpContext::None);
        return false;
    }
    // The record's blocks are added whole and filled in place: header,
    // fields, then zeros to the end of its last block.
    const RecordHeader header = RecordHeader::decode(record);
    const std::size_t at = data_.size();
    data_.resize(at + static_cast<std::size_t>(blocks * newBlockSize_));
    std::uint8_t* copy = data_.data() + at;
    RecordHeader{header.ownRin, static_cast<std::uint16_t>(blocks), false, header.dataLength}.encodeTo(copy);
    std::memcpy(copy + RecordHeaderSize, record + RecordHeaderSize, static_cast<std::size_t>(length));
    std::memset(copy + RecordHeaderSize + length, 0,
                static_cast<std::size_t>(blocks * newBlockSize_ - RecordHeaderSize - length));
    entry = static_cast<std::uint16_t>(nextBlock_);
    nextBlock_ += blocks;
    return true;
}

Bytes CompactRecordFiles::spaceFile() const
{
    Bytes space;
    appendLittleEndian16(space, static_cast<std::uint32_t>(nextBlock_));
    appendLittleEndian16(space, NoBlock);
    for (int i = 1; i < SpaceFileEntries; ++i) {
        appendLittleEndian16(space, NoBlock);
        appendLittleEndian16(space, NoBlock);
    }
    return space;
}

}  // namespace vaultix
