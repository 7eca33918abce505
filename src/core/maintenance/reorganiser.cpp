#include "core/maintenance/reorganiser.h"

#include "core/definitions/database_definitions.h"
#include "core/maintenance/maintenance_journal.h"
#include "core/records/database_files.h"
#include "core/maintenance/record_type_swap.h"
#include "core/platform/database_lock.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/records/record_files.h"
#include "core/records/size_types.h"
#include "core/text/display_text.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vaultix {

Reorganiser::Reorganiser(DatabaseFolder database, const DatabaseDefinitions& defs, FileSystem& fs, UserInterface& ui,
                         ReorganiseObserver* observer)
    : database_(std::move(database)), defs_(defs), fs_(fs), ui_(ui),
      observer_(observer ? observer : &noObserver_), oldBlockSize_(blockSizeOf(database_.sizeType)),
      newBlockSize_(oldBlockSize_), newFiles_(oldBlockSize_, newBlockSize_)
{
}

bool Reorganiser::reorganise()
{
    resizing_ = false;
    newBlockSize_ = oldBlockSize_;
    try {
        const DatabaseLock lock(database_.path);
        // A swap that was stopped is the next opening's to finish; its
        // temporary files must not be taken for leftovers here.
        if (fs_.exists(MaintenanceJournal::path(database_.path))) {
            ui_.message(MessageKind::Error,
                        "An earlier reorganisation or restore was interrupted: open the database again to finish it",
                        Buttons::Ok, HelpContext::ReadWriteFailure);
            return false;
        }
        return run();
    } catch (const DatabaseBusy& busy) {
        ui_.message(MessageKind::Error, busy.what(), Buttons::Ok, HelpContext::ReadWriteFailure);
        return false;
    }
}

bool Reorganiser::resize(const std::filesystem::path& newFolder, int sizeType)
{
    resizing_ = true;
    newFolder_ = newFolder;
    newBlockSize_ = blockSizeOf(sizeType);
    // The new database is made under a name that is no database's, and
    // takes its own name when the run ends: an interrupted resize never
    // leaves a folder that looks like a whole database.
    buildFolder_ = newFolder_;
    buildFolder_ += "$";
    try {
        const DatabaseLock lock(database_.path);
        try {
            if (fs_.exists(newFolder_))
                throw IoError("Cannot create folder " + utf8Of(newFolder_) + ": it exists");
            fs_.createFolder(buildFolder_);
            // The definitions go along, or there is no new database; the
            // lists too, but a copy of them that fails is passed over: the
            // genealogy program makes them anew.
            fs_.createFile(buildFolder_ / ControlGedName, readDatabaseFile(fs_, database_.controlGed()));
            try {
                fs_.createFile(buildFolder_ / ListsFileName, readDatabaseFile(fs_, database_.listsFile()));
            } catch (const FolderReplaced&) {
                throw;
            } catch (const IoError&) {
            }
        } catch (const DatabaseBusy&) {
            throw;
        } catch (const IoError& error) {
            // The new folder is made under a name of its own: the user knows
            // the name it is to have.
            ui_.message(MessageKind::Error,
                        "Error in creating resized database: Cannot create " + utf8Of(newFolder_) + ": " +
                            error.reason(),
                        Buttons::Ok, HelpContext::ReadWriteFailure);
            removeUnfinishedFolder();
            return false;
        } catch (const std::exception& error) {
            ui_.message(MessageKind::Error, "Error in creating resized database: " + std::string(error.what()),
                        Buttons::Ok, HelpContext::ReadWriteFailure);
            removeUnfinishedFolder();
            return false;
        }
        bool allOk = run();
        try {
            fs_.rename(buildFolder_, newFolder_);
            fs_.syncFolder(newFolder_.parent_path());
        } catch (const IoError& error) {
            ui_.message(MessageKind::Error,
                        "Rename new files failed\nCannot name the new database " + utf8Of(newFolder_) + ": " +
                            error.reason(),
                        Buttons::Ok, HelpContext::ReadWriteFailure);
            allOk = false;
        }
        return allOk;
    } catch (const DatabaseBusy& busy) {
        ui_.message(MessageKind::Error, busy.what(), Buttons::Ok, HelpContext::ReadWriteFailure);
        return false;
    }
}

