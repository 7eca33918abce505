#pragma once

namespace vaultix {

class DataFile;
class IndexFile;
class UserInterface;

// Where the size-type check stands while the record types are scanned.
// Pending: undecided, and the next record type with enough samples decides.
// None: not asked for, or the folder's size-type fits. WrongSizeType: a
// record type's blocks fit another size-type better (told once).
enum class SizeCheck { None = 0, Pending = 1, WrongSizeType = 2 };

// The share (0-100) of sampled records that carry their own RIN when the
// data file is read with the given block size; -1 for too few samples.
[[nodiscard]] int sizeTypeScore(const IndexFile& index, const DataFile& data, int blockSize);

struct SizeTypeVerdict {
    SizeCheck result = SizeCheck::None;
    int bestSizeType = 0;
};

// Samples a record type's files to tell whether they were written with the
// block size of `sizeType`. Pending: too few samples to tell. A wrong
// size-type is reported to the user once, here.
SizeTypeVerdict checkSizeType(const IndexFile& index, const DataFile& data, int sizeType,
                              UserInterface& ui);

}  // namespace vaultix
