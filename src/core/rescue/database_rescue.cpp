/*
 * Makes a rescue plan in the constructor and carries it out in rescue(). The constructor locks the
 * database, starts the archive search, checks the database, searches the archives for several
 * record types at a time and gathers the findings in plan_. rescue() goes through the grounds for
 * refusal, saves the fields of records to be left out, has a Reorganiser rewrite the database with
 * the overrides, and last checks the result. In that order a text that cannot be saved stops the
 * rescue before the rewrite begins.
 */
#include "core/rescue/database_rescue.h"

#include "core/maintenance/maintenance_journal.h"
#include "core/maintenance/previous_version.h"
#include "core/maintenance/record_overrides.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/parallel_work.h"
#include "core/platform/path_text.h"
#include "core/rescue/archive_search.h"
#include "core/text/display_text.h"

#include <cstdio>
#include <mutex>

namespace vaultix {

namespace {

DatabaseFolder databaseAt(const std::filesystem::path& folder)
{
    const FolderMatch match = matchDatabaseFolder(folder);
    if (match.kind != FolderKind::Database)
        throw IoError(utf8Of(folder) + " is not a database folder");
    return match.database;
}

}  // namespace

std::string savedFieldsFileName(const std::string& databaseName, const std::string& recordTypeName, int rin,
                                const std::tm& localTime)
{
    // For RIN 5 at 14:07, with tm_year 125, tm_mon 2 and tm_mday 5, the year becomes 2025 and then
    // 25, and the month 03: " RIN 5 (250305-1407).txt". Even the longest RIN leaves room in the 48
    // bytes.
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, " RIN %d (%02d%02d%02d-%02d%02d).txt", rin, (localTime.tm_year + 1900) % 100,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min);
    return databaseName + " " + displayText(recordTypeName) + stamp;
}

DatabaseRescue::DatabaseRescue(FileSystem& fs, const std::filesystem::path& databaseFolder,
                               const std::filesystem::path& backupFolder, UserInterface& ui, RescueObserver* observer)
    : fs_(fs), ui_(ui), observer_(observer ? observer : &noObserver_), lock_(databaseAt(databaseFolder).path)
{
    plan_.database = databaseAt(databaseFolder);
    plan_.backupFolder = backupFolder;
    // The archives' directories are read while the database is checked.
    ArchiveSearch search(fs_, plan_.database, plan_.backupFolder);
    observer_->stageBegun(RescueStage::CheckingDatabase);
    std::vector<ArchiveSearch::TypeSearch> searches;
    {
        // The check's scanners go before anything is rewritten: a file
        // they hold open could not be moved aside.
        DatabaseCheck check(fs_, plan_.database.path, ui_, progress());
        // A copy, since the check and its session end with this block while the later rewrite
        // still needs the definitions.
        defs_ = check.session().defs();
        plan_.warnings = check.session().hasWarnings();
        observer_->stageBegun(RescueStage::LookingThroughArchives);
        // Each record type is looked through, and its archives searched,
        // on a core of its own.
        const std::size_t count = check.recordTypeCount();
        std::vector<std::vector<DamagedRecord>> records(count);
        // Both vectors have their full size before the threads start, so each call writes to its
        // own element k without a lock. The mutex guards the counter and the observer.
        searches.resize(count);
        std::mutex progressMutex;
        std::size_t done = 0;
        runOnEveryCore(count, [&](std::size_t k) {
            DatabaseCheck::Damage damage = check.damageOf(k);
            records[k] = std::move(damage.records);
            if (damage.files)
                searches[k] = search.searchRecordType(records[k], *damage.files, defs_);
            const std::lock_guard lock(progressMutex);
            observer_->progress(static_cast<int>(++done), static_cast<int>(count));
        });
        // Joined after the parallel work, in the order of the record types, so the plan does not
        // depend on which thread ended first.
        for (auto& type : records)
            for (DamagedRecord& record : type)
                plan_.records.push_back(std::move(record));
    }
    search.notePassedOver(searches, plan_);
    // Noted rather than thrown, so that the plan can still be read; rescue() throws it. The
    // rewrite keeps the old files as the previous version, so that place must be free.
    if (PreviousVersion(plan_.database, defs_, fs_).status() != PreviousVersion::Status::None)
        plan_.refusal = "A previous version of this database is kept: restore or purge it before a rescue";
}

