/*
 * Keeps overrides in a map of maps, record type first and RIN second, so a later replace or
 * leaveOut for the same RIN overwrites the earlier one.
 */
#include "core/maintenance/record_overrides.h"

#include <utility>

namespace vaultix {

void RecordOverrides::replace(int recordType, int rin, Bytes record)
{
    byType_[recordType][rin] = Override{false, std::move(record)};
}

void RecordOverrides::leaveOut(int recordType, int rin)
{
    byType_[recordType][rin] = Override{true, {}};
}

const RecordOverrides::Override* RecordOverrides::find(int recordType, int rin) const
{
    // Looked up with find, not operator[], which would add an empty entry and make touches true.
    const auto type = byType_.find(recordType);
    if (type == byType_.end())
        return nullptr;
    const auto found = type->second.find(rin);
    return found == type->second.end() ? nullptr : &found->second;
}

bool RecordOverrides::touches(int recordType) const
{
    return byType_.count(recordType) != 0;
}

}  // namespace vaultix
