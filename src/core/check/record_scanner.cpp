/*
 * Scans the files of one record type, gathers a row for each finding and gives the host the
 * totals. checkRecords loads the files, settles the size type and calls scanRecords, which walks
 * the index, in advanced mode searches the gaps between records for spare copies, and then checks
 * the space file. The order matters, because the later steps use what the walk has gathered in
 * members. The data file is let go at the end of a scan and read again when a row is displayed.
 */
#include "core/check/record_scanner.h"

#include "core/check/scan_host.h"
#include "core/check/scan_text.h"
#include "core/definitions/database_definitions.h"
#include "core/platform/database_lock.h"
#include "core/platform/user_interface.h"
#include "core/records/record_counts.h"
#include "core/records/size_types.h"
#include "core/text/display_text.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace vaultix {

using scantext::format;

namespace {

// A spare copy is at least a header and one byte of fields, and claims
// fewer than this many blocks beyond those its length needs.
constexpr int kShortestSpareCopy = RecordHeaderSize + 1;
constexpr int kMostSurplusBlocks = 2000;

// The memory of the last log of the stretches the records' fields take.
ExtentLog& spareExtentLog()
{
    // One log for each thread, so scanners on different threads never share it. A scan moves it
    // out and hands it back after the gap search, which saves allocating it anew.
    thread_local ExtentLog log;
    return log;
}

// Two marks for each record, and one at each end of the data file.
std::size_t extentLogCapacity(int entryCount)
{
    return 2 * static_cast<std::size_t>(entryCount) + 2;
}

}  // namespace

// usedRins_ is indexed by the RIN itself, counted from 1, hence the one place more than MaxRin.
RecordScanner::RecordScanner(ScanHost& host, std::filesystem::path dbFolder, int recordType)
    : host_(&host), defs_(host.defs()), blockSize_(blockSizeOf(host.sizeType())),
      advanced_(host.advanced()), dbFolder_(std::move(dbFolder)), recordType_(recordType),
      name_(defs_.typeName(recordType)), usedRins_(MaxRin + 1, false)
{
    buildFieldTable();
}

// There is no folder here: once heldFiles_ is set, loading, displaying and the space file check
// use these bytes, and a scan takes no lock.
RecordScanner::RecordScanner(ScanHost& host, int recordType, std::shared_ptr<const RecordFileBytes> files)
    : RecordScanner(host, std::filesystem::path(), recordType)
{
    heldFiles_ = std::move(files);
}

void RecordScanner::loadFiles()
{
    index_ = heldFiles_ ? IndexFile(heldFiles_->index) : IndexFile::load(paths_.index);
    displayThroughWindow();
    // Spares the next scanRecords a second load; that scan clears it again.
    filesFresh_ = true;
}

void RecordScanner::displayThroughWindow()
{
    data_ = heldFiles_ ? DataFile::open(heldFiles_->data) : DataFile::open(paths_.data);
    dataLoaded_ = true;
}

bool RecordScanner::checkRecords(SizeCheck& sizeCheck)
{
    try {
        if (!heldFiles_)
            paths_ = recordFilePaths(dbFolder_, name_);
        loadFiles();
        // The check runs only while the answer is pending, and its result goes back to the caller
        // through the same variable. A wrong size type found here ends the call before any record
        // is scanned.
        if (sizeCheck == SizeCheck::Pending) {
            sizeCheck = checkSizeType(index_, data_, host_->sizeType(), host_->ui()).result;
            if (sizeCheck == SizeCheck::WrongSizeType)
                return false;
        }
        scanRecords();
        // WrongSizeType can reach this line only if the caller passed it in: the records are
        // scanned all the same, but reScanEnabled_ stays false.
        reScanEnabled_ = sizeCheck != SizeCheck::WrongSizeType;
        return true;
    } catch (const std::exception& error) {
        host_->ui().message(MessageKind::Error,
                           "CheckRecords error : " + std::string(error.what()) + " in " + displayText(name_) +
                               " record-type",
                           Buttons::Ok, HelpContext::ScanFailure);
        // The exception ends here; the summary shows 0 records, 1 error and 0 warnings for this
        // type.
        host_->showSummaryRow({recordType_, 0, 1, 0, {}});
        return false;
    }
}

