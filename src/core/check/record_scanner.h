#pragma once

#include "core/check/record_rows.h"
#include "core/check/scan_rows.h"
#include "core/check/space_map.h"
#include "core/check/chunk_register.h"
#include "core/definitions/database_definitions.h"
#include "core/records/record_files.h"
#include "core/records/size_type_check.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vaultix {

class ScanHost;

// The log of the stretches the records' fields take, for the search for
// spare copies: two marks for each record, megabytes in a full record type.
using ExtentLog = std::vector<std::pair<std::int64_t, char>>;

// What selecting a row of the record list shows.
struct RecordDisplay {
    std::string title;  // of the field list's text column
    std::vector<FieldRow> fields;
    bool showFields = false;
    bool eraseEnabled = false;
    bool useMode = false;  // the button takes a spare copy back into use
};

// Checks one record type's index, data and space files and lists what it
// finds; the record display walks one record the same way and lists its
// fields. It only reads the files.
class RecordScanner {
public:
    RecordScanner(ScanHost& host, std::filesystem::path dbFolder, int recordType);
    // Scans files held in memory instead: no lock is taken to read them,
    // and paths() is empty.
    RecordScanner(ScanHost& host, int recordType, std::shared_ptr<const RecordFileBytes> files);

    // Opens the files and runs the first scan. False when the record type is
    // to be left out: its files could not be scanned (reported, with a
    // summary row of one error), or it has the wrong size-type (reported by
    // the check, no summary row).
    bool checkRecords(SizeCheck& sizeCheck);

    // From now on the scanner tells `host` what it finds, and asks it; a
    // scan run on a host of its own moves to the database's.
    void attachTo(ScanHost& host) { host_ = &host; }

    // A complete scan of the files as they are now.
    void scanRecords();

    // The fields and findings of the record a row names.
    [[nodiscard]] RecordDisplay selectRow(const RecordRow& row);
    // The record that a RIN's index entry leads to, as a selected row shows it.
    [[nodiscard]] RecordDisplay displayRin(int rin);

    // For the repairs: the row acted on leaves the list (the rest stays as
    // scanned), the data file is read again, and the index kept in step.
    void removeRow(const RecordRow& row);
    void reloadData();
    void setIndexEntry(int rin, std::uint16_t entry);
    [[nodiscard]] std::int64_t blockSizeBytes() const { return blockSize_; }
    [[nodiscard]] std::int64_t dataSize() const { return data_.size(); }
    // The data file as the record display reads it: read again when a scan
    // let go of it.
    [[nodiscard]] const DataFile& displayedData()
    {
        ensureData();
        return data_;
    }
    // From now on the record display reads the data file through a window
    // that moves to where it reads, as the scan does, instead of whole:
    // for a few records of a large file. The file stays open meanwhile.
    void displayThroughWindow();

    void setShowAll(bool showAll) { showAll_ = showAll; }
    [[nodiscard]] bool showAll() const { return showAll_; }
    [[nodiscard]] bool reScanEnabled() const { return reScanEnabled_; }