void Reorganiser::removeUnfinishedFolder() noexcept
{
    try {
        if (fs_.kind(buildFolder_) != EntryKind::Folder)
            return;
        for (const char* file : {ControlGedName, ListsFileName})
            fs_.remove(buildFolder_ / file);
        fs_.removeEmptyFolder(buildFolder_);
    } catch (const IoError&) {
    }
}

const char* runStatusText(RunStatus status)
{
    switch (status) {
    case RunStatus::Processing:
        return "processing";
    case RunStatus::Ok:
        return "OK";
    case RunStatus::Failed:
        return "failed";
    case RunStatus::Error:
        break;
    }
    return "error";
}

void Reorganiser::setStatus(int recordType, const std::string& name, RunStatus status)
{
    rows_[static_cast<std::size_t>(recordType)].status = runStatusText(status);
    observer_->statusChanged(recordType, name, status);
}

bool Reorganiser::run()
{
    rows_.clear();
    outcomes_.clear();
    newFiles_ = CompactRecordFiles(oldBlockSize_, newBlockSize_);
    made_.assign(MaxTypesPerCategory, {});
    madePreviousFolder_ = false;
    std::vector<std::filesystem::path> newFiles;
    std::vector<int> ready;
    const std::vector<std::string> names = defs_.recordTypeNames();
    for (int code = 0; code < static_cast<int>(names.size()); ++code) {
        const std::string& name = names[static_cast<std::size_t>(code)];
        rows_.push_back({name, ""});
        outcomes_.push_back(RunStatus::Processing);
        setStatus(code, name, RunStatus::Processing);
        try {
            if (!resizing_ && RecordTypeSwap(fs_, database_.path, recordFileStem(name)).previousExists()) {
                ui_.message(MessageKind::Error, "Previous back-up exists", Buttons::Ok, HelpContext::None);
                outcomes_.back() = RunStatus::Failed;
            } else if (!writeNewFiles(code, name, newFiles)) {
                outcomes_.back() = RunStatus::Failed;
            } else {
                ready.push_back(code);
                // Shown as done now, as the files are ready; should putting
                // them in place fail below, the status says so then.
                outcomes_.back() = RunStatus::Ok;
            }
        } catch (const std::exception& error) {
            reportError(error);
            outcomes_.back() = RunStatus::Error;
            removeTemporariesOf({code});
        }
        setStatus(code, name, outcomes_.back());
    }
    if (!ready.empty()) {
        try {
            // The new files of every record type reach the disk together,
            // in one wait where each file waited on its own; nothing is put
            // in place before they are all there.
            try {
                fs_.syncFiles(newFiles);
                fs_.syncFolder(database_.path);
            } catch (const FolderReplaced&) {
                throw;
            } catch (const IoError& error) {
                throw IoError("Cannot write the new files of the record types: " + error.reason(), error.reason());
            }
            if (resizing_)
                moveIntoNewFolder(ready);
            else
                swapInPlace(ready);
        } catch (const std::exception& error) {
            reportError(error);
            for (const int code : ready)
                if (outcomes_[static_cast<std::size_t>(code)] == RunStatus::Ok)
                    setOutcome(code, RunStatus::Error);
            // Before any swap began, the new files are of no use; once the
            // journal names them, the next opening finishes the swap.
            if (!fs_.exists(MaintenanceJournal::path(database_.path)))
                removeTemporariesOf(ready);
            removeUnusedPreviousFolder();
        }
    }
    return std::all_of(outcomes_.begin(), outcomes_.end(), [](RunStatus outcome) { return outcome == RunStatus::Ok; });
}

