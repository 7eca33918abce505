#include "check/record_scanner.h"

#include "check/scan_host.h"
#include "definitions/database_definitions.h"
#include "platform/user_interface.h"
#include "records/date_text.h"
#include "records/record_counts.h"
#include "records/size_types.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace vaultix {

namespace {

// Groups nest a few levels deep in any real database; a deeper nest is
// damage, and following it could exhaust the stack.
constexpr int kMaxGroupDepth = 32;
constexpr int kLongTextFlagLength = 4090;
constexpr int kShownTextLength = 29;

template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

std::string countText(int count, const char* word)
{
    return count == 1 ? format("1 %s", word) : format("%d %ss", count, word);
}

}  // namespace

RecordScanner::RecordScanner(ScanHost& host, std::filesystem::path dbFolder, int recordType)
    : host_(host), defs_(host.defs()), blockSize_(blockSizeOf(host.sizeType())),
      expert_(host.expert()), dbFolder_(std::move(dbFolder)), recordType_(recordType),
      name_(defs_.typeName(recordType)), usedRins_(MaxRin + 1, false)
{
}


void RecordScanner::loadFiles()
{
    index_ = IndexFile::load(paths_.index);
    data_ = DataFile::load(paths_.data);
    dataLoaded_ = true;
    filesFresh_ = true;
}

bool RecordScanner::checkRecords(SizeCheck& sizeCheck)
{
    try {
        paths_ = recordFilePaths(dbFolder_, name_);
        loadFiles();
        if (sizeCheck == SizeCheck::Pending) {
            sizeCheck = checkSizeType(index_, data_, host_.sizeType(), host_.ui()).result;
            if (sizeCheck == SizeCheck::WrongSizeType)
                return false;
        }
        scanRecords();
        reScanEnabled_ = sizeCheck != SizeCheck::WrongSizeType;
        return true;
    } catch (const std::exception& error) {
        host_.ui().message(MessageKind::Error,
                           "CheckRecords error : " + std::string(error.what()) + " in " + name_ +
                               " record-type",
                           Buttons::Ok, help::ScanFailure);
        host_.showSummaryRow({recordType_, 0, 1, 0, {}});
        return false;
    }
}

void RecordScanner::scanRecords()
{
    // Every scan sees the files as they are now, except the first, whose
    // files were just read.
    if (!filesFresh_)
        loadFiles();
    filesFresh_ = false;
    const std::int64_t datSize = data_.size();
    const int entryCount = index_.entryCount();
    const int blockSize = blockSize_;
    const bool expert = expert_;
    const int progressMaximum = entryCount / 100;
    host_.scanProgress(recordType_, 0, progressMaximum);

    currentRin_ = 0;
    endBlock_ = 0;
    totals_ = {};
    rows_.clear();
    if (showAll_)
        rows_.reserve(static_cast<std::size_t>(entryCount) + 8);
    fieldRows_.clear();
    spaceMap_.clear();
    clashes_.clear();
    extentLog_.clear();
    spareFound_.clear();
    host_.recordCounts().resetCounts(recordType_);
    if (expert)
        extentLog_.emplace_back(0, 'e');

    for (int k = 0; k < entryCount; ++k) {
        const std::uint16_t entry = index_.entry(k);
        ++currentRin_;
        if (currentRin_ % 100 == 0)
            host_.scanProgress(recordType_, currentRin_ / 100, progressMaximum);
        if (entry != NoBlock) {
            if (currentRin_ >= static_cast<int>(usedRins_.size()))
                usedRins_.resize(static_cast<std::size_t>(currentRin_) + 1, false);
            usedRins_[static_cast<std::size_t>(currentRin_)] = true;
            totals_.lastRin = currentRin_;
            ++totals_.records;
            const std::int64_t position = std::int64_t{entry} * blockSize;
            if (position + RecordHeaderSize > datSize) {
                ++totals_.errors;
                addRecordRow(rowkey::Missing, "missing", "beyond EOF", position, -1);
            } else {
                const RecordCheck check = checkRecord(position, false);
                totals_.errors += check.errors ? 1 : 0;
                totals_.warnings += check.warnings ? 1 : 0;
            }
        }
    }
    // One end-of-file mark stands for the one each index entry adds.
    if (expert && entryCount > 0)
        extentLog_.emplace_back(datSize, 's');

    if (expert)
        checkGaps();
    checkSpaceFile(totals_.warnings);
    if (MaxRin - totals_.lastRin < 10) {
        ++totals_.warnings;
        addRecordRow(rowkey::RinLimit, format("%d left", MaxRin - totals_.lastRin), "", -1, 0);
    }
    // The list is kept in caption order, as the record list shows it.
    sortByCaption(rows_);
    host_.scanProgress(recordType_, progressMaximum, progressMaximum);

    // The data file is held only while it is needed: a database of eight
    // full record types would otherwise keep 75 MB in memory.
    data_ = DataFile();
    dataLoaded_ = false;

    host_.showSummaryRow({recordType_, totals_.records, totals_.errors, totals_.warnings, usageRemark()});
}

