#include "core/maintenance/previous_version.h"

#include "core/definitions/database_definitions.h"
#include "core/maintenance/maintenance_journal.h"
#include "core/records/database_files.h"
#include "core/records/record_files.h"
#include "core/platform/database_lock.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/local_time.h"
#include "core/platform/path_text.h"

#include <algorithm>

namespace vaultix {

std::string flagTimeText(std::chrono::system_clock::time_point time)
{
    return userDateAndTime(time);
}

PreviousVersion::PreviousVersion(DatabaseFolder database, const DatabaseDefinitions& defs, FileSystem& fs)
    : database_(std::move(database)), defs_(defs), fs_(fs)
{
}

std::filesystem::path PreviousVersion::folder() const
{
    return database_.path / PreviousFolderName;
}

PreviousVersion::Status PreviousVersion::status() const
{
    bool any = false;
    bool all = true;
    if (fs_.exists(folder())) {
        for (const std::string& name : defs_.recordTypeNames()) {
            // Once the version is known to be partial, nothing more is
            // looked at.
            if (any && !all)
                break;
            // A name that is no plain file name has no files of its own.
            if (!isPlainFileName(name)) {
                all = false;
                continue;
            }
            const auto kept = folder() / recordFileStem(name);
            for (const auto& kind : RecordFileKinds) {
                if (kind.extension != RecordFileKinds[0].extension && !all)
                    break;
                const bool exists = fs_.exists(withExtension(kept, kind.extension));
                any = any || exists;
                all = all && exists;
            }
        }
    }
    if (!any)
        return Status::None;
    return all ? Status::Complete : Status::Partial;
}

std::string PreviousVersion::statusText(Status current) const
{
    if (current == Status::None)
        return "none";
    std::string text;
    if (const auto time = fs_.modificationTime(folder() / FlagFileName))
        text = flagTimeText(*time);
    return text + (current == Status::Complete ? " complete" : " partial");
}

std::vector<std::string> PreviousVersion::recordTypeNames() const
{
    std::vector<std::string> names = defs_.recordTypeNames();
    // Refused before anything is moved: each name must name files in the
    // database folder and nowhere else.
    for (const std::string& name : names)
        (void)recordFileStem(name);
    return names;
}

bool PreviousVersion::restoreUnderway() const
{
    try {
        const auto journal = MaintenanceJournal::read(fs_, database_.path);
        return journal && journal->job == MaintenanceJournal::Job::Restore;
    } catch (const IoError&) {
        return false;  // a journal nobody can read is the opening's to report
    }
}

void PreviousVersion::refuseWhileReorganising() const
{
    const auto journal = MaintenanceJournal::read(fs_, database_.path);
    if (journal && journal->job == MaintenanceJournal::Job::Reorganise)
        throw IoError("A reorganisation of " + utf8Of(database_.path) +
                      " was interrupted and is not finished yet: open the database again first");
}

void PreviousVersion::restore()
{
    const DatabaseLock lock(database_.path);
    if (!fs_.exists(folder()))
        return;
    refuseWhileReorganising();
    std::vector<std::string> names = recordTypeNames();
    // A restore that was interrupted goes on with the names it had.
    if (const auto journal = MaintenanceJournal::read(fs_, database_.path)) {
        for (const std::string& name : journal->recordTypes)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    }
    try {
        MaintenanceJournal{MaintenanceJournal::Job::Restore, names}.write(fs_, database_.path);
    } catch (const FolderReplaced&) {
        throw;
    } catch (const IoError& error) {
        throw IoError("Cannot restore the previous version: " + error.reason(), error.reason());
    }
    finishRestore(fs_, database_.path, names);
}

void PreviousVersion::finishRestore(FileSystem& fs, const std::filesystem::path& databaseFolder,
                                    const std::vector<std::string>& names)
{
    const auto folder = databaseFolder / PreviousFolderName;
    // Each kept file takes its own file's place in one step. What cannot
    // be moved stays kept, with the journal, for the next try.
    std::string failures;
    for (const std::string& name : names) {
        const RecordFilePaths own = recordFilePaths(databaseFolder, name);
        for (const auto& kind : RecordFileKinds) {
            const auto kept = withExtension(folder / recordFileStem(name), kind.extension);
            if (!fs.exists(kept))
                continue;
            const auto target = withExtension(own.index.parent_path() / recordFileStem(name), kind.extension);
            try {
                fs.replace(kept, target);
            } catch (const IoError& error) {
                failures += "\n" + utf8Of(target) + ": " + error.reason();
            }
        }
    }
    // A file that moved is only sure to have moved once both its folders
    // are synced: the journal goes after both.
    fs.syncFolder(databaseFolder);
    fs.syncFolder(folder);
    if (!failures.empty())
        throw IoError("The previous version was not wholly restored; Restore again to finish it:" + failures);
    // The files are back, on the disk: what is left is clearing away, each
    // step tried whatever the one before did. A journal that stays makes
    // the next opening do no more than clear away the rest.
    const auto tryTo = [](const auto& step) {
        try {
            step();
        } catch (const FolderReplaced&) {
        } catch (const IoError&) {
        }
    };
    tryTo([&] { fs.remove(folder / FlagFileName); });
    tryTo([&] { MaintenanceJournal::remove(fs, databaseFolder); });
    tryTo([&] { fs.removeEmptyFolder(folder); });
    tryTo([&] { fs.syncFolder(databaseFolder); });
}

void PreviousVersion::purge()
{
    const DatabaseLock lock(database_.path);
    if (!fs_.exists(folder()))
        return;
    refuseWhileReorganising();
    if (restoreUnderway())
        throw IoError("A restore of the previous version was interrupted: Restore to finish it before purging");
    std::string failures;
    for (const std::string& name : recordTypeNames()) {
        for (const auto& kind : RecordFileKinds) {
            // A kept file whose own file is missing is the only copy left:
            // it is never purged.
            const auto stem = recordFileStem(name);
            const auto kept = withExtension(folder() / stem, kind.extension);
            if (!fs_.exists(kept) || !fs_.exists(withExtension(database_.path / stem, kind.extension)))
                continue;
            try {
                fs_.remove(kept);
            } catch (const IoError& error) {
                failures += std::string("\n") + error.what();
            }
        }
    }
    try {
        fs_.remove(folder() / FlagFileName);
        fs_.removeEmptyFolder(folder());
        fs_.syncFolder(database_.path);
    } catch (const IoError& error) {
        failures += std::string("\n") + error.what();
    }
    if (!failures.empty())
        throw IoError("Some files of the previous version could not be deleted:" + failures);
}

}  // namespace vaultix