void Reorganiser::setOutcome(int recordType, RunStatus outcome)
{
    const auto row = static_cast<std::size_t>(recordType);
    outcomes_[row] = outcome;
    setStatus(recordType, rows_[row].name, outcome);
}

void Reorganiser::reportError(const std::exception& error)
{
    ui_.message(MessageKind::Error, "Error in ProcessRecordType: " + std::string(error.what()), Buttons::Ok,
                HelpContext::ReadWriteFailure);
}

bool Reorganiser::writeNewFiles(int recordType, const std::string& name, std::vector<std::filesystem::path>& written)
{
    const RecordFilePaths paths = recordFilePaths(database_.path, name);
    const std::filesystem::path base = database_.path / recordFileStem(name);
    Bytes& oldIndex = oldIndex_;
    Bytes& oldData = oldData_;
    fs_.readFileInto(paths.index, oldIndex, MaxIndexFileBytes);
    fs_.readFileInto(paths.data, oldData, MaxDataFileBytes);

    CompactRecordFiles& files = newFiles_;
    if (!files.build(recordType, oldIndex, oldData, overrides_, ui_,
                     [&](int position, int maximum) { observer_->progress(position, maximum); }))
        return false;
    // Temporaries of an earlier run are the program's own and go (the
    // record type's own files were just read whole); the new ones are made
    // afresh, never written through whatever has their name. The disk
    // takes their bytes while the next record type is read.
    auto& made = made_.at(static_cast<std::size_t>(recordType));
    try {
        RecordTypeSwap(fs_, database_.path, recordFileStem(name)).removeTemporaries();
        const auto create = [&](std::size_t kind, const Bytes& bytes) {
            const auto path = withExtension(base, RecordFileKinds[kind].temporary);
            fs_.createFileUnsynced(path, bytes);
            written.push_back(path);
            made[kind] = fs_.identity(path);
        };
        create(1, files.index());
        create(0, files.data());
        create(2, files.spaceFile());
    } catch (const FolderReplaced&) {
        throw;
    } catch (const IoError& error) {
        // The user knows the record type, not the temporary files.
        throw IoError("Cannot write the new files of record type " + displayText(name) + ": " + error.reason(),
                      error.reason());
    }
    return true;
}

void Reorganiser::removeUnusedTemporaries(const std::filesystem::path& base) noexcept
{
    // Each one is tried: what cannot be deleted now, the next opening finds.
    for (const auto& kind : RecordFileKinds) {
        try {
            fs_.remove(withExtension(base, kind.temporary));
        } catch (const std::exception&) {
        }
    }
}

void Reorganiser::removeTemporariesOf(const std::vector<int>& recordTypes) noexcept
{
    for (const int code : recordTypes)
        removeUnusedTemporaries(database_.path / rows_.at(static_cast<std::size_t>(code)).name);
}

void Reorganiser::removeUnusedPreviousFolder() noexcept
{
    if (!madePreviousFolder_)
        return;
    const std::filesystem::path previous = database_.path / PreviousFolderName;
    try {
        fs_.remove(previous / FlagFileName);
        if (fs_.removeEmptyFolder(previous))
            fs_.syncFolder(database_.path);
    } catch (const std::exception&) {
    }
}

void Reorganiser::moveIntoNewFolder(const std::vector<int>& ready)
{
    // Each record type's files take their names in the new folder, and one
    // sync of each folder makes all the names durable: the new folder's
    // first, then the one they left.
    std::vector<int> moved;
    for (const int code : ready) {
        const std::string& name = rows_[static_cast<std::size_t>(code)].name;
        try {
            for (const auto& kind : RecordFileKinds)
                fs_.rename(withExtension(database_.path / recordFileStem(name), kind.temporary),
                           withExtension(buildFolder_ / recordFileStem(name), kind.extension));
            moved.push_back(code);
        } catch (const IoError& error) {
            renameIntoNewFolderFailed(code, error);
        }
    }
    if (moved.empty())
        return;
    try {
        fs_.syncFolder(buildFolder_);
        fs_.syncFolder(database_.path);
    } catch (const IoError& error) {
        for (const int code : moved)
            renameIntoNewFolderFailed(code, error);
    }
}

