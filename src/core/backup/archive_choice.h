#pragma once

#include "core/backup/archive_entry.h"
#include "core/backup/archive_judgement.h"
#include "core/backup/archive_restore.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vaultix {

class FileSystem;
class UserInterface;

// The archive chosen on the backup page, from the list or by browsing, and
// its judgement; what the chosen-archive panel, the judgement panel and the
// Restore and Delete buttons show follows from it.
class ArchiveChoice {
public:
    struct Shown {
        std::string chosenEntryText; // the chosen-archive panel
        std::string judgement;       // the judgement panel
        bool restoreEnabled = false;
        // Delete acts on the highlighted list entry only: enabled when that
        // entry is the chosen archive, disabled for anything else.
        bool enableDelete = false;
    };

    // Chooses an archive: `entry` is its file name, `archive` its full path
    // (the backup folder and the entry for a list entry, the browsed file
    // otherwise). A name that is not a database's leaves the chosen archive
    // as it was; Restore is enabled only by this entry's own judgement. A
    // stamp that is no valid date and time is told through `ui`.
    Shown choose(const std::string& entry, const std::filesystem::path& archive, bool fromList,
                 const std::string& databaseName, bool controlGedOnly, UserInterface& ui,
                 const MonthNames& months = englishMonthNames());

    [[nodiscard]] const std::string& chosenEntry() const { return chosenEntry_; }
    [[nodiscard]] const std::filesystem::path& chosenArchive() const { return chosenArchive_; }
    [[nodiscard]] Verdict verdict() const { return verdict_; }
    // The chosen archive is the safety archive of the last restore, made
    // with faults: it may be restored all the same, after a question that
    // says so.
    [[nodiscard]] bool faultySafetyArchive() const { return faultySafetyArchive_; }

    // The restore the judgement allows with "Control.ged only" as it is now.
    // An archive of another database is never restored in full, even when
    // the box was cleared after it was judged: that is told through `ui`.
    [[nodiscard]] std::optional<RestoreMode> restoreMode(bool controlGedOnly, UserInterface& ui) const;

    // Restores the chosen archive into the open database folder, through
    // `fs`. After a success nothing more may be restored until another
    // archive is chosen. Throws IoError as restoreArchive does.
    bool restore(const std::filesystem::path& databaseFolder, bool controlGedOnly, UserInterface& ui,
                 FileSystem& fs);

private:
    std::string chosenEntry_;
    std::filesystem::path chosenArchive_;
    Verdict verdict_ = Verdict::NotValid;
    bool faultySafetyArchive_ = false;
};

}  // namespace vaultix