    [[nodiscard]] int recordType() const { return recordType_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const RecordFilePaths& paths() const { return paths_; }
    [[nodiscard]] const RecordRows& recordRows() const { return rows_; }
    [[nodiscard]] const ScanTotals& totals() const { return totals_; }
    [[nodiscard]] const IndexFile& index() const { return index_; }

private:
    struct RecordCheck {
        bool errors = false;
        bool warnings = false;
    };
    // What the walk over one record found.
    struct RecordFindings {
        int errors = 0;
        int warnings = 0;
        bool headerOk = true;
        bool fieldsOk = true;
    };
    class ScanFindings;
    class FieldListing;

    void loadFiles();
    // The walk over one record, for the scan and for the record display.
    RecordCheck scanRecord(std::int64_t position);
    void listRecord(std::int64_t position);
    // Whether the fields from pos to end decode exactly; pos ends where they do.
    bool fieldsAddUp(std::int64_t& pos, std::int64_t end);
    template <class Findings>
    RecordCheck checkRecord(std::int64_t position, Findings& findings);
    template <class Findings>
    RecordFindings checkHeader(std::int64_t position, const RecordHeader& header, Findings& findings);
    // The field items from pos to end, groups walked within, until one does
    // not decode; pos ends after the last one walked.
    template <class Findings>
    bool checkFields(int type, int level, Findings& findings, std::int64_t& pos, std::int64_t end, int depth = 0);
    RecordHeader readHeader(std::int64_t position);
    // The entries of the record and group types as one table, so that the
    // walk looks a field up with one read: the field's type, and how its
    // value's width is found.
    struct FieldEntry {
        int fieldType = 0;
        std::int8_t fixedWidth = 0;  // the value's width, when it has no length in front
        std::int8_t lengthWidth = 0; // the width of the length in front of the value, or 0
        bool known = false;          // the definitions hold the entry
    };
    static constexpr int TableCodes = 128;  // codes without the repeated-item flag
    void buildFieldTable();
    [[nodiscard]] const FieldEntry& fieldEntry(int type, int code) const;
    // The length of a value of the entry's type; a length in front of it is
    // read, and pos moved past it.
    std::int64_t readValueWidth(const FieldEntry& entry, std::int64_t& pos)
    {
        if (entry.lengthWidth == 0)
            return entry.fixedWidth;
        const std::int64_t width = readValue(pos, entry.lengthWidth);
        pos += entry.lengthWidth;
        return width;
    }
    void showField(int type, int code, int level, std::int64_t pos, std::int64_t itemStart,
                   std::int64_t width, int fieldType);
    // A positioned read of the data file; past its end, reported once for
    // the record, and 0.
    std::uint32_t readValue(std::int64_t position, int width)
    {
        if (const std::uint8_t* bytes = data_.at(position, width)) [[likely]]
            return readLittleEndian(bytes, width);
        reportReadFailure(position, width);
        return 0;
    }
    void reportReadFailure(std::int64_t position, std::int64_t width);
    void ensureData();
    std::string readText(std::int64_t position, std::int64_t length) const;
    // Nothing when there is none, or it cannot be read.
    [[nodiscard]] std::optional<SpaceFile> loadSpaceFile() const;
    void checkSpaceFile(int& warnings);
    void checkGaps();
    void findSpareRecords(std::int64_t start, std::int64_t length);
    [[nodiscard]] std::string usageRemark() const;

    void addRecordRow(int key, std::string status, std::string remark, std::int64_t start,
                      std::int64_t size, RowKind kind = RowKind::Record);
    void addFieldRow(std::string name, std::string type, std::int64_t start, std::int64_t length,
                     std::string flag, std::string text);

    ScanHost* host_;
    const DatabaseDefinitions& defs_;
    const int blockSize_;
    const bool advanced_;  // a page is built again when the setting changes
    std::filesystem::path dbFolder_;
    int recordType_;
    std::string name_;
    RecordFilePaths paths_;
    std::shared_ptr<const RecordFileBytes> heldFiles_;  // read instead of the paths'
    std::vector<FieldEntry> fieldTable_;  // [type * TableCodes + code]

    IndexFile index_;
    DataFile data_;
    bool dataLoaded_ = false;
    bool filesFresh_ = false;

    // Working state of a scan.
    int currentRin_ = 0;
    std::int64_t endBlock_ = 0;
    std::vector<bool> usedRins_;
    bool showAll_ = false;
    bool reScanEnabled_ = false;
    SpaceMap spaceMap_;
    ChunkRegister clashes_;
    ExtentLog extentLog_;  // (position, 'e' or 's')
    std::vector<std::int64_t> spareFound_;

    // A read past the end of the data file is reported once for a record,
    // and ends that record's walk.
    bool readFailed_ = false;
    bool quietReads_ = false;

    RecordRows rows_;
    std::vector<FieldRow> fieldRows_;
    ScanTotals totals_;
};

}  // namespace vaultix
