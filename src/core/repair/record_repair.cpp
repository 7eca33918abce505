#include "repair/record_repair.h"

#include "check/record_scanner.h"
#include "check/scan_host.h"
#include "platform/database_lock.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"
#include "records/record_files.h"

#include <exception>
#include <string>

namespace vaultix {

namespace {

std::int64_t indexOffset(int rin)
{
    return 2 * std::int64_t{rin - 1};
}

// The entry as the index file holds it now, not as the scan saw it.
std::uint16_t readIndexEntry(FileSystem& fs, const RecordScanner& scanner, int rin)
{
    return static_cast<std::uint16_t>(readLittleEndian(fs.readAt(scanner.paths().index, indexOffset(rin), 2).data(), 2));
}

void writeIndexEntry(FileSystem& fs, RecordScanner& scanner, int rin, std::uint16_t entry)
{
    fs.writeAt(scanner.paths().index, indexOffset(rin),
               Bytes{static_cast<std::uint8_t>(entry & 0xFF), static_cast<std::uint8_t>(entry >> 8)});
    scanner.setIndexEntry(rin, entry);
}

std::filesystem::path databaseFolderOf(const RecordScanner& scanner)
{
    return scanner.paths().index.parent_path();
}

bool reportFailure(ScanHost& host, const char* prefix, const std::exception& error)
{
    host.ui().message(MessageKind::Error, prefix + std::string(error.what()), Buttons::Ok, help::ReadWriteFailure);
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
        host.ui().message(MessageKind::Error, "Record already erased", Buttons::Ok, help::ReadWriteFailure);
        return RepairOutcome::AlreadyErased;
    }

    // The record is found again from the index, so that the user sees what
    // is erased now, whatever the scan saw.
    if (!missing && show) {
        scanner.reloadData();
        const std::int64_t posn = std::int64_t{entry} * scanner.blockSizeBytes();
        RecordRow current{static_cast<int>(posn), rin, "", "", posn, 0};
        if (posn + RecordHeaderSize <= scanner.dataSize())
            show(scanner.selectRow(current));
    }

    const Answer answer = host.ui().message(MessageKind::Confirmation,
                                            "Erase record RIN " + std::to_string(rin) +
                                                "?\n(Note: Re-scan to update record-counts)",
                                            Buttons::OkCancel, help::EraseConfirmation);
    if (answer != Answer::Ok)
        return RepairOutcome::Cancelled;

    scanner.removeRow(row);
    bool written = true;
    try {
        const DatabaseLock lock(databaseFolderOf(scanner));
        writeIndexEntry(fs, scanner, rin, NoBlock);
    } catch (const std::exception& error) {
        written = reportFailure(host, "Error in Erase Index entry: ", error);
    }
    host.setRecordsChanged();
    return written ? RepairOutcome::Done : RepairOutcome::Failed;
}

RepairOutcome useSpareRecord(RecordScanner& scanner, ScanHost& host, const RecordRow& row)
{
    if (row.key < 0)
        return RepairOutcome::Cancelled;
    const int rin = row.rin;
    UserInterface& ui = host.ui();
    if (ui.message(MessageKind::Confirmation,
                   "Use spare record, Rin " + std::to_string(rin) + "?\n(Note: Re-scan to update display)",
                   Buttons::OkCancel, help::None) != Answer::Ok)
        return RepairOutcome::Cancelled;
    FileSystem& fs = host.fileSystem();
    if (readIndexEntry(fs, scanner, rin) != NoBlock &&
        ui.message(MessageKind::Confirmation, "Replace existing record, Rin " + std::to_string(rin) + "?",
                   Buttons::YesNo, help::None) != Answer::Yes)
        return RepairOutcome::Cancelled;

    scanner.removeRow(row);
    bool written = true;
    // The copy's deleted mark is cleared before the index leads to it: an
    // interruption between the two leaves an unused copy, never an index
    // entry that leads to a record marked deleted.
    try {
        const DatabaseLock lock(databaseFolderOf(scanner));
        const std::int64_t markAt = std::int64_t{row.key} + 3;
        Bytes byte = fs.readAt(scanner.paths().data, markAt, 1);
        byte[0] = static_cast<std::uint8_t>(byte[0] & 0x7F);
        fs.writeAt(scanner.paths().data, markAt, byte);
        try {
            writeIndexEntry(fs, scanner, rin, static_cast<std::uint16_t>(row.key / scanner.blockSizeBytes()));
        } catch (const std::exception& error) {
            written = reportFailure(host, "Error in Update Index entry: ", error);
        }
    } catch (const std::exception& error) {
        written = reportFailure(host, "Error in clear data deleted-flag entry: ", error);
    }
    host.setRecordsChanged();
    return written ? RepairOutcome::Done : RepairOutcome::Failed;
}

}  // namespace vaultix
