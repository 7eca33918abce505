/*
 * Zeroes one record type's totals; at() throws for an index outside the array.
 */
#include "core/records/record_counts.h"

namespace vaultix {

void RecordCounts::resetCounts(int recordType)
{
    types_.at(recordType) = Totals{};
}

}  // namespace vaultix
