// The walk over one record: its header, then its fields, groups within
// groups. The scan and the record display walk alike; what each does with a
// finding is its own, given by the findings class the walk is built for.

#include "core/check/record_scanner.h"

#include "core/check/scan_host.h"
#include "core/check/scan_text.h"
#include "core/definitions/database_definitions.h"
#include "core/records/date_text.h"
#include "core/records/field_items.h"
#include "core/records/record_counts.h"

#include <algorithm>
#include <array>

namespace vaultix {

using scantext::countText;
using scantext::format;

namespace {

// Groups nest a few levels deep in any real database; a deeper nest is
// damage, and following it could exhaust the stack.
constexpr int kMaxGroupDepth = 32;
// A longtext longer than this is flagged in the field list.
constexpr int kLongTextFlagLength = 4090;
// A text longer than kShownTextLength is shown as its first
// kShortenedTextLength characters and "...".
constexpr int kShownTextLength = 29;
constexpr int kShortenedTextLength = 27;

}  // namespace

// The scan's findings: counted into the record-type's totals, its blocks
// claimed in the space map, and the record listed when it has findings (or
// when all records are shown). Nothing of a field is listed.
class RecordScanner::ScanFindings {
public:
    static constexpr bool StopsAtDamagedGroup = true;

    explicit ScanFindings(RecordScanner& scanner) : scanner_(scanner) {}

    void wrongOwnRin(std::int64_t, int) {}
    void markedDeleted(std::int64_t) {}
    void spaceTooSmall(std::int64_t, std::int64_t, std::int64_t) {}
    void unknownField(std::int64_t, int) {}
    void groupsTooDeep(std::int64_t) {}
    void groupLengthWrong(std::int64_t, std::int64_t, std::int64_t) {}
    void recordLengthWrong(std::int64_t, std::int64_t, std::int64_t) {}
    void field(int, int, int, std::int64_t, std::int64_t, std::int64_t, int) {}

    // Counts the record and claims its blocks; true when another record
    // had claimed some of them first.
    bool claimBlocks(std::int64_t position, std::int64_t blocks, std::int64_t recordLength)
    {
        RecordScanner& s = scanner_;
        s.host_->recordCounts().countRecord(s.recordType_, static_cast<int>(recordLength));
        const int clashCount = s.spaceMap_.mark(position / s.blockSize_, blocks);
        if (clashCount > 0)
            s.clashes_.addClash(s.currentRin_, position, clashCount);
        return clashCount > 0;
    }

    // The stretch of the data file that the fields take, for the search
    // for spare copies (which Advanced makes).
    void fieldsBegin(std::int64_t position)
    {
        if (scanner_.advanced_)
            scanner_.extentLog_.emplace_back(position, 's');
    }
    void fieldsEnd(std::int64_t position)
    {
        if (scanner_.advanced_)
            scanner_.extentLog_.emplace_back(position, 'e');
    }

    void recordChecked(std::int64_t position, std::int64_t recordLength, const RecordFindings& found)
    {
        RecordScanner& s = scanner_;
        const int key = static_cast<int>(position);
        if (found.errors == 0 && found.warnings == 0) {
            // The row of every sound record when all are shown.
            if (s.showAll_)
                s.rows_.addSound(key, s.currentRin_, recordLength);
        } else if (!found.headerOk) {
            s.addRecordRow(key, "Corrupt", "Header Errors", position, recordLength);
        } else if (!found.fieldsOk) {
            s.addRecordRow(key, "Corrupt", "Field Errors", position, recordLength);
        } else if (found.errors > 0) {
            s.addRecordRow(key, countText(found.errors, "error"), "", position, recordLength);
        } else {
            s.addRecordRow(key, countText(found.warnings, "warning"), "", position, recordLength);
        }
    }

private:
    RecordScanner& scanner_;
};

// The record display's findings: every field and every finding becomes a
// row of the field list. A group that does not add up ends its own listing,
// not the record's, so that the rest of the record is still shown.
class RecordScanner::FieldListing {
public:
    static constexpr bool StopsAtDamagedGroup = false;

    explicit FieldListing(RecordScanner& scanner) : scanner_(scanner) {}

