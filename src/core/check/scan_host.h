#pragma once

namespace vaultix {

class DatabaseDefinitions;
class FileSystem;
class RecordCounts;
class UserInterface;
struct SummaryRow;

// What the scan of one record type needs of the open database.
class ScanHost {
public:
    virtual ~ScanHost() = default;

    [[nodiscard]] virtual const DatabaseDefinitions& defs() const = 0;
    [[nodiscard]] virtual bool advanced() const = 0;  // the Advanced setting
    [[nodiscard]] virtual int sizeType() const = 0;
    virtual RecordCounts& recordCounts() = 0;
    virtual UserInterface& ui() = 0;
    // Where the repairs read and write the record files.
    virtual FileSystem& fileSystem() = 0;

    // Once per scan, with its totals.
    virtual void showSummaryRow(const SummaryRow& row) = 0;
    virtual void setSpaceFileMissing() = 0;
    // A record was erased or a spare copy taken into use.
    virtual void setRecordsChanged() = 0;

    // Position out of maximum, every 100 index entries.
    virtual void scanProgress(int recordType, int position, int maximum)
    {
        (void)recordType, (void)position, (void)maximum;
    }
};

}  // namespace vaultix
