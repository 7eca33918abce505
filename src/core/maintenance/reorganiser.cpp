#include "maintenance/reorganiser.h"

#include "definitions/database_definitions.h"
#include "maintenance/maintenance_journal.h"
#include "maintenance/record_file_kinds.h"
#include "maintenance/record_type_swap.h"
#include "platform/database_lock.h"
#include "platform/file_system.h"
#include "platform/io_error.h"
#include "platform/user_interface.h"
#include "records/record_files.h"
#include "records/size_types.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace vaultix {

Reorganiser::Reorganiser(DatabaseFolder database, const DatabaseDefinitions& defs, FileSystem& fs, UserInterface& ui,
                         ReorganiseObserver* observer)
    : database_(std::move(database)), defs_(defs), fs_(fs), ui_(ui),
      observer_(observer ? observer : &noObserver_), oldBlockSize_(blockSizeOf(database_.sizeType)),
      newBlockSize_(oldBlockSize_)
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
                        Buttons::Ok, help::ReadWriteFailure);
            return false;
        }
        return run();
    } catch (const DatabaseBusy& busy) {
        ui_.message(MessageKind::Error, busy.what(), Buttons::Ok, help::ReadWriteFailure);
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
                throw IoError("Cannot create folder " + newFolder_.string() + ": it exists");
            fs_.createFolder(buildFolder_);
            // The definitions go along, or there is no new database; the
            // lists too, but a copy of them that fails is passed over: the
            // genealogy program makes them anew.
            fs_.createFile(buildFolder_ / "control.ged", fs_.readFile(database_.path / "control.ged"));
            try {
                fs_.createFile(buildFolder_ / "lists.dat", fs_.readFile(database_.path / "lists.dat"));
            } catch (const IoError&) {
            }
        } catch (const DatabaseBusy&) {
            throw;
        } catch (const std::exception& error) {
            ui_.message(MessageKind::Error, "Error in creating resized database: " + std::string(error.what()),
                        Buttons::Ok, help::ReadWriteFailure);
            removeUnfinishedFolder();
            return false;
        }
        bool allOk = run();
        try {
            fs_.rename(buildFolder_, newFolder_);
            fs_.syncFolder(newFolder_.parent_path());
        } catch (const IoError& error) {
            ui_.message(MessageKind::Error, "Rename new files failed\n" + std::string(error.what()), Buttons::Ok,
                        help::ReadWriteFailure);
            allOk = false;
        }
        return allOk;
    } catch (const DatabaseBusy& busy) {
        ui_.message(MessageKind::Error, busy.what(), Buttons::Ok, help::ReadWriteFailure);
        return false;
    }
}

