/*
 * Finds the block size a record type's files were written with by trying each size-type in turn.
 * sizeTypeScore turns index entries into file positions and counts how often the record there
 * carries the expected RIN; checkSizeType compares the scores and tells the user about a mismatch.
 */
#include "core/records/size_type_check.h"

#include "core/platform/user_interface.h"
#include "core/records/record_files.h"
#include "core/records/size_types.h"

#include <string>

namespace vaultix {

namespace {
constexpr int kMaxSamples = 10;
}

int sizeTypeScore(const IndexFile& index, const DataFile& data, int blockSize)
{
    int samples = 0;
    int hits = 0;
    for (int k = 0; k < index.entryCount() && samples < kMaxSamples; ++k) {
        const std::uint16_t entry = index.entry(k);
        if (entry == NoBlock)
            continue;
        const std::int64_t position = std::int64_t{entry} * blockSize;
        // Entries beyond the end of the file are not samples, so a larger block size may be judged
        // on fewer records.
        if (position >= data.size())
            continue;
        ++samples;
        // A record's first two bytes hold its own RIN; a value cut off by
        // the end of the file cannot match.
        if (data.read(position, 2) == static_cast<std::uint32_t>(k + 1))
            ++hits;
    }
    // Whole percent, rounded down: 2 hits in 3 samples give 66. A single sample decides nothing.
    return samples < 2 ? -1 : hits * 100 / samples;
}

SizeTypeVerdict checkSizeType(const IndexFile& index, const DataFile& data, int sizeType,
                              UserInterface& ui)
{
    int bestScore = 0;
    int bestIndex = 0;
    int lastScore = 0;
    for (int i = 0; i < SizeTypeCount; ++i) {
        lastScore = sizeTypeScore(index, data, SizeTypes[i].blockSize);
        // On equal scores the earlier size-type stays the best.
        if (lastScore > bestScore) {
            bestScore = lastScore;
            bestIndex = i;
        }
    }
    // After the loop lastScore belongs to the last size-type in the table.
    if (bestScore == 0 && lastScore == -1)
        return {SizeCheck::Pending, bestIndex};
    if (bestIndex == sizeType)
        return {SizeCheck::None, bestIndex};

    ui.message(MessageKind::Error,
               "This database appears to have the wrong size-type\nit should have extension " +
                   std::string(SizeTypes[bestIndex].extension),
               Buttons::Ok, HelpContext::WrongSizeType);
    return {SizeCheck::WrongSizeType, bestIndex};
}

}  // namespace vaultix
