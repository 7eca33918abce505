#include "core/repair/record_repair.h"

#include "core/check/record_scanner.h"
#include "core/check/scan_host.h"
#include "core/check/scan_rows.h"
#include "core/platform/database_lock.h"
#include "core/platform/file_facts.h"
#include "core/platform/file_system.h"
#include "core/platform/user_interface.h"
#include "core/records/record_files.h"

#include <exception>
#include <filesystem>
#include <string>

namespace vaultix {

namespace {

// The entry as the index file holds it now, not as the scan saw it.
std::uint16_t readIndexEntry(FileSystem& fs, const RecordScanner& scanner, int rin)
{
    return decodeIndexEntry(fs.readAt(scanner.paths().index, indexEntryOffset(rin), IndexEntrySize).data());
}

void writeIndexEntry(FileSystem& fs, RecordScanner& scanner, int rin, std::uint16_t entry)
{
    fs.writeAt(scanner.paths().index, indexEntryOffset(rin), encodeIndexEntry(entry));
    scanner.setIndexEntry(rin, entry);
}

std::filesystem::path databaseFolderOf(const RecordScanner& scanner)
{
    return scanner.paths().index.parent_path();
}

bool reportFailure(ScanHost& host, const char* prefix, const std::exception& error)
{
    host.ui().message(MessageKind::Error, prefix + std::string(error.what()), Buttons::Ok, HelpContext::ReadWriteFailure);
    return false;
}

// Whether the spare copy that a row names is still where the scan found it,
// as the scan saw it: its header names the row's RIN and length, it lies
// wholly within the data file, its deleted mark is as listed, and no index
// entry leads to it. A row from before a reorganisation (or any other
// rewrite) fails this, and nothing is written on its word.
bool spareCopyUnchanged(FileSystem& fs, const RecordScanner& scanner, const RecordRow& row)
{
    const std::filesystem::path& dataPath = scanner.paths().data;
    const std::int64_t blockSize = scanner.blockSizeBytes();
    const auto size = fileSize(dataPath);
    if (!size)
        return false;
    const auto dataSize = static_cast<std::int64_t>(*size);
    if (row.key < 0 || row.key % blockSize != 0 || row.size < RecordHeaderSize ||
        row.key + row.size > dataSize)
        return false;
    const RecordHeader header = RecordHeader::decode(fs.readAt(dataPath, row.key, RecordHeaderSize).data());
    const std::int64_t length = header.recordLength();
    if (header.ownRin != row.rin || length != row.size || header.blocks * blockSize < length ||
        header.deleted != (row.remark == "marked deleted"))
        return false;
    const Bytes index = fs.readFile(scanner.paths().index, MaxIndexFileBytes);
    for (std::size_t at = 0; at + IndexEntrySize <= index.size(); at += IndexEntrySize)
        if (decodeIndexEntry(index.data() + at) * blockSize == row.key)
            return false;
    return true;
}

bool reportChangedCopy(ScanHost& host, const RecordRow& row)
{
    host.ui().message(MessageKind::Error,
                      "The spare record at " + hexPosition(row.key) +
                          " is not as the scan found it: the files have changed since.\nRe-scan, then try again.",
                      Buttons::Ok, HelpContext::ReadWriteFailure);
    return false;
}

}  // namespace

RepairOutcome eraseRecord(RecordScanner& scanner, ScanHost& host, const RecordRow& row,
                          const std::function<void(const RecordDisplay&)>& show)
{
    const int rin = row.rin;
    const bool missing = row.key == -1;
    FileSystem& fs = host.fileSystem();
    const std::uint16_t entry = readIndexEntry(fs, scanner, rin);
    if (entry == NoBlock) {
        host.ui().message(MessageKind::Error, "Record already erased", Buttons::Ok, HelpContext::ReadWriteFailure);
        return RepairOutcome::AlreadyErased;
    }

    // The record is found again from the index, so that the user sees what
    // is erased now, whatever the scan saw.
    if (!missing && show) {
        scanner.reloadData();
        const std::int64_t position = std::int64_t{entry} * scanner.blockSizeBytes();
        RecordRow current{static_cast<int>(position), rin, "", "", position, 0};
        if (position + RecordHeaderSize <= scanner.dataSize())
            show(scanner.selectRow(current));
    }

    const Answer answer = host.ui().message(MessageKind::Confirmation,
                                            "Erase record RIN " + std::to_string(rin) +
                                                "?\n(Note: Re-scan to update record-counts)",
                                            Buttons::OkCancel, HelpContext::EraseConfirmation);
    if (answer != Answer::Ok)
        return RepairOutcome::Cancelled;

    // A write that fails changes nothing: the row stays, and the database
    // is not marked changed.
    try {
        const DatabaseLock lock(databaseFolderOf(scanner));
        writeIndexEntry(fs, scanner, rin, NoBlock);
    } catch (const std::exception& error) {
        reportFailure(host, "Error in Erase Index entry: ", error);
        return RepairOutcome::Failed;
    }
    scanner.removeRow(row);
    host.setRecordsChanged();
    return RepairOutcome::Done;
}

RepairOutcome useSpareRecord(RecordScanner& scanner, ScanHost& host, const RecordRow& row)
{
    if (row.key < 0)
        return RepairOutcome::Cancelled;
    const int rin = row.rin;
    UserInterface& ui = host.ui();
    FileSystem& fs = host.fileSystem();
    if (!spareCopyUnchanged(fs, scanner, row)) {
        reportChangedCopy(host, row);
        return RepairOutcome::Failed;
    }
    if (ui.message(MessageKind::Confirmation,
                   "Use spare record, Rin " + std::to_string(rin) + "?\n(Note: Re-scan to update display)",
                   Buttons::OkCancel, HelpContext::None) != Answer::Ok)
        return RepairOutcome::Cancelled;
    if (readIndexEntry(fs, scanner, rin) != NoBlock &&
        ui.message(MessageKind::Confirmation, "Replace existing record, Rin " + std::to_string(rin) + "?",
                   Buttons::YesNo, HelpContext::None) != Answer::Yes)
        return RepairOutcome::Cancelled;
    // Looked at again after the questions, under the lock: another program
    // may have written meanwhile.
    try {
        const DatabaseLock lock(databaseFolderOf(scanner));
        if (!spareCopyUnchanged(fs, scanner, row)) {
            reportChangedCopy(host, row);
            return RepairOutcome::Failed;
        }
        // The deleted mark goes first: should the index write then fail, the
        // old record is still the RIN's and the copy merely unmarked.
        try {
            const std::int64_t markAt = std::int64_t{row.key} + RecordHeader::DeletedMarkByteOffset;
            Bytes byte = fs.readAt(scanner.paths().data, markAt, 1);
            byte[0] = RecordHeader::withoutDeletedMark(byte[0]);
            fs.writeAt(scanner.paths().data, markAt, byte);
        } catch (const std::exception& error) {
            reportFailure(host, "Error in clear data deleted-flag entry: ", error);
            return RepairOutcome::Failed;
        }
        try {
            writeIndexEntry(fs, scanner, rin, static_cast<std::uint16_t>(row.key / scanner.blockSizeBytes()));
        } catch (const std::exception& error) {
            reportFailure(host, "Error in Update Index entry: ", error);
            host.setRecordsChanged();  // the copy's mark is gone
            return RepairOutcome::Failed;
        }
    } catch (const DatabaseBusy& busy) {
        reportFailure(host, "", busy);
        return RepairOutcome::Failed;
    }
    scanner.removeRow(row);
    host.setRecordsChanged();
    return RepairOutcome::Done;
}

}  // namespace vaultix
