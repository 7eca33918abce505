/*
 * Takes an archive's file name apart and turns its stamp into a checked date and a text for
 * display. Parsing only splits by shape and accepts letters where digits belong; archiveStamp is
 * the step that checks the values and throws. Display calls it only when there is a stamp and no
 * other text.
 */
#include "core/backup/archive_entry.h"

#include "core/backup/pattern.h"

#include <cstdio>

namespace vaultix {

const MonthNames& englishMonthNames()
{
    static const MonthNames names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names;
}

ArchiveEntry parseArchiveEntry(std::string_view fileName)
{
    // The x option makes blanks in the pattern meaningless, and the i option ignores case.
    // "Family.stx(240229-1530).zip" gives the name "Family.stx", date "240229", marker "-" and
    // time "1530"; with no anchor at the end, ".zip" is ignored. Stamp and other text are
    // alternatives, so never both are filled.
    static const Pattern entryPattern(
        R"(^(?ix) (\w+\.s(?:tx|t[ghjm])) (?: \((\w{6})([x-]?)(\w{4})\) | (\s*[()\w\s]+\s*) )?)");
    ArchiveEntry entry;
    if (const auto g = entryPattern.match(fileName)) {
        entry.matched = true;
        entry.name = (*g)[1];
        entry.date = (*g)[2];
        entry.marker = (*g)[3];
        entry.time = (*g)[4];
        entry.other = (*g)[5];
    }
    return entry;
}

namespace {

// The month must be 1 to 12, as it indexes the table.
int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

[[noreturn]] void refuseStamp(const ArchiveEntry& entry)
{
    throw InvalidStamp("Not a valid date and time in the archive's name: " + entry.date + entry.marker + entry.time);
}

}  // namespace

ArchiveStamp archiveStamp(const ArchiveEntry& entry)
{
    // With these lengths there are exactly ten characters, so the five pairs read below stay
    // within the string.
    if (entry.date.size() != 6 || entry.time.size() != 4)
        refuseStamp(entry);
    const std::string digits = entry.date + entry.time;
    int parts[5] = {};
    for (int i = 0; i < 5; ++i) {
        const char high = digits[static_cast<std::size_t>(2 * i)];
        const char low = digits[static_cast<std::size_t>(2 * i + 1)];
        if (high < '0' || high > '9' || low < '0' || low > '9')
            refuseStamp(entry);
        parts[i] = (high - '0') * 10 + (low - '0');
    }
    const ArchiveStamp stamp{2000 + parts[0], parts[1], parts[2], parts[3], parts[4]};
    // The order matters: the month is checked before daysInMonth uses it. "240229" passes as 29
    // February 2024, while "230229" is refused because February 2023 has 28 days.
    if (stamp.month < 1 || stamp.month > 12 || stamp.day < 1 || stamp.day > daysInMonth(stamp.year, stamp.month) ||
        stamp.hour > 23 || stamp.minute > 59)
        refuseStamp(entry);
    return stamp;
}

std::string entryDisplayText(const ArchiveEntry& entry, const MonthNames& months)
{
    // Other text is shown as it stands, without any check of a date.
    if (!entry.other.empty())
        return entry.name + " " + entry.other;
    if (entry.date.empty() || entry.time.empty())
        return entry.name;
    const ArchiveStamp stamp = archiveStamp(entry);
    char day[16], rest[48];
    std::snprintf(day, sizeof day, " %02d ", stamp.day);
    std::snprintf(rest, sizeof rest, " %04d %02d:%02d", stamp.year, stamp.hour, stamp.minute);
    // The fault marker is left out: the example above becomes "Family.stx 29 Feb 2024 15:30".
    // archiveStamp has already limited the month, so the index is 0 to 11.
    return entry.name + day + months[static_cast<std::size_t>(stamp.month - 1)] + rest;
}

std::string sizeTypeExtension(std::string_view name)
{
    // Without an anchor the extension may stand anywhere in the name, and its case is kept:
    // "Family.STX(240229-1530).zip" gives ".STX".
    static const Pattern extensionPattern(R"((?ix)(\.s(?:tx|t[ghjm])))");
    const auto g = extensionPattern.match(name);
    return g ? (*g)[1] : std::string();
}

}  // namespace vaultix
