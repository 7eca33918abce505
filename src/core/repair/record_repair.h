#pragma once

#include <functional>

namespace vaultix {

class RecordScanner;
class ScanHost;
struct RecordDisplay;
struct RecordRow;

enum class RepairOutcome {
    Cancelled,      // the user said no: nothing written
    AlreadyErased,  // the RIN had no index entry any more: nothing written
    Done,
    Failed,         // a write failed, or the row no longer described the
                    // files; reported. A failed erase leaves the row.
};

// Frees a row's RIN by clearing its index entry; the record's bytes stay in
// the data file. `show` is given the record about to be erased before the
// question (not for a missing record).
RepairOutcome eraseRecord(RecordScanner& scanner, ScanHost& host, const RecordRow& row,
                          const std::function<void(const RecordDisplay&)>& show = {});

// Makes a spare copy (a "spare" row) the record of its RIN: the index entry
// leads to it and its deleted mark is cleared. A copy that is no longer as
// the scan found it (the files were rewritten since) is refused unwritten.
RepairOutcome useSpareRecord(RecordScanner& scanner, ScanHost& host, const RecordRow& row);

}  // namespace vaultix