void Reorganiser::renameIntoNewFolderFailed(int code, const IoError& error)
{
    ui_.message(MessageKind::Error, "Rename new files failed\n" + error.reason(), Buttons::Ok, HelpContext::None);
    setOutcome(code, RunStatus::Failed);
    removeUnusedTemporaries(database_.path / recordFileStem(rows_[static_cast<std::size_t>(code)].name));
}

void Reorganiser::swapInPlace(const std::vector<int>& swapping)
{
    madePreviousFolder_ = fs_.kind(database_.path / PreviousFolderName) == EntryKind::Missing;
    ensureFolder(fs_, database_.path / PreviousFolderName);
    // From the journal's writing to its removal, the files of the record
    // types it names are a mixture that the next opening finishes should
    // the program stop.
    std::vector<std::string> names;
    for (const int code : swapping)
        names.push_back(rows_[static_cast<std::size_t>(code)].name);
    try {
        MaintenanceJournal{MaintenanceJournal::Job::Reorganise, names}.write(fs_, database_.path);
    } catch (const FolderReplaced&) {
        throw;
    } catch (const IoError& error) {
        // Nothing was swapped: a journal that reached its name says what
        // never began.
        try {
            MaintenanceJournal::remove(fs_, database_.path);
        } catch (const IoError&) {
        }
        throw IoError("Cannot put the new files in place: " + error.reason(), error.reason());
    }
    const SwapEnd end = moveForward(swapping);
    endSwap(end);
    if (end.swapped.empty() && end.settled)
        removeUnusedPreviousFolder();
    else
        touchFlag();
}

Reorganiser::SwapEnd Reorganiser::moveForward(const std::vector<int>& swapping)
{
    SwapEnd end;
    const auto takeBack = [&](int code, const IoError& error) {
        // Put back as it was; should that fail too, the journal stays and
        // the next opening finishes the swap instead.
        const bool settled = swapOf(code)
                                 .back(made_.at(static_cast<std::size_t>(code)));
        end.settled = end.settled && settled;
        end.takenBack.push_back(code);
        ui_.message(MessageKind::Error, "RenameFiles failed\n" + error.reason(), Buttons::Ok, HelpContext::None);
    };
    for (const int code : swapping) {
        try {
            swapOf(code).moveForward();
            end.swapped.push_back(code);
        } catch (const IoError& error) {
            takeBack(code, error);
        }
    }
    if (end.swapped.empty())
        return end;
    // The renames of every record type reach the disk in one sync of each
    // folder, before the journal goes.
    try {
        swapOf(end.swapped.front()).syncFolders();
    } catch (const IoError& error) {
        for (const int code : std::exchange(end.swapped, {}))
            takeBack(code, error);
    }
    return end;
}

void Reorganiser::endSwap(const SwapEnd& end)
{
    for (const int code : end.takenBack)
        setOutcome(code, RunStatus::Failed);
    // The journal goes before any temporary file: a journal beside a
    // record type that is whole again would have it swapped at the next
    // opening with whatever new files were left.
    if (end.settled) {
        MaintenanceJournal::remove(fs_, database_.path);
        for (const int code : end.takenBack)
            removeUnusedTemporaries(database_.path / recordFileStem(rows_[static_cast<std::size_t>(code)].name));
    }
}

RecordTypeSwap Reorganiser::swapOf(int recordType)
{
    return RecordTypeSwap(fs_, database_.path, recordFileStem(rows_.at(static_cast<std::size_t>(recordType)).name));
}

void Reorganiser::touchFlag()
{
    // The flag's time tells when the previous version was made; it is no
    // part of the data, so a failure to write it is not one of the run.
    const std::filesystem::path previous = database_.path / PreviousFolderName;
    try {
        replaceFile(fs_, previous / FlagFileName, {}, previous / "flag.new");
    } catch (const IoError&) {
    }
}

}  // namespace vaultix
