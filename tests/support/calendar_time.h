#pragma once

#include <ctime>

namespace vaultix::support {

// A local time as the clock would give it, from the calendar's numbers:
// month 1 is January.
[[nodiscard]] inline std::tm calendarTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

}  // namespace vaultix::support