    void wrongOwnRin(std::int64_t position, int ownRin) { error(position, -1, format("own RIN %d", ownRin)); }
    void markedDeleted(std::int64_t position) { error(position, -1, "marked deleted"); }
    void spaceTooSmall(std::int64_t position, std::int64_t recordLength, std::int64_t space)
    {
        error(position, recordLength, format("space %lld too small", static_cast<long long>(space)));
    }
    void unknownField(std::int64_t position, int code) { error(position, -1, format("unknown field, code %d", code)); }
    void groupsTooDeep(std::int64_t position) { error(position, -1, "groups nested too deeply"); }
    void groupLengthWrong(std::int64_t position, std::int64_t walked, std::int64_t width)
    {
        error(position, -1,
              format("group length %lld <> %lld", static_cast<long long>(walked), static_cast<long long>(width)));
    }
    void recordLengthWrong(std::int64_t position, std::int64_t walked, std::int64_t recordLength)
    {
        scanner_.addFieldRow(fieldrow::Warning, "", position, -1, "",
                             format("record length %lld <> %lld", static_cast<long long>(walked),
                                    static_cast<long long>(recordLength)));
    }
    void field(int type, int code, int level, std::int64_t pos, std::int64_t itemStart, std::int64_t width,
               int fieldType)
    {
        scanner_.showField(type, code, level, pos, itemStart, width, fieldType);
    }

    // The clash the last scan registered for the record, shown again.
    bool claimBlocks(std::int64_t, std::int64_t, std::int64_t)
    {
        if (const auto clash = scanner_.clashes_.findClash(scanner_.currentRin_))
            scanner_.addFieldRow(fieldrow::Warning, "", clash->position, 0, "", format("%d chunks clash", clash->count));
        return false;
    }
    void fieldsBegin(std::int64_t) {}
    void fieldsEnd(std::int64_t) {}
    void recordChecked(std::int64_t, std::int64_t, const RecordFindings&) {}

private:
    void error(std::int64_t position, std::int64_t length, std::string text)
    {
        scanner_.addFieldRow(fieldrow::Error, "", position, length, "", std::move(text));
    }

