/*
 * Builds an archive's file name from database name, local time and fault marker, and splits such a
 * name into the same parts again.
 */
#include "core/backup/archive_name.h"

#include "core/backup/pattern.h"

#include <cstdio>

namespace vaultix {

char faultMarker(bool errors, bool spaceWarnings, bool spaceFileMissing)
{
    return errors || spaceWarnings || spaceFileMissing ? 'x' : '-';
}

std::string archiveFileName(const std::string& databaseName, const std::tm& localTime, char marker)
{
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0: 31 January 2024, 09:15, has 124 and 0, and with
    // '-' gives "(240131-0915)".
    std::snprintf(stamp, sizeof stamp, "(%02d%02d%02d%c%02d%02d)", (localTime.tm_year + 1900) % 100,
                  localTime.tm_mon + 1, localTime.tm_mday, marker, localTime.tm_hour, localTime.tm_min);
    return databaseName + stamp + ".zip";
}

std::optional<ArchiveEntry> parseWrittenArchiveName(std::string_view fileName)
{
    // The name group may hold any characters, even parentheses, because the stamp must stand
    // directly before the final ".zip".
    static const Pattern writtenName(R"(^(?i)(.+\.s(?:tx|t[ghjm]))\((\d{6})([x-])(\d{4})\)\.zip$)");
    const auto g = writtenName.match(fileName);
    if (!g)
        return std::nullopt;
    ArchiveEntry entry;
    entry.matched = true;
    entry.name = (*g)[1];
    entry.date = (*g)[2];
    entry.marker = (*g)[3];
    entry.time = (*g)[4];
    return entry;
}


}  // namespace vaultix
