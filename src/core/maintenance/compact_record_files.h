#pragma once

#include "core/platform/file_reading.h"

#include <cstdint>
#include <functional>

namespace vaultix {

class RecordOverrides;
class UserInterface;

// One record type's new files as a rewrite makes them: every record its
// index leads to, in RIN order, packed from block 0 with the new block
// size, each with its block count set afresh, its deleted mark clear and
// zeros to the end of its last block; the data file filled with 0xFF to a
// whole fill unit; free RINs kept in their places, those past the last used
// one dropped to a whole index unit; a space file that says no chunk is
// free. The buffers are used again by the next record type's build.
class CompactRecordFiles {
public:
    static constexpr int MaxDataLength = 32000;
    static constexpr int FillUnit = 8064;  // a multiple of every block size
    static constexpr int IndexUnit = 128;

    using Progress = std::function<void(int position, int maximum)>;

    CompactRecordFiles(int oldBlockSize, int newBlockSize) : oldBlockSize_(oldBlockSize), newBlockSize_(newBlockSize)
    {
    }

    // Builds the new files of record type `recordType` from its old ones,
    // taking a record from `overrides` wherever they have one for its RIN.
    // False when a record cannot be written: its own RIN is another (in
    // the old files), it is too long, or the records need more blocks than
    // a data file has; the user was told. Throws IoError for a record that
    // runs past the end of the old data file, or an override that is not
    // a whole record.
    bool build(int recordType, const Bytes& oldIndex, const Bytes& oldData, const RecordOverrides& overrides,
               UserInterface& ui, const Progress& progress);

    [[nodiscard]] const Bytes& index() const { return index_; }
    [[nodiscard]] const Bytes& data() const { return data_; }
    [[nodiscard]] int nextBlock() const { return nextBlock_; }
    // The space file of the data file just built.
    [[nodiscard]] Bytes spaceFile() const;

private:
    bool copyRecord(int rin, std::uint16_t& entry, const Bytes& oldData, UserInterface& ui);
    bool copyOverride(int rin, const Bytes& record, std::uint16_t& entry, UserInterface& ui);
    // Appends the record whose header and `length` field bytes are at
    // `record`; entry becomes its first block.
    bool append(int rin, const std::uint8_t* record, int length, std::uint16_t& entry, UserInterface& ui);

    int oldBlockSize_;
    int newBlockSize_;
    Bytes index_;
    Bytes data_;
    int nextBlock_ = 0;
};

}  // namespace vaultix
