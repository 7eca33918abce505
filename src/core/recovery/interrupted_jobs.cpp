/*
 * Brings a database folder that a stopped job left half changed back to a consistent state.
 * recoverInterruptedJobs hands an existing folder to Recovery, whose run takes the database lock
 * and goes through its steps in a fixed order, from the definition file to the previous version's
 * folder. The steps share one RecoveryReport: each adds what it mended, and one that throws adds
 * an unresolved line while the next still runs. RecoveryReport::text turns the outcome into the
 * message for the user.
 */
#include "core/recovery/interrupted_jobs.h"

#include "core/backup/archive_restore.h"
#include "core/maintenance/maintenance_journal.h"
#include "core/maintenance/previous_version.h"
#include "core/records/database_files.h"
#include "core/maintenance/record_type_swap.h"
#include "core/platform/database_lock.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/records/record_files.h"
#include "core/text/display_text.h"
#include "core/records/lists_file.h"

#include <algorithm>
#include <set>

namespace vaultix {

namespace {

namespace fs = std::filesystem;

class Recovery {
public:
    Recovery(FileSystem& files, fs::path folder) : files_(files), folder_(std::move(folder)) {}

    RecoveryReport run()
    {
        try {
            // Held to the end of this try block, so the steps all run under the one lock.
            const DatabaseLock lock(folder_);
            // A folder that cannot be listed hides whatever a job left.
            try {
                (void)files_.listFolder(folder_);
            } catch (const IoError& error) {
                // Kept apart from the unresolved lines: text() gives this reason by itself.
                report_.notLookedAt = error.what();
                return report_;
            }
            step([&] { definitionFile(); });
            step([&] { archiveRestore(); });
            // The journal comes before the temporary files: once its swaps are through, the
            // temporaries still found belong to no journal and must be judged by themselves.
            step([&] { maintenanceJournal(); });
            step([&] { temporaryRecordFiles(); });
            step([&] { previousVersionLeftovers(); });
        } catch (const DatabaseBusy&) {
            // DatabaseBusy can also come out of a step, so lines gathered so far are cleared and
            // the report says one thing.
            report_ = {};
            report_.busy = true;
        } catch (const IoError&) {
            // control.ged cannot even be opened to lock the folder: nothing
            // is touched, and the opening reports the file.
            report_ = {};
        }
        return report_;
    }

private:
    template <typename Step>
    void step(Step&& work)
    {
        try {
            work();
        } catch (const DatabaseBusy&) {
            // Busy ends the whole run instead of becoming one unresolved line. This handler must
            // stand before the general one, because DatabaseBusy is a std::exception too.
            throw;
        } catch (const std::exception& error) {
            // Lines the step added to mended before it threw stay there, so one step can show up
            // in both lists.
            report_.unresolved.push_back(error.what());
        }
    }

    void removeLeftover(const fs::path& path)
    {
        if (!files_.exists(path))
            return;
        files_.remove(path);
        report_.mended.push_back("The unfinished file " + utf8Of(path.filename()) + " was deleted");
    }

    void definitionFile()
    {
        const fs::path controlGed = folder_ / ControlGedName;
        const fs::path newFile = newControlGed(controlGed);
        // With both files there, the old definition stays in force and control.new is deleted
        // below. It is renamed only where control.ged is missing.
        if (!files_.exists(controlGed) && files_.kind(newFile) == EntryKind::File) {
            // The reset wrote control.new whole before anything was renamed.
            files_.rename(newFile, controlGed);
            // Makes the rename last through a power cut before it is reported as done.
            files_.syncFolder(folder_);
            report_.mended.push_back("control.ged was missing: the new definition file left by an interrupted size "
                                     "reset (control.new) was put in its place");
        }
        // Without a control.ged nothing is deleted, since a leftover may be the last trace of the
        // definitions.
        if (!files_.exists(controlGed))
            return;
        removeLeftover(newFile);
        removeLeftover(folder_ / "control.gb$");
        removeLeftover(folder_ / "lists.new");
    }

    void archiveRestore()
    {
        // The value returned is itself the line for the report; no value means there is nothing to
        // tell.
        if (const auto done = finishInterruptedRestore(files_, folder_))
            report_.mended.push_back(*done);
    }

    void maintenanceJournal()
    {
        const auto journal = MaintenanceJournal::read(files_, folder_);
        if (!journal)
            return;
        // A restore is handed over with its whole list of record types in one call; the swaps and
        // the flag file below belong to the other jobs.
        if (journal->job == MaintenanceJournal::Job::Restore) {
            PreviousVersion::finishRestore(files_, folder_, journal->recordTypes);
            report_.mended.push_back("An interrupted restore of the previous version was finished");
            return;
        }
        // Should one swap throw, the journal is still there, and the next run calls forward()
        // again for the whole list, types already swapped included.
        for (const std::string& name : journal->recordTypes) {
            RecordTypeSwap(files_, folder_, recordFileStem(name)).forward();
            report_.mended.push_back("An interrupted reorganisation of record type " + displayText(name) +
                                     " was finished: its new files are in place, the old ones in " +
                                     PreviousFolderName);
        }
        const fs::path previous = folder_ / PreviousFolderName;
        replaceFile(files_, previous / FlagFileName, {}, previous / "flag.new");
        // The journal goes last: a stop anywhere above leaves it in place, and the next run comes
        // back here.
        MaintenanceJournal::remove(files_, folder_);
    }

