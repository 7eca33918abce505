#pragma once

#include "core/backup/archive_entry.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vaultix {

// "x" when the database's last scan found an error, a space warning or a
// missing space file; "-" otherwise.
[[nodiscard]] char faultMarker(bool errors, bool spaceWarnings, bool spaceFileMissing);

// The archive's file name: the database folder's name, then
// "(yymmdd" + marker + "hhnn)" from the local time, then ".zip";
// Family.stx(250305-1407).zip.
[[nodiscard]] std::string archiveFileName(const std::string& databaseName, const std::tm& localTime, char marker);

// An archive's file name exactly as archiveFileName writes it, for a
// database folder's name of any characters: a space, the punctuation a new
// database's name may hold, letters beyond ASCII. The list's and the
// chosen-archive panel's own patterns know only word characters; a name
// that they accept is taken as they take it, and this serves the rest, so
// that every backup this program makes can be listed, judged and restored.
[[nodiscard]] std::optional<ArchiveEntry> parseWrittenArchiveName(std::string_view fileName);

}  // namespace vaultix
