#include "core/verify/safe_restore.h"

#include "core/backup/archive_choice.h"
#include "core/backup/archive_extraction.h"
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

#include <chrono>
#include <string>

namespace vaultix {

namespace {

// The marker an Advanced check of the database gives now; "x" for a folder
// that cannot be checked at all: a database too broken to be read is the
// one a restore is most wanted for.
char markerOfCheckNow(const std::filesystem::path& databaseFolder, FileSystem& fs)
{
    SilentUserInterface quiet;
    Session session(fs, quiet);
    session.setAdvanced(true);
    session.setCheckListsFile(false);
    session.setMendOnOpening(false);
    try {
        if (session.openFolder(databaseFolder) != OpenResult::Open)
            return 'x';
    } catch (const std::exception&) {
        return 'x';
    }
    return faultMarker(session.hasErrors(), session.hasWarnings(), session.spaceFileMissing());
}

// The same wall-clock time a minute on, carried over into the hour, the day,
// the month as a calendar does (no time zone plays a part).
std::tm nextMinute(std::tm time)
{
    using namespace std::chrono;
    const sys_days day = year{time.tm_year + 1900} / (time.tm_mon + 1) / time.tm_mday;
    const sys_time<minutes> next = day + hours{time.tm_hour} + minutes{time.tm_min + 1};
    const auto nextDay = floor<days>(next);
    const year_month_day date{nextDay};
    const hh_mm_ss clock{next - nextDay};
    time.tm_year = static_cast<int>(date.year()) - 1900;
    time.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    time.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    time.tm_hour = static_cast<int>(clock.hours().count());
    time.tm_min = static_cast<int>(clock.minutes().count());
    return time;
}

std::tm freeMinute(FileSystem& fs, const std::filesystem::path& folder, const std::string& name, std::tm time,
                   char marker)
{
    constexpr int kMinutesTried = 60;
    for (int tried = 0; tried < kMinutesTried; ++tried) {
        if (!fs.exists(folder / pathFromUtf8(archiveFileName(name, time, marker))))
            return time;
        time = nextMinute(time);
    }
    throw IoError("Nothing was restored: the backup folder " + utf8Of(folder) +
                  " holds an archive of every minute of the next hour.");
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

    // An archive that cannot be restored at all needs no safety archive:
    // the restore refuses it as ever.
    try {
        const ArchiveExtraction opened(choice.chosenArchive());
    } catch (const FaultyArchive&) {
        return {choice.restore(databaseFolder, controlGedOnly, ui, fs), std::nullopt};
    }
    const DatabaseLock lock(databaseFolder);
    const std::string name = utf8Of(nameOnDisk(databaseFolder));
    const char marker = markerOfCheckNow(databaseFolder, fs);
    // Named for the first minute from now that no file of the folder has:
    // the safety archive never replaces an archive, least of all the one
    // about to be restored.
    const std::tm stamp = freeMinute(fs, backupFolder, name, localTime, marker);
    std::filesystem::path safety;
    try {
        safety = backUpDatabase(databaseFolder, backupFolder, stamp, marker, fs, BackupScope::WhatIsThere);
        noteSafetyArchive(fs, safety, name);
    } catch (const IoError& error) {
        throw IoError("Nothing was restored: the database as it is could not be kept first.\n" +
                          std::string(error.what()),
                      error.reason());
    }
    if (choice.restore(databaseFolder, controlGedOnly, ui, fs))
        return {true, safety};
    // Refused before the database changed: what was kept is the database
    // as it still is, and would only stand in the list.
    fs.remove(safety);
    return {};
}

}  // namespace vaultix
