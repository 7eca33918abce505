/*
 * Keeps the archive chosen for a restore together with the verdict on it, and lets a restore run
 * only as far as that verdict allows. Choosing parses the name, resets the old verdict, judges the
 * entry and returns what the page shows. Restoring later asks restoreMode again with the box as it
 * then stands, so a change after the choice is taken into account. A successful restore withdraws
 * the verdict.
 */
#include "core/backup/archive_choice.h"

#include "core/backup/archive_name.h"
#include "core/backup/safety_note.h"
#include "core/platform/file_system.h"
#include "core/platform/user_interface.h"

namespace vaultix {

ArchiveChoice::Shown ArchiveChoice::choose(const std::string& entry, const std::filesystem::path& archive,
                                           bool fromList, const std::string& databaseName, bool controlGedOnly,
                                           UserInterface& ui, const MonthNames& months)
{
    ArchiveEntry parsed = parseArchiveEntry(entry);
    // The second parser is tried only when the first finds no match; if it fails too, the
    // unmatched result stays.
    if (!parsed.matched)
        parsed = parseWrittenArchiveName(entry).value_or(parsed);
    Shown shown;
    if (!fromList)
        chosenArchive_ = archive;  // browsing chose this very file
    if (parsed.matched) {
        chosenEntry_ = entry;
        chosenArchive_ = archive;
    }
    // Set before the stamp is read, so a listed archive with an impossible date can still be
    // deleted although it cannot be restored.
    shown.enableDelete = fromList && parsed.matched;
    // Nothing of an earlier entry's judgement survives a new choice.
    verdict_ = Verdict::NotValid;
    faultySafetyArchive_ = false;
    try {
        shown.chosenEntryText = entryDisplayText(parsed, months);
    } catch (const InvalidStamp& error) {
        ui.message(MessageKind::Error, error.what(), Buttons::Ok, HelpContext::None);
        shown.chosenEntryText = parsed.name;
        shown.judgement = "Not valid to Restore.";
        // Returning here leaves the verdict at NotValid and restoreEnabled false, so restoreMode
        // refuses this entry as well.
        return shown;
    }
    const Judgement judgement = judgeArchive(parsed, databaseName, controlGedOnly);
    verdict_ = judgement.verdict;
    shown.judgement = judgement.text;
    shown.restoreEnabled = judgement.restoreEnabled();
    // The database as it was before the last restore may always go back,
    // faults and all: it undoes that restore.
    if (verdict_ == Verdict::WithFaults && isSafetyArchive(archive, databaseName)) {
        faultySafetyArchive_ = true;
        shown.judgement = "Safety archive of the last restore, with faults.";
        shown.restoreEnabled = true;
    }
    return shown;
}

// An empty result means no restore. Only the archive of another database is explained to the user
// here; the other refusals are silent.
std::optional<RestoreMode> ArchiveChoice::restoreMode(bool controlGedOnly, UserInterface& ui) const
{
    switch (verdict_) {
    case Verdict::Valid:
        return controlGedOnly ? RestoreMode::ControlGedOnly : RestoreMode::Full;
    case Verdict::ControlGedOnly:
        if (controlGedOnly)
            return RestoreMode::ControlGedOnly;
        ui.message(MessageKind::Information,
                   "This archive is of another database: only its control.ged may be restored\n"
                   "Check \"Control.ged only\" to restore it",
                   Buttons::Ok, HelpContext::BackupPage);
        return std::nullopt;
    case Verdict::WithFaults:
        if (faultySafetyArchive_)
            return controlGedOnly ? RestoreMode::ControlGedOnly : RestoreMode::Full;
        break;
    case Verdict::NotValid:
        break;
    }
    return std::nullopt;
}

bool ArchiveChoice::restore(const std::filesystem::path& databaseFolder, bool controlGedOnly, UserInterface& ui,
                            FileSystem& fs)
{
    const auto mode = restoreMode(controlGedOnly, ui);
    if (!mode)
        return false;
    const bool restored = restoreArchive(chosenArchive_, databaseFolder, *mode, ui, fs);
    // After a failure or an exception the verdict stays, so the same archive can be tried again
    // without choosing it anew.
    if (restored) {
        verdict_ = Verdict::NotValid;
        faultySafetyArchive_ = false;
    }
    return restored;
}

}  // namespace vaultix