    // Record types with temporary files and no journal: a run that stopped
    // before it began to swap (its temporaries go), or a swap that an
    // earlier version of the program left half done (it is finished).
    void temporaryRecordFiles()
    {
        // A set, because one record type can have several temporary files: 5.da$ and 5.in$ both
        // give the stem 5, which is to be handled once. Stems that are not plain file names are
        // passed over, as paths are built from them.
        std::set<fs::path> stems;
        for (const FolderEntry& entry : files_.listFolder(folder_)) {
            const fs::path& name = entry.name;
            for (const auto& kind : RecordFileKinds)
                if (name.extension() == kind.temporary && isPlainFileName(utf8Of(name.stem())))
                    stems.insert(name.stem());
        }
        bool changed = false;
        for (const fs::path& stem : stems) {
            RecordTypeSwap swap(files_, folder_, stem);
            const std::string name = utf8Of(stem);
            // The order of the two questions matters. A swap under way is finished, whatever state
            // the type's own files are in; temporaries are deleted only when no swap has begun and
            // the own files are whole.
            if (swap.isUnderway()) {
                swap.forward();
                report_.mended.push_back("A half-done swap of record type " + name + "'s files was finished");
            } else if (swap.ownFilesWhole()) {
                swap.removeTemporaries();
                report_.mended.push_back("The temporary files of an unfinished reorganisation of record type " +
                                         name + " were deleted; its files are as they were");
            } else {
                report_.unresolved.push_back(
                    "Record type " + name + " has temporary files of an unfinished reorganisation (" + name +
                    ".da$, " + name + ".in$, " + name +
                    ".sp$) but not its own index and data files, whole: nothing was deleted");
                // Nothing was touched for this type, so it gives no cause to sync the folder.
                continue;
            }
            changed = true;
        }
        if (changed)
            files_.syncFolder(folder_);
    }

    // What a stopped job left of the previous version's own files goes;
    // so does the folder when it keeps nothing: it is no previous version.
    void previousVersionLeftovers()
    {
        const fs::path previous = folder_ / PreviousFolderName;
        if (files_.kind(previous) != EntryKind::Folder)
            return;
        // These go before the folder is listed, or they would count as something worth keeping. No
        // line is reported for them.
        for (const char* name : {"journal.new", "flag.new"})
            if (files_.exists(previous / name))
                files_.remove(previous / name);
        const auto entries = files_.listFolder(previous);
        // True for an empty folder as well, as all_of is for an empty range. A folder with just
        // the flag file keeps nothing; one more file or folder in it makes it stay.
        const bool keepsNothing = std::all_of(entries.begin(), entries.end(), [](const FolderEntry& entry) {
            return entry.name == FlagFileName && entry.kind == EntryKind::File;
        });
        if (!keepsNothing)
            return;
        files_.remove(previous / FlagFileName);
        files_.syncFolder(previous);
        // The flag file had to go first, since only an empty folder is removed here. The sync of
        // the database folder then makes the removal last.
        files_.removeEmptyFolder(previous);
        files_.syncFolder(folder_);
    }

    // Borrowed from the caller, who must keep it alive during run(); the folder path is a copy.
    FileSystem& files_;
    fs::path folder_;
    RecoveryReport report_;
};

}  // namespace

// Busy and notLookedAt each replace the rest of the text. Otherwise one mended and one unresolved
// line give two headed paragraphs, and a report with nothing in it gives an empty string.
std::string RecoveryReport::text() const
{
    std::string text;
    if (busy)
        return "The database is in use by another program: what an interrupted job left was not looked at";
    if (!notLookedAt.empty())
        return notLookedAt + "\nWhat an interrupted job may have left in the database folder was not looked at";
    if (!mended.empty()) {
        text = "An earlier job on this database did not finish. Opening it put the files right:";
        for (const std::string& line : mended)
            text += "\n- " + line;
    }
    if (!unresolved.empty()) {
        if (!text.empty())
            text += "\n";
        text += "An earlier job on this database did not finish, and this could not be put right yet (the files "
                "stay as they are for another try):";
        for (const std::string& line : unresolved)
            text += "\n- " + line;
    }
    return text;
}

RecoveryReport recoverInterruptedJobs(FileSystem& files, const fs::path& databaseFolder)
{
    // A path that is missing or no folder gives an empty report, and no lock is tried.
    if (files.kind(databaseFolder) != EntryKind::Folder)
        return {};
    return Recovery(files, databaseFolder).run();
}

}  // namespace vaultix