void RecordScanner::scanRecords()
{
    // A job of another program that writes the files is waited for, a
    // moment: its half-changed files are never scanned.
    UserInterface& ui = host_->ui();
    // Held until the function returns, since checkSpaceFile still reads from the folder after the
    // walk.
    std::optional<DatabaseLock> reading;
    if (!heldFiles_)
        reading.emplace(dbFolder_, DatabaseLock::Use::Reading, DatabaseLock::ReaderPatience,
                        [&] { ui.notice(databaseWaitText(dbFolder_)); });
    // Every scan sees the files as they are now, except the first, whose
    // files were just read.
    if (!filesFresh_)
        loadFiles();
    filesFresh_ = false;
    const std::int64_t dataFileSize = data_.size();
    const int entryCount = index_.entryCount();
    const int blockSize = blockSize_;
    const bool advanced = advanced_;
    // One step for each hundred entries: 250 entries give a maximum of 2, reached at RIN 200.
    const int progressMaximum = entryCount / 100;
    host_->scanProgress(recordType_, 0, progressMaximum);

    // The totals and rows of an earlier scan go first, or a second scan would add to them.
    currentRin_ = 0;
    endBlock_ = 0;
    totals_ = {};
    rows_.clear();
    if (showAll_)
        rows_.reserveSound(static_cast<std::size_t>(entryCount));
    fieldRows_.clear();
    spaceMap_.clear();
    clashes_.clear();
    extentLog_.clear();
    spareFound_.clear();
    host_->recordCounts().resetCounts(recordType_);
    if (advanced) {
        // Two marks for each index entry, and the two ends.
        extentLog_ = std::move(spareExtentLog());
        // The log taken over may still hold old marks; only its memory is wanted.
        extentLog_.clear();
        extentLog_.reserve(extentLogCapacity(entryCount));
        // 'e' marks the end of a stretch and 's' the start of one. An end at 0 lets free space
        // before the first record count as a gap.
        extentLog_.emplace_back(0, 'e');
    }

    for (int k = 0; k < entryCount; ++k) {
        const std::uint16_t entry = index_.entry(k);
        // Counted for empty entries too, since a RIN is the entry's place in the index plus one.
        ++currentRin_;
        if (currentRin_ % 100 == 0)
            host_->scanProgress(recordType_, currentRin_ / 100, progressMaximum);
        if (entry != NoBlock) {
            // The index may have more entries than MaxRin allows for, so the list grows when
            // needed.
            if (currentRin_ >= static_cast<int>(usedRins_.size()))
                usedRins_.resize(static_cast<std::size_t>(currentRin_) + 1, false);
            usedRins_[static_cast<std::size_t>(currentRin_)] = true;
            totals_.lastRin = currentRin_;
            ++totals_.records;
            // An entry is a block number: entry 10 with blocks of 1024 bytes means byte 10240. It
            // is widened to 64 bits before the multiplication, which could overflow an int.
            const std::int64_t position = std::int64_t{entry} * blockSize;
            if (position + RecordHeaderSize > dataFileSize) {
                ++totals_.errors;
                addRecordRow(rowkey::Missing, "missing", "beyond EOF", position, -1);
            } else {
                const RecordCheck check = scanRecord(position);
                // However many findings a record has, it adds at most one here to the errors and
                // one to the warnings.
                totals_.errors += check.errors ? 1 : 0;
                totals_.warnings += check.warnings ? 1 : 0;
            }
        }
    }
    // One end-of-file mark stands for the one each index entry adds.
    if (advanced && entryCount > 0)
        extentLog_.emplace_back(dataFileSize, 's');

    if (advanced) {
        // Comes after the whole walk, because findSpareRecords asks usedRins_ whether a copy's RIN
        // is in use.
        checkGaps();
        spareExtentLog() = std::move(extentLog_);
        extentLog_.clear();
    }
    checkSpaceFile(totals_.warnings);
    // lastRin is the highest RIN in use, not the number of records, so unused numbers below it do
    // not count as left.
    if (MaxRin - totals_.lastRin < 10) {
        ++totals_.warnings;
        addRecordRow(rowkey::RinLimit, format("%d left", MaxRin - totals_.lastRin), "", -1, 0);
    }
    host_->scanProgress(recordType_, progressMaximum, progressMaximum);

    // The data file is held only while it is needed: a database of eight
    // full record types would otherwise keep 75 MB in memory.
    data_ = DataFile();
    // Makes ensureData read the file again when a row is displayed.
    dataLoaded_ = false;

    host_->showSummaryRow({recordType_, totals_.records, totals_.errors, totals_.warnings, usageRemark()});
}

void RecordScanner::reportReadFailure(std::int64_t position, std::int64_t width)
{
    // After one message further failures stay silent until readFailed_ is reset; quietReads_
    // silences them altogether.
    if (!readFailed_ && !quietReads_)
        host_->ui().message(MessageKind::Information,
                           format("Cannot read posn %lld width %lld", static_cast<long long>(position),
                                  static_cast<long long>(width)),
                           Buttons::Ok, HelpContext::ReadWriteFailure);
    readFailed_ = true;
}

