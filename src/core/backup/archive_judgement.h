#pragma once

#include "core/backup/archive_entry.h"

#include <string>
#include <string_view>

namespace vaultix {

enum class Verdict {
    Valid,           // a fault-free backup of the open database
    WithFaults,      // a backup of the open database taken with faults
    ControlGedOnly,  // another database of the same size-type: its control.ged only
    NotValid,
};

struct Judgement {
    Verdict verdict = Verdict::NotValid;
    std::string text;  // what the judgement panel shows

    [[nodiscard]] bool restoreEnabled() const
    {
        return verdict == Verdict::Valid || verdict == Verdict::ControlGedOnly;
    }
};

// Judges an archive by its name alone against the open database folder's
// name; `controlGedOnly` is the "Control.ged only" box as the entry is
// chosen. Names are compared ignoring case.
[[nodiscard]] Judgement judgeArchive(const ArchiveEntry& entry, std::string_view databaseName, bool controlGedOnly);

// Whether an archive's file name (as the list has it, also a name of any
// characters as a backup writes it) names the database folder
// `databaseName`: an archive of that database, with or without faults.
[[nodiscard]] bool isArchiveOf(std::string_view fileName, std::string_view databaseName);

}  // namespace vaultix
