#pragma once

#include "core/definitions/type_codes.h"
#include "core/records/size_types.h"

#include <array>

namespace vaultix {

// The record counts (the size totals): for each record type, how many
// records a scan counted and how many blocks they would occupy in each
// size-type.
class RecordCounts {
public:
    void resetCounts(int recordType);
    void countRecord(int recordType, int length)
    {
        Totals& totals = types_.at(recordType);
        ++totals.records;
        if (length <= 0)
            return;
        for (int i = 0; i < SizeTypeCount; ++i)
            totals.blocks[i] += (length + SizeTypes[i].blockSize - 1) / SizeTypes[i].blockSize;
    }
    // A record type's counts as `other` holds them.
    void copyCounts(int recordType, const RecordCounts& other) { types_.at(recordType) = other.types_.at(recordType); }
    [[nodiscard]] int recordCount(int recordType) const { return types_.at(recordType).records; }
    [[nodiscard]] int blockCount(int recordType, int sizeType) const
    {
        return types_.at(recordType).blocks.at(sizeType);
    }

private:
    struct Totals {
        int records = 0;
        std::array<int, SizeTypeCount> blocks{};
    };
    std::array<Totals, MaxTypesPerCategory> types_{};
};

}  // namespace vaultix