// Unless the files are held in memory, paths_ must have been set, which checkRecords does.
void RecordScanner::ensureData()
{
    if (!dataLoaded_) {
        // Bytes held in memory are read where they are.
        data_ = heldFiles_ ? DataFile::open(heldFiles_->data) : DataFile::load(paths_.data);
        dataLoaded_ = true;
    }
}

std::string RecordScanner::readText(std::int64_t position, std::int64_t length) const
{
    // Never outside the file; a zero byte ends the text.
    std::string text;
    for (std::int64_t i = 0; i < length; ++i) {
        const std::uint8_t* byte = data_.at(position + i, 1);
        if (!byte || *byte == 0)
            break;
        text += static_cast<char>(*byte);
    }
    return text;
}

std::optional<SpaceFile> RecordScanner::loadSpaceFile() const
{
    if (heldFiles_)
        return heldFiles_->space ? std::optional<SpaceFile>(SpaceFile(*heldFiles_->space)) : std::nullopt;
    try {
        return SpaceFile::load(paths_.space);
    } catch (const std::exception&) {
        // A space file that cannot be read counts as missing, and checkSpaceFile reports both as
        // "no file".
        return std::nullopt;
    }
}

void RecordScanner::checkSpaceFile(int& warnings)
{
    const std::optional<SpaceFile> space = loadSpaceFile();
    if (!space) {
        host_->setSpaceFileMissing();
        ++warnings;
        addRecordRow(rowkey::Space, "no file", "", 0, 0);
        return;
    }
    const auto& entries = space->entries();
    // A file too short for its first entry reads as an end block of 0.
    const std::int64_t end = entries.empty() ? 0 : entries[0].first;
    // The first entry gives only the noted end block, so the stretches start at index 1.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const auto [start, length] = entries[i];
        if (start == NoBlock)
            continue;
        // A count above 0 means that part of this stretch was already marked.
        if (const int clashCount = spaceMap_.mark(start, length); clashCount > 0) {
            ++warnings;
            addRecordRow(rowkey::Space, "corrupt", "overlap", start, clashCount);
        }
        // A stretch of 5 blocks from block 40 puts the end at 45 at least.
        endBlock_ = std::max<std::int64_t>(endBlock_, start + length);
    }
    if (end != endBlock_) {
        ++warnings;
        // The size shown is the noted end less the one found: 100 noted and 104 found give -4.
        addRecordRow(rowkey::Space, "end wrong", "position", endBlock_, end - endBlock_);
    }
    if (const int unmapped = spaceMap_.countUnmarked(end); unmapped > 0) {
        ++warnings;
        addRecordRow(rowkey::Space, format("%lld%% lost", static_cast<long long>(unmapped * 100 / end)),
                     "not mapped", -1, unmapped);
    }
}

void RecordScanner::checkGaps()
{
    // Sorted by position, an end before a start at the same position, each
    // pair once.
    if (!std::is_sorted(extentLog_.begin(), extentLog_.end()))
        std::sort(extentLog_.begin(), extentLog_.end());
    extentLog_.erase(std::unique(extentLog_.begin(), extentLog_.end()), extentLog_.end());

    const int blockSize = blockSize_;
    std::int64_t lastEnd = -1;
    // With blocks of 1024 bytes, an end at 2048 and a start at 6144 leave 4096 bytes to search,
    // while a start at 3072 leaves just one block and is passed over. Two starts in a row are both
    // measured from the same end, so the second search covers the first stretch again.
    for (const auto& [position, letter] : extentLog_) {
        if (letter == 'e')
            lastEnd = position;
        else if (lastEnd >= 0 && position - lastEnd > blockSize)
            findSpareRecords(lastEnd, position - lastEnd);
    }
}