void Reorganiser::removeUnfinishedFolder() noexcept
{
    try {
        if (fs_.kind(buildFolder_) != EntryKind::Folder)
            return;
        for (const char* file : {"control.ged", "lists.dat"})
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
    bool allOk = true;
    for (int code = 0; code < MaxTypesPerCategory && !defs_.typeName(code).empty(); ++code) {
        const std::string& name = defs_.typeName(code);
        rows_.push_back({name, ""});
        setStatus(code, name, RunStatus::Processing);
        try {
            const bool ok = processRecordType(name);
            setStatus(code, name, ok ? RunStatus::Ok : RunStatus::Failed);
            allOk = allOk && ok;
        } catch (const std::exception& error) {
            ui_.message(MessageKind::Error, "Error in ProcessRecordType: " + std::string(error.what()),
                        Buttons::Ok, help::ReadWriteFailure);
            setStatus(code, name, RunStatus::Error);
            allOk = false;
        }
    }
    return allOk;
}

bool Reorganiser::processRecordType(const std::string& name)
{
    const RecordFilePaths paths = recordFilePaths(database_.path, name);
    const std::filesystem::path base = database_.path / name;
    const Bytes oldIndex = fs_.readFile(paths.index, MaxIndexFileBytes);
    const Bytes oldData = fs_.readFile(paths.data, MaxDataFileBytes);

    NewFiles files;
    if (!buildNewFiles(oldIndex, oldData, files))
        return false;
    // Temporaries of an earlier run are the program's own and go; the new
    // ones are made afresh, never written through whatever has their name.
    RecordTypeSwap(fs_, database_.path, name).removeTemporaries();
    fs_.createFile(withExtension(base, ".in$"), files.index);
    fs_.createFile(withExtension(base, ".da$"), files.data);
    writeSpaceFile(base, files.nextBlock);
    fs_.syncFolder(database_.path);
    return renameFiles(name, base);
}

void Reorganiser::removeUnusedTemporaries(const std::filesystem::path& base)
{
    // The spare space file stays, as it always has.
    fs_.remove(withExtension(base, ".in$"));
    fs_.remove(withExtension(base, ".da$"));
}

bool Reorganiser::buildNewFiles(const Bytes& oldIndex, const Bytes& oldData, NewFiles& out)
{
    const auto entries = static_cast<int>(oldIndex.size() / IndexEntrySize);
    const int progressMaximum = entries / 100;
    observer_->progress(0, progressMaximum);
    out.index.reserve(oldIndex.size());
    out.data.reserve(oldData.size() + FillUnit);

    int lastUsed = 0;
    for (int k = 0; k < entries; ++k) {
        const int rin = k + 1;
        auto entry = decodeIndexEntry(oldIndex.data() + IndexEntrySize * k);
        if (rin % 100 == 0)
            observer_->progress(rin / 100, progressMaximum);
        if (entry != NoBlock) {
            if (!copyRecord(rin, entry, oldData, out))
                return false;
            lastUsed = rin;
        }
        appendLittleEndian16(out.index, entry);
    }

    // Free RINs past the last used one are dropped, to the next multiple of
    // 128 entries; the index is never made longer.
    const int keep = std::max(IndexUnit, (lastUsed + IndexUnit - 1) / IndexUnit * IndexUnit);
    if (entries > keep)
        out.index.resize(static_cast<std::size_t>(keep) * IndexEntrySize);

    const std::size_t written = out.data.size();
    const std::size_t fill = written % FillUnit != 0 ? FillUnit - written % FillUnit : (written == 0 ? FillUnit : 0);
    out.data.insert(out.data.end(), fill, 0xFF);
    observer_->progress(progressMaximum, progressMaximum);
    return true;
}

bool Reorganiser::copyRecord(int rin, std::uint16_t& entry, const Bytes& oldData, NewFiles& out)
{
    const std::size_t position = std::size_t{entry} * static_cast<std::size_t>(oldBlockSize_);
    if (position + RecordHeaderSize > oldData.size())
        throw IoError("Read beyond end of file, record of RIN " + std::to_string(rin));
    const RecordHeader header = RecordHeader::decode(oldData.data() + position);
    const int ownRin = header.ownRin;
    const int length = header.dataLength;
    char text[80];
    if (ownRin != rin) {
        std::snprintf(text, sizeof text, "header RIN %d <> record rin %d", ownRin, rin);
        ui_.message(MessageKind::Error, text, Buttons::Ok, help::None);
        return false;
    }
    if (length > MaxDataLength) {
        std::snprintf(text, sizeof text, "Record too large (%d in rin %d)", length, rin);
        ui_.message(MessageKind::Error, text, Buttons::Ok, help::None);
        return false;
    }
    if (position + RecordHeaderSize + static_cast<std::size_t>(length) > oldData.size())
        throw IoError("Read beyond end of file, record of RIN " + std::to_string(rin));

    const int blocks = (length + RecordHeaderSize + newBlockSize_ - 1) / newBlockSize_;
    // Block numbers are 16 bits and 0xFFFF marks a free RIN: a record type
    // whose records would reach beyond that cannot be written.
    if (out.nextBlock + blocks > MaxBlocks) {
        std::snprintf(text, sizeof text, "Records need more than %d blocks (rin %d)", MaxBlocks, rin);
        ui_.message(MessageKind::Error, text, Buttons::Ok, help::None);
        return false;
    }
    RecordHeader{header.ownRin, static_cast<std::uint16_t>(blocks), false, header.dataLength}.appendTo(out.data);
    const auto fields = oldData.begin() + static_cast<std::ptrdiff_t>(position + RecordHeaderSize);
    out.data.insert(out.data.end(), fields, fields + length);
    out.data.insert(out.data.end(),
                    static_cast<std::size_t>(blocks * newBlockSize_ - RecordHeaderSize - length), 0);
    entry = static_cast<std::uint16_t>(out.nextBlock);
    out.nextBlock += blocks;
    return true;
}

void Reorganiser::writeSpaceFile(const std::filesystem::path& base, int nextBlock)
{
    Bytes space;
    appendLittleEndian16(space, static_cast<std::uint32_t>(nextBlock));
    appendLittleEndian16(space, NoBlock);
    for (int i = 1; i < SpaceFileEntries; ++i) {
        appendLittleEndian16(space, NoBlock);
        appendLittleEndian16(space, NoBlock);
    }
    fs_.createFile(withExtension(base, ".sp$"), space);
}

bool Reorganiser::renameFiles(const std::string& name, const std::filesystem::path& base)
{
    return resizing_ ? renameIntoNewFolder(name, base) : renameInPlace(name, base);
}

bool Reorganiser::renameIntoNewFolder(const std::string& name, const std::filesystem::path& base)
{
    bool ok = true;
    try {
        for (const auto& kind : RecordFileKinds)
            fs_.rename(withExtension(base, kind.temporary), withExtension(buildFolder_ / name, kind.extension));
        fs_.syncFolder(buildFolder_);
    } catch (const IoError&) {
        ok = false;
    }
    if (!ok) {
        ui_.message(MessageKind::Error, "Rename new files failed", Buttons::Ok, help::None);
        removeUnusedTemporaries(base);
    }
    return ok;
}

bool Reorganiser::renameInPlace(const std::string& name, const std::filesystem::path& base)
{
    const std::filesystem::path previous = database_.path / PreviousFolderName;
    ensureFolder(fs_, previous);
    RecordTypeSwap swap(fs_, database_.path, name);
    if (swap.previousExists()) {
        ui_.message(MessageKind::Error, "Previous back-up exists", Buttons::Ok, help::None);
        removeUnusedTemporaries(base);
        return false;
    }

    // From the journal's writing to its removal, the record type's files
    // are a mixture that the next opening finishes should the program stop.
    MaintenanceJournal{MaintenanceJournal::Job::Reorganise, {name}}.write(fs_, database_.path);
    bool ok = true;
    try {
        swap.forward();
    } catch (const IoError&) {
        ok = false;
    }
    bool settled = true;
    if (!ok) {
        // Put back as it was; should that fail too, the journal stays and
        // the next opening finishes the swap instead.
        settled = swap.back();
        ui_.message(MessageKind::Error, "RenameFiles failed", Buttons::Ok, help::None);
    }
    // The journal goes before any temporary file: a journal beside a
    // record type that is whole again would have it swapped at the next
    // opening with whatever new files were left.
    if (settled) {
        MaintenanceJournal::remove(fs_, database_.path);
        if (!ok)
            removeUnusedTemporaries(base);
    }

    // The flag's time tells when the previous version was made; it is no
    // part of the data, so a failure to write it is not one of the run.
    try {
        replaceFile(fs_, previous / FlagFileName, {}, previous / "flag.new");
    } catch (const IoError&) {
    }
    return ok;
}

}  // namespace vaultix
