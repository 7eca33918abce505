#pragma once

#include "core/platform/local_time.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vaultix {

// Short month names, January first, in English.
[[nodiscard]] const MonthNames& englishMonthNames();

// An archive's file name taken apart: the database folder's name with its
// size-type extension, the stamp's date, fault marker and time, or any
// other text after the name. A part that is not there is empty; all are
// empty when the name does not begin with a database folder's name.
struct ArchiveEntry {
    bool matched = false;
    std::string name;
    std::string date;
    std::string marker;
    std::string time;
    std::string other;
};

[[nodiscard]] ArchiveEntry parseArchiveEntry(std::string_view fileName);

// The stamp's characters do not form a valid date and time.
class InvalidStamp : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The date and time a stamp's characters give: the year is 2000 plus its
// two digits, as the chosen-archive panel reads it.
struct ArchiveStamp {
    int year, month, day, hour, minute;
};

// Throws InvalidStamp unless the six date and four time characters are
// digits of a valid date and time.
[[nodiscard]] ArchiveStamp archiveStamp(const ArchiveEntry& entry);

// What the chosen-archive panel shows: the name, then the stamp as
// " dd mmm yyyy hh:mm" when there is one, or the name, a space and the
// other text. Throws InvalidStamp.
[[nodiscard]] std::string entryDisplayText(const ArchiveEntry& entry, const MonthNames& months = englishMonthNames());

// The size-type extension within a name (".stx", ...), as written there;
// empty when there is none.
[[nodiscard]] std::string sizeTypeExtension(std::string_view name);

}  // namespace vaultix