std::function<void(int, int)> DatabaseRescue::progress()
{
    // The check in a RescueResult keeps this function, so the observer has to live as long as that
    // check.
    return [observer = observer_](int position, int maximum) { observer->progress(position, maximum); };
}

void DatabaseRescue::refuseUnkeepable(bool dropUnrescued) const
{
    if (dropUnrescued)
        return;
    for (const DamagedRecord& record : plan_.records)
        if (!record.copy && !record.copyable)
            throw RescueRefused("RIN " + std::to_string(record.rin) + " of " + displayText(record.recordTypeName) +
                                " has no sound copy and cannot be kept as it is: leave the records without a "
                                "copy out, or erase it first");
}

std::filesystem::path DatabaseRescue::saveFields(const DamagedRecord& record, const std::tm& localTime)
{
    const auto path = plan_.backupFolder / pathFromUtf8(savedFieldsFileName(plan_.database.name(),
                                                                            record.recordTypeName, record.rin,
                                                                            localTime));
    try {
        fs_.createFile(path, Bytes(record.savedFieldList.begin(), record.savedFieldList.end()));
    } catch (const FolderReplaced&) {
        throw;
    } catch (const IoError& error) {
        // The message holds because rescue() saves the texts before it begins the rewrite. Texts
        // saved before the failing one stay in the backup folder.
        throw IoError("Nothing was rescued: the fields of RIN " + std::to_string(record.rin) + " of " +
                          displayText(record.recordTypeName) + " could not be saved.\n" + error.what(),
                      error.reason());
    }
    return path;
}

RescueResult DatabaseRescue::rescue(bool dropUnrescued, const std::tm& localTime)
{
    if (!plan_.refusal.empty())
        throw RescueRefused(plan_.refusal);
    // Its old files are the previous version now: a plan is carried out once.
    if (run_)
        throw RescueRefused("This rescue was carried out already");
    if (fs_.exists(MaintenanceJournal::path(plan_.database.path)))
        throw RescueRefused("An earlier reorganisation or restore was interrupted: open the database again to "
                            "finish it");
    refuseUnkeepable(dropUnrescued);

    RecordOverrides overrides;
    // Points into plan_.records, which must not change until the texts are saved.
    std::vector<const DamagedRecord*> leftOut;
    for (const DamagedRecord& record : plan_.records) {
        if (record.copy)
            overrides.replace(record.recordType, record.rin, record.copy->version.record);
        else if (dropUnrescued)
            overrides.leaveOut(record.recordType, record.rin), leftOut.push_back(&record);
        else
            // Kept as it is, whatever its header says: a rewrite would
            // refuse a record whose own RIN is another.
            overrides.replace(record.recordType, record.rin, record.now.record);
    }
    RescueResult result;
    // With 3 damaged records, no copies and `dropUnrescued` false, the result comes back with
    // `rewritten` false. run_ stays false too, so rescue() may be called again, this time to leave
    // them out.
    if (plan_.rescuedCount() == 0 && leftOut.empty())
        return result;

    if (!leftOut.empty())
        ensureFolder(fs_, plan_.backupFolder);
    for (const DamagedRecord* record : leftOut)
        result.savedTexts.push_back(saveFields(*record, localTime));

    // Set before the rewrite and not after it, so that one that fails halfway is not repeated with
    // this plan. A text that could not be saved leaves it false, and the rescue can be tried
    // again.
    run_ = true;
    observer_->stageBegun(RescueStage::Rewriting);
    Reorganiser rewrite(plan_.database, defs_, fs_, ui_, observer_);
    rewrite.takeRecordsFrom(overrides);
    result.rewritten = true;
    result.allOk = rewrite.reorganise();
    result.rows = rewrite.rows();

    observer_->stageBegun(RescueStage::CheckingResult);
    // The rewrite is over by now, so a check that cannot be made becomes text in the result, and
    // the caller still gets the rows.
    try {
        result.check = std::make_unique<DatabaseCheck>(fs_, plan_.database.path, ui_, progress());
    } catch (const FolderReplaced&) {
        throw;
    } catch (const IoError& error) {
        result.checkFailure = error.what();
    }
    return result;
}

}  // namespace vaultix
