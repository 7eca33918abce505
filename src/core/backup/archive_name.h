#pragma once

#include <ctime>
#include <string>

namespace vaultix {

// "x" when the database's last scan found an error, a space warning or a
// missing space file; "-" otherwise.
[[nodiscard]] char faultMarker(bool errors, bool spaceWarnings, bool spaceFileMissing);

// The archive's file name: the database folder's name, then
// "(yymmdd" + marker + "hhnn)" from the local time, then ".zip";
// Family.stx(250305-1407).zip.
[[nodiscard]] std::string archiveFileName(const std::string& databaseName, const std::tm& localTime, char marker);

// The local time now, read once by the caller for one archive.
[[nodiscard]] std::tm localTimeNow();

}  // namespace vaultix
