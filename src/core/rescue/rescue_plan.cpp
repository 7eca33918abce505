#include "core/rescue/rescue_plan.h"

namespace vaultix {

std::string ArchivedCopy::dateText(const MonthNames& months) const
{
    try {
        // The panel's text is the name, a space, then the date and time.
        const std::string shown = entryDisplayText(entry, months);
        return shown.size() > entry.name.size() + 1 ? shown.substr(entry.name.size() + 1) : std::string();
    } catch (const InvalidStamp&) {
        return {};
    }
}

int RescuePlan::rescuedCount() const
{
    int count = 0;
    for (const DamagedRecord& record : records)
        count += record.copy ? 1 : 0;
    return count;
}

}  // namespace vaultix
