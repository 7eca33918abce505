#pragma once

#include "core/platform/file_reading.h"

#include <map>
#include <vector>

namespace vaultix {

// What a rewrite takes instead of a record type's own records, RIN by RIN:
// other bytes for the record (a sound copy from a backup, say), or none at
// all (the RIN is left free). Every RIN without an override is rewritten
// from the record type's own files, as it always is.
class RecordOverrides {
public:
    struct Override {
        bool leftOut = false;
        // The record as it is to be written: its header, then at least its
        // data length of field bytes. The rewrite takes the header's own
        // RIN and data length as they are, and sets the block count afresh
        // with the deleted mark clear, as for any record.
        Bytes record;
    };

    // `record` replaces whatever RIN's index entry leads to, or fills a free RIN.
    void replace(int recordType, int rin, Bytes record);
    // RIN's index entry becomes free, and its record is not written.
    void leaveOut(int recordType, int rin);

    // Nothing when the RIN is rewritten from its own files.
    [[nodiscard]] const Override* find(int recordType, int rin) const;
    // Whether any RIN of the record type has an override.
    [[nodiscard]] bool touches(int recordType) const;
    [[nodiscard]] bool empty() const { return byType_.empty(); }

private:
    std::map<int, std::map<int, Override>> byType_;
};

}  // namespace vaultix
