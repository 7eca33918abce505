#include "core/verify/safe_restore.h"

#include "core/backup/archive_choice.h"
#include "core/backup/archive_name.h"
#include "core/backup/archive_writer.h"
#include "core/backup/safety_note.h"
#include "core/platform/database_lock.h"
#include "core/platform/file_facts.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/session/session.h"

namespace vaultix {

namespace {

// The marker an Advanced check of the database gives now; "x" for a folder
// that cannot be checked at all.
char markerOfCheckNow(const std::filesystem::path& databaseFolder, FileSystem& fs)
{
    SilentUserInterface quiet;
    Session session(quiet);
    session.useFileSystem(fs);
    session.setAdvanced(true);
    session.setCheckListsFile(false);
    if (session.openFolder(databaseFolder) != OpenResult::Open)
        return 'x';
    return faultMarker(session.hasErrors(), session.hasWarnings(), session.spaceFileMissing());
}

}  // namespace

SafeRestore restoreWithSafetyArchive(ArchiveChoice& choice, const std::filesystem::path& databaseFolder,
                                     bool controlGedOnly, const std::filesystem::path& backupFolder,
                                     const std::tm& localTime, UserInterface& ui, FileSystem& fs)
{
    const auto mode = choice.restoreMode(controlGedOnly, ui);
    if (!mode)
        return {};
    if (*mode != RestoreMode::Full)
        return {choice.restore(databaseFolder, controlGedOnly, ui, fs), std::nullopt};

    const DatabaseLock lock(databaseFolder);
    const std::string name = utf8Of(nameOnDisk(databaseFolder));
    const char marker = markerOfCheckNow(databaseFolder, fs);
    // A backup made in the same minute has the safety archive's name: the
    // archive about to be restored is never the one replaced.
    const auto safetyPath = backupFolder / pathFromUtf8(archiveFileName(name, localTime, marker));
    const auto chosen = fs.identity(choice.chosenArchive());
    if (chosen && fs.identity(safetyPath) == chosen)
        throw IoError("Cannot keep the database as it is: its archive would be named " +
                      utf8Of(safetyPath.filename()) +
                      ", the archive being restored. Nothing was restored; try again in a minute.");
    std::filesystem::path safety;
    try {
        safety = backUpDatabase(databaseFolder, backupFolder, localTime, marker, fs, BackupScope::WhatIsThere);
        noteSafetyArchive(fs, safety, name);
    } catch (const IoError& error) {
        throw IoError("Nothing was restored: the database as it is could not be kept first.\n" +
                          std::string(error.what()),
                      error.reason());
    }
    return {choice.restore(databaseFolder, controlGedOnly, ui, fs), safety};
}

}  // namespace vaultix