RecordScanner::RecordCheck RecordScanner::checkRecord(std::int64_t position, bool display)
{
    const int blockSize = blockSize_;
    int recErrors = 0;
    int recWarnings = 0;
    bool headerOk = true;
    readFailed_ = false;

    const auto own = static_cast<int>(readValue(position, 2));
    if (own != currentRin_) {
        ++recErrors;
        headerOk = false;
        if (display)
            addFieldRow("<error>", "", position, -1, "", format("own RIN %d", own));
    }
    auto blocks = static_cast<std::int64_t>(readValue(position + 2, 2));
    if (blocks > 0x7FFF) {
        ++recErrors;
        if (display)
            addFieldRow("<error>", "", position, -1, "", "marked deleted");
        blocks &= 0x7FFF;
    }
    const std::int64_t recordLength = readValue(position + 4, 2) + RecordHeaderSize;
    if (blocks * blockSize < recordLength) {
        ++recErrors;
        headerOk = false;
        if (display)
            addFieldRow("<error>", "", position, recordLength, "",
                        format("space %lld too small", static_cast<long long>(blocks * blockSize)));
    }
    endBlock_ = std::max(endBlock_, position / blockSize + blocks);

    if (!display) {
        host_.recordCounts().countRecord(recordType_, static_cast<int>(recordLength));
        if (const int clashCount = spaceMap_.mark(position / blockSize, blocks); clashCount > 0) {
            ++recWarnings;
            clashes_.addClash(currentRin_, position, clashCount);
        }
    } else if (const auto warn = clashes_.findClash(currentRin_)) {
        addFieldRow("<warning>", "", warn->position, 0, "", format("%d chunks clash", warn->count));
    }

    std::int64_t pos = position + RecordHeaderSize;
    const bool expert = expert_;
    if (expert && !display)
        extentLog_.emplace_back(pos, 's');

    bool fieldsOk = true;
    while (fieldsOk && pos < position + recordLength)
        fieldsOk = checkFields(recordType_, 0, display, pos);

    if (expert && !display && fieldsOk)
        extentLog_.emplace_back(blockSize * ((pos - 1) / blockSize + 1), 'e');

    if (fieldsOk && pos != position + recordLength) {
        ++recWarnings;
        if (display)
            addFieldRow("<warning>", "", pos, -1, "",
                        format("record length %lld <> %lld", static_cast<long long>(pos - position),
                               static_cast<long long>(recordLength)));
    }
    if (!fieldsOk)
        ++recErrors;

    if (!display) {
        const int key = static_cast<int>(position);
        if (recErrors == 0 && recWarnings == 0) {
            if (showAll_)
                addRecordRow(key, "OK", "", position, recordLength);
        } else if (!headerOk) {
            addRecordRow(key, "Corrupt", "Header Errors", position, recordLength);
        } else if (!fieldsOk) {
            addRecordRow(key, "Corrupt", "Field Errors", position, recordLength);
        } else if (recErrors > 0) {
            addRecordRow(key, countText(recErrors, "error"), "", position, recordLength);
        } else {
            addRecordRow(key, countText(recWarnings, "warning"), "", position, recordLength);
        }
    }
    return {recErrors > 0, recWarnings > 0};
}

