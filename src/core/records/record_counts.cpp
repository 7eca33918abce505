#include "records/record_counts.h"

namespace vaultix {

void RecordCounts::resetCounts(int recordType)
{
    types_.at(recordType) = Totals{};
}

void RecordCounts::countRecord(int recordType, int length)
{
    Totals& totals = types_.at(recordType);
    ++totals.records;
    if (length <= 0)
        return;
    for (int i = 0; i < SizeTypeCount; ++i)
        totals.blocks[i] += (length + SizeTypes[i].blockSize - 1) / SizeTypes[i].blockSize;
}

}  // namespace vaultix
