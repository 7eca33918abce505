#include "backup/archive_name.h"

#include <cstdio>

namespace vaultix {

char faultMarker(bool errors, bool spaceWarnings, bool spaceFileMissing)
{
    return errors || spaceWarnings || spaceFileMissing ? 'x' : '-';
}

std::string archiveFileName(const std::string& databaseName, const std::tm& localTime, char marker)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "(%02d%02d%02d%c%02d%02d)", (localTime.tm_year + 1900) % 100,
                  localTime.tm_mon + 1, localTime.tm_mday, marker, localTime.tm_hour, localTime.tm_min);
    return databaseName + stamp + ".zip";
}

std::tm localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

}  // namespace vaultix