bool RecordScanner::checkFields(int type, int level, bool display, std::int64_t& pos, int depth)
{
    const DatabaseDefinitions& defs = defs_;
    std::int64_t itemStart = pos;
    auto code = static_cast<int>(readValue(pos, 1));
    ++pos;
    int count = 1;
    if (code & 0x80) {
        count = static_cast<int>(readValue(pos, 1));
        ++pos;
        code &= 0x7F;
    }
    if (readFailed_)
        return false;
    if (!defs.isEntry(type, code)) {
        if (display)
            addFieldRow("<error>", "", pos, -1, "", format("unknown field, code %d", code));
        return false;
    }

    const int fieldType = defs.entryType(type, code);
    bool ok = true;
    while (ok && count > 0) {
        --count;
        std::int64_t width = 0;
        if (isRecordType(fieldType)) {
            width = 2;
        } else if (isGroupType(fieldType)) {
            width = readValue(pos, 2);
            pos += 2;
        } else if (isChoiceType(fieldType)) {
            width = 1;
        } else if (fieldType == typecode::Date) {
            width = 4;
        } else if (fieldType == typecode::Text) {
            width = readValue(pos, 1);
            pos += 1;
        } else if (fieldType == typecode::LongText) {
            width = readValue(pos, 2);
            pos += 2;
        }
        // A value that the data file does not hold ends the record's walk.
        if (!readFailed_ && !data_.contains(pos, width))
            reportReadFailure(pos, width);
        if (readFailed_)
            return false;

        if (display)
            showField(type, code, level, pos, itemStart, width, fieldType);

        if (!isGroupType(fieldType)) {
            pos += width;
        } else {
            std::int64_t sub = pos;
            pos += width;
            if (depth + 1 >= kMaxGroupDepth) {
                if (display)
                    addFieldRow("<error>", "", sub, -1, "", "groups nested too deeply");
                return false;
            }
            while (ok && sub < pos)
                ok = checkFields(fieldType, 1, display, sub, depth + 1);
            if (readFailed_)
                return false;
            if (ok && sub != pos) {
                ok = false;
                if (display)
                    addFieldRow("<error>", "", pos, -1, "",
                                format("group length %lld <> %lld",
                                       static_cast<long long>(sub - (pos - width)),
                                       static_cast<long long>(width)));
            }
        }
        itemStart = pos;
    }
    return display ? true : ok;
}

void RecordScanner::showField(int type, int code, int level, std::int64_t pos, std::int64_t itemStart,
                              std::int64_t width, int fieldType)
{
    const DatabaseDefinitions& defs = defs_;
    std::string name = defs.entryName(type, code);
    if (level > 0)
        name = "  " + name;
    const std::string flag =
        width == 0 || (fieldType == typecode::LongText && width > kLongTextFlagLength) ? "!" : "";

    std::string text;
    if (isRecordType(fieldType)) {
        text = std::to_string(readValue(pos, 2));
    } else if (isChoiceType(fieldType)) {
        text = defs.entryName(fieldType, static_cast<int>(readValue(pos, 1)));
    } else if (fieldType == typecode::Date) {
        text = dateText(readValue(pos, 4));
    } else if (fieldType == typecode::Text || fieldType == typecode::LongText) {
        if (width > kShownTextLength)
            text = readText(pos, 27) + "...";
        else if (width > 0)
            text = readText(pos, width);
    }
    addFieldRow(std::move(name), defs.typeName(fieldType), itemStart, width, flag, std::move(text));
}


void RecordScanner::reportReadFailure(std::int64_t position, std::int64_t width)
{
    if (!readFailed_ && !quietReads_)
        host_.ui().message(MessageKind::Information,
                           format("Cannot read posn %lld width %lld", static_cast<long long>(position),
                                  static_cast<long long>(width)),
                           Buttons::Ok, help::ReadWriteFailure);
    readFailed_ = true;
}

void RecordScanner::ensureData()
{
    if (!dataLoaded_) {
        data_ = DataFile::load(paths_.data);
        dataLoaded_ = true;
    }
}

std::string RecordScanner::readText(std::int64_t position, std::int64_t length) const
{
    // Never outside the file; a zero byte ends the text.
    std::string text;
    for (std::int64_t i = 0; i < length && data_.contains(position + i, 1); ++i) {
        const auto byte = static_cast<char>(data_.bytes()[static_cast<std::size_t>(position + i)]);
        if (byte == '\0')
            break;
        text += byte;
    }
    return text;
}

