#include "core/backup/archive_judgement.h"

#include "core/backup/archive_name.h"
#include "core/backup/folder_listing.h"

namespace vaultix {

Judgement judgeArchive(const ArchiveEntry& entry, std::string_view databaseName, bool controlGedOnly)
{
    // Folding ASCII case only: a name beyond ASCII (a backup's of a
    // folder named so) must be the very same bytes.
    if (entry.matched && equalIgnoringAsciiCase(entry.name, databaseName)) {
        if (entry.marker == "-")
            return {Verdict::Valid, "Valid to Restore."};
        return {Verdict::WithFaults, "Archive not suitable, with various faults."};
    }
    if (controlGedOnly) {
        const std::string own = sizeTypeExtension(databaseName);
        const std::string archived = sizeTypeExtension(entry.name);
        if (!archived.empty() && equalIgnoringAsciiCase(own, archived))
            return {Verdict::ControlGedOnly, "OK to restore file control.ged."};
    }
    // Also another database of another size-type with the box checked,
    // which has no outcome of its own: it is not restorable either.
    return {Verdict::NotValid, "Not valid to Restore."};
}

bool isArchiveOf(std::string_view fileName, std::string_view databaseName)
{
    ArchiveEntry entry = parseArchiveEntry(fileName);
    if (!entry.matched)
        entry = parseWrittenArchiveName(fileName).value_or(entry);
    const Verdict verdict = judgeArchive(entry, databaseName, false).verdict;
    return verdict == Verdict::Valid || verdict == Verdict::WithFaults;
}

}  // namespace vaultix