void RecordScanner::findSpareRecords(std::int64_t start, std::int64_t length)
{
    const int blockSize = blockSize_;
    const std::int64_t limit = start + length;
    // Stretches are not records: a read past the end here is no finding.
    quietReads_ = true;
    // Each block of the stretch is tried as the start of a record, until a copy is found and
    // stepped over.
    for (std::int64_t p = start; p < limit;) {
        readFailed_ = false;
        const auto header = RecordHeader::decode(data_, p);
        const std::int64_t recordLength = header ? header->recordLength() : 0;
        const std::int64_t recEnd = p + recordLength;
        const int rin = header ? header->ownRin : 0;
        const std::int64_t blocks = header ? header->blocks : 0;
        // The header test stands first, so the values set for an undecoded one are never judged.
        // The copy must end before the stretch does, and its blocks must hold its length: 2500
        // bytes in 3 blocks of 1024 pass, with a surplus of 3 - 2 = 1.
        bool plausible = header && rin >= 1 && rin <= MaxRin && recordLength >= kShortestSpareCopy &&
                         recEnd < limit && blocks * blockSize >= recordLength &&
                         blocks - recordLength / blockSize < kMostSurplusBlocks;
        std::int64_t q = p + RecordHeaderSize;
        if (plausible)
            plausible = fieldsAddUp(q, recEnd);
        // q starts behind the header and must stand exactly at the record's end once the fields
        // are checked; otherwise the next block is tried.
        if (!plausible || q != recEnd) {
            p += blockSize;
            continue;
        }

        // A stretch can be searched again as part of a longer one; a copy
        // is listed once.
        if (std::find(spareFound_.begin(), spareFound_.end(), p) == spareFound_.end()) {
            spareFound_.push_back(p);
            // addRecordRow takes the RIN from currentRin_, so the copy's own is set first.
            currentRin_ = rin;
            const bool used = rin < static_cast<int>(usedRins_.size()) && usedRins_[static_cast<std::size_t>(rin)];
            addRecordRow(static_cast<int>(p), used ? rowstatus::Spare : rowstatus::Deleted,
                         header->deleted ? "marked deleted" : "", p, recordLength,
                         used ? RowKind::Spare : RowKind::Deleted);
        }
        // Goes on behind the copy, in whole blocks: with blocks of 1024 bytes, a length of 1024
        // skips one and 1025 skips two.
        p += blockSize * ((recordLength - 1) / blockSize + 1);
    }
    quietReads_ = false;
    readFailed_ = false;
}

std::string RecordScanner::usageRemark() const
{
    const int used = percent(endBlock_, MaxBlocks);
    const int needed = percent(host_->recordCounts().blockCount(recordType_, host_->sizeType()), MaxBlocks);
    // Shows the share of blocks up to the last one used and, if it differs, the share the record
    // counts come to: 40 and 35 give "40%/35%", 40 and 40 just "40%".
    return used == needed ? format("%d%%", used) : format("%d%%/%d%%", used, needed);
}

void RecordScanner::addRecordRow(int key, std::string status, std::string remark, std::int64_t start,
                                 std::int64_t size, RowKind kind)
{
    rows_.add({key, currentRin_, std::move(status), std::move(remark), start, size, kind});
}

void RecordScanner::addFieldRow(std::string name, std::string type, std::int64_t start,
                                std::int64_t length, std::string flag, std::string text)
{
    fieldRows_.push_back({std::move(name), std::move(type), start, length, std::move(flag), std::move(text)});
}

// The row's key decides what is shown. From 0 up it is the record's position in the data file, and
// the record is listed; Missing gives a title without fields; a key below Missing belongs to no
// record, so the RIN is 0 and no fields are shown.
RecordDisplay RecordScanner::selectRow(const RecordRow& row)
{
    RecordDisplay display;
    currentRin_ = row.key >= rowkey::Missing ? row.rin : 0;
    display.useMode = row.kind() == RowKind::Spare;
    // On a spare copy the button takes it back into use.
    display.eraseEnabled = row.erasable() || display.useMode;

    fieldRows_.clear();
    if (row.key == rowkey::Missing) {
        display.title = format("RIN %d missing", currentRin_);
    } else if (row.key >= 0) {
        display.title = format("Text for RIN %d", currentRin_);
        ensureData();
        listRecord(row.key);
    }
    display.fields = std::move(fieldRows_);
    // A vector that was moved from has unspecified contents, so it is emptied for the next
    // display.
    fieldRows_.clear();
    display.showFields = row.key >= rowkey::Missing;
    return display;
}

void RecordScanner::removeRow(const RecordRow& row)
{
    rows_.remove(row);
}

void RecordScanner::reloadData()
{
    // Without this ensureData would keep the bytes it has, and a change to the file would not
    // show.
    dataLoaded_ = false;
    ensureData();
}

void RecordScanner::setIndexEntry(int rin, std::uint16_t entry)
{
    // RINs count from 1, index entries from 0.
    index_.setEntry(rin - 1, entry);
}

RecordDisplay RecordScanner::displayRin(int rin)
{
    // This row is in no list; it only tells selectRow what to show. It stays "missing" unless the
    // RIN lies within the index, its entry is set and the header fits in the file, so RIN 0 or one
    // past the last entry shows as missing.
    RecordRow row{rowkey::Missing, rin, "missing", "", -1, -1};
    if (rin >= 1 && rin <= index_.entryCount() && index_.entry(rin - 1) != NoBlock) {
        const std::int64_t position = std::int64_t{index_.entry(rin - 1)} * blockSize_;
        ensureData();
        if (position + RecordHeaderSize <= data_.size())
            row.key = static_cast<int>(position);
    }
    return selectRow(row);
}

}  // namespace vaultix