void RecordScanner::checkSpaceFile(int& warnings)
{
    SpaceFile space;
    try {
        space = SpaceFile::load(paths_.space);
    } catch (const std::exception&) {
        host_.setSpaceFileMissing();
        ++warnings;
        addRecordRow(rowkey::Space, "no file", "", 0, 0);
        return;
    }
    const auto& entries = space.entries();
    // A file too short for its first entry reads as an end block of 0.
    const std::int64_t end = entries.empty() ? 0 : entries[0].first;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const auto [start, length] = entries[i];
        if (start == NoBlock)
            continue;
        if (const int clashCount = spaceMap_.mark(start, length); clashCount > 0) {
            ++warnings;
            addRecordRow(rowkey::Space, "corrupt", "overlap", start, clashCount);
        }
        endBlock_ = std::max<std::int64_t>(endBlock_, start + length);
    }
    if (end != endBlock_) {
        ++warnings;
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
    for (std::int64_t p = start; p < limit;) {
        readFailed_ = false;
        const auto rin = static_cast<int>(readValue(p, 2));
        auto blocks = static_cast<std::int64_t>(readValue(p + 2, 2));
        const bool marked = blocks > 0x7FFF;
        blocks &= 0x7FFF;
        const std::int64_t recordLength = readValue(p + 4, 2) + RecordHeaderSize;
        const std::int64_t recEnd = p + recordLength;

        bool plausible = !readFailed_ && rin >= 1 && rin <= MaxRin && recordLength >= 7 && recEnd < limit &&
                         blocks * blockSize >= recordLength && blocks - recordLength / blockSize < 2000;
        std::int64_t q = p + RecordHeaderSize;
        while (plausible && q < recEnd && q < limit)
            plausible = checkFields(recordType_, 0, false, q);
        if (!plausible || q != recEnd) {
            p += blockSize;
            continue;
        }

        // A stretch can be searched again as part of a longer one; a copy
        // is listed once.
        if (std::find(spareFound_.begin(), spareFound_.end(), p) == spareFound_.end()) {
            spareFound_.push_back(p);
            currentRin_ = rin;
            const bool used = rin < static_cast<int>(usedRins_.size()) && usedRins_[static_cast<std::size_t>(rin)];
            addRecordRow(static_cast<int>(p), used ? "spare" : "deleted", marked ? "marked deleted" : "", p,
                         recordLength);
        }
        p += blockSize * ((recordLength - 1) / blockSize + 1);
    }
    quietReads_ = false;
    readFailed_ = false;
}

std::string RecordScanner::usageRemark() const
{
    const int used = percent(endBlock_, MaxBlocks);
    const int needed = percent(host_.recordCounts().blockCount(recordType_, host_.sizeType()), MaxBlocks);
    return used == needed ? format("%d%%", used) : format("%d%%/%d%%", used, needed);
}

void RecordScanner::addRecordRow(int key, std::string status, std::string remark, std::int64_t start,
                                 std::int64_t size)
{
    rows_.push_back({key, currentRin_, std::move(status), std::move(remark), start, size});
}

void RecordScanner::addFieldRow(std::string name, std::string type, std::int64_t start,
                                std::int64_t length, std::string flag, std::string text)
{
    fieldRows_.push_back({std::move(name), std::move(type), start, length, std::move(flag), std::move(text)});
}

RecordDisplay RecordScanner::selectRow(const RecordRow& row)
{
    RecordDisplay display;
    currentRin_ = row.key >= rowkey::Missing ? row.rin : 0;
    if (row.key >= 0) {
        display.useMode = row.status == "spare";
        display.eraseEnabled = row.status != "deleted";
    } else if (row.key == rowkey::Missing && currentRin_ > 0) {
        display.eraseEnabled = true;
    }

    fieldRows_.clear();
    if (row.key == rowkey::Missing) {
        display.title = format("RIN %d missing", currentRin_);
    } else if (row.key >= 0) {
        display.title = format("Text for RIN %d", currentRin_);
        ensureData();
        checkRecord(row.key, true);
    }
    display.fields = std::move(fieldRows_);
    fieldRows_.clear();
    display.showFields = row.key >= rowkey::Missing;
    return display;
}

void RecordScanner::removeRow(const RecordRow& row)
{
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const RecordRow& r) {
        return r.key == row.key && r.rin == row.rin && r.status == row.status;
    });
    if (found != rows_.end())
        rows_.erase(found);
}

void RecordScanner::reloadData()
{
    dataLoaded_ = false;
    ensureData();
}

void RecordScanner::setIndexEntry(int rin, std::uint16_t entry)
{
    index_.setEntry(rin - 1, entry);
}

RecordDisplay RecordScanner::displayRin(int rin)
{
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