    RecordScanner& scanner_;
};

RecordHeader RecordScanner::readHeader(std::int64_t position)
{
    if (const std::uint8_t* bytes = data_.at(position, RecordHeaderSize)) [[likely]]
        return RecordHeader::decode(bytes);
    // Cut off by the end of the file: the fields it holds, 0 for the rest,
    // and the first that is missing reported.
    std::array<std::uint8_t, RecordHeaderSize> bytes{};
    for (int at = 0; at < RecordHeaderSize; at += RecordHeader::FieldSize) {
        if (const std::uint8_t* field = data_.at(position + at, RecordHeader::FieldSize))
            std::copy_n(field, RecordHeader::FieldSize, bytes.begin() + at);
        else
            reportReadFailure(position + at, RecordHeader::FieldSize);
    }
    return RecordHeader::decode(bytes.data());
}

template <class Findings>
RecordScanner::RecordFindings RecordScanner::checkHeader(std::int64_t position, const RecordHeader& header,
                                                         Findings& findings)
{
    RecordFindings found;
    if (header.ownRin != currentRin_) {
        ++found.errors;
        found.headerOk = false;
        findings.wrongOwnRin(position, header.ownRin);
    }
    if (header.deleted) {
        ++found.errors;
        findings.markedDeleted(position);
    }
    const std::int64_t space = std::int64_t{header.blocks} * blockSize_;
    if (space < header.recordLength()) {
        ++found.errors;
        found.headerOk = false;
        findings.spaceTooSmall(position, header.recordLength(), space);
    }
    return found;
}

template <class Findings>
RecordScanner::RecordCheck RecordScanner::checkRecord(std::int64_t position, Findings& findings)
{
    readFailed_ = false;
    const RecordHeader header = readHeader(position);
    const std::int64_t recordLength = header.recordLength();
    const std::int64_t recordEnd = position + recordLength;
    RecordFindings found = checkHeader(position, header, findings);
    endBlock_ = std::max(endBlock_, position / blockSize_ + header.blocks);
    if (findings.claimBlocks(position, header.blocks, recordLength))
        ++found.warnings;

    std::int64_t pos = position + RecordHeaderSize;
    findings.fieldsBegin(pos);
    if (found.fieldsOk)
        found.fieldsOk = checkFields(recordType_, 0, findings, pos, recordEnd);
    if (found.fieldsOk) {
        findings.fieldsEnd(blockSize_ * ((pos - 1) / blockSize_ + 1));
        if (pos != recordEnd) {
            ++found.warnings;
            findings.recordLengthWrong(pos, pos - position, recordLength);
        }
    } else {
        ++found.errors;
    }

    findings.recordChecked(position, recordLength, found);
    return {found.errors > 0, found.warnings > 0};
}

void RecordScanner::buildFieldTable()
{
    fieldTable_.assign(static_cast<std::size_t>(typecode::TableSize) * TableCodes, FieldEntry{});
    for (int type = 0; type < typecode::TableSize; ++type) {
        for (int code = 0; code < TableCodes && defs_.isEntry(type, code); ++code) {
            FieldEntry& entry = fieldTable_[static_cast<std::size_t>(type * TableCodes + code)];
            const int fieldType = defs_.entryType(type, code);
            entry.fieldType = fieldType;
            entry.known = true;
            // Groups, texts and longtexts carry their length in front of the value.
            if (isRecordType(fieldType))
                entry.fixedWidth = 2;
            else if (isChoiceType(fieldType))
                entry.fixedWidth = 1;
            else if (fieldType == typecode::Date)
                entry.fixedWidth = 4;
            else if (isGroupType(fieldType) || fieldType == typecode::LongText)
                entry.lengthWidth = 2;
            else if (fieldType == typecode::Text)
                entry.lengthWidth = 1;
        }
    }
}

const RecordScanner::FieldEntry& RecordScanner::fieldEntry(int type, int code) const
{
    static const FieldEntry unknown;
    if (type < 0 || type >= typecode::TableSize || code < 0 || code >= TableCodes) [[unlikely]]
        return unknown;
    return fieldTable_[static_cast<std::size_t>(type * TableCodes + code)];
}

template <class Findings>
bool RecordScanner::checkFields(int type, int level, Findings& findings, std::int64_t& pos, std::int64_t end,
                                int depth)
{
    // All the items of a record or a group in one call: a call for each
    // item would cost more than most items' own walk.
    while (pos < end) {
        std::int64_t itemStart = pos;
        auto code = static_cast<int>(readValue(pos, 1));
        ++pos;
        int count = 1;
        if (code & RepeatedItemFlag) {
            count = static_cast<int>(readValue(pos, 1));
            ++pos;
            code &= ~RepeatedItemFlag;
        }
        if (readFailed_)
            return false;
        const FieldEntry& entry = fieldEntry(type, code);
        if (!entry.known) {
            findings.unknownField(pos, code);
            return false;
        }

        const int fieldType = entry.fieldType;
        bool ok = true;
        while (ok && count > 0) {
            --count;
            const std::int64_t width = readValueWidth(entry, pos);
            // A value that the data file does not hold ends the record's walk.
            if (!readFailed_ && !data_.contains(pos, width))
                reportReadFailure(pos, width);
            if (readFailed_)
                return false;

            findings.field(type, code, level, pos, itemStart, width, fieldType);

            if (!isGroupType(fieldType)) {
                pos += width;
            } else {
                std::int64_t sub = pos;
                pos += width;
                if (depth + 1 >= kMaxGroupDepth) {
                    findings.groupsTooDeep(sub);
                    return false;
                }
                ok = checkFields(fieldType, 1, findings, sub, pos, depth + 1);
                if (readFailed_)
                    return false;
                if (ok && sub != pos) {
                    ok = false;
                    findings.groupLengthWrong(pos, sub - (pos - width), width);
                }
            }
            itemStart = pos;
        }
        // A damaged group ends the scan's walk of the record; the record
        // display lists the items after it.
        if (Findings::StopsAtDamagedGroup && !ok)
            return false;
    }
    return true;
}

void RecordScanner::showField(int type, int code, int level, std::int64_t pos, std::int64_t itemStart,
                              std::int64_t width, int fieldType)
{
    std::string name = defs_.entryName(type, code);
    if (level > 0)
        name = "  " + name;
    const std::string flag =
        width == 0 || (fieldType == typecode::LongText && width > kLongTextFlagLength) ? "!" : "";

    std::string text;
    if (isRecordType(fieldType)) {
        text = std::to_string(readValue(pos, 2));
    } else if (isChoiceType(fieldType)) {
        text = defs_.entryName(fieldType, static_cast<int>(readValue(pos, 1)));
    } else if (fieldType == typecode::Date) {
        text = dateText(readValue(pos, 4));
    } else if (fieldType == typecode::Text || fieldType == typecode::LongText) {
        if (width > kShownTextLength)
            text = readText(pos, kShortenedTextLength) + "...";
        else if (width > 0)
            text = readText(pos, width);
    }
    addFieldRow(std::move(name), defs_.typeName(fieldType), itemStart, width, flag, std::move(text));
}

RecordScanner::RecordCheck RecordScanner::scanRecord(std::int64_t position)
{
    ScanFindings findings(*this);
    return checkRecord(position, findings);
}

void RecordScanner::listRecord(std::int64_t position)
{
    FieldListing listing(*this);
    checkRecord(position, listing);
}

bool RecordScanner::fieldsAddUp(std::int64_t& pos, std::int64_t end)
{
    ScanFindings findings(*this);
    return checkFields(recordType_, 0, findings, pos, end);
}

}  // namespace vaultix
