#pragma once

#include "check/scan_rows.h"
#include "platform/large_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vaultix {

// A record type's rows, read in caption order. With All Records a scan
// lists every sound record: such a row is kept as the three numbers that
// make it, and the rows are made and put in order when the list is first
// read. A list nobody reads, a hidden page's or a check's that prints only
// totals, then costs a few megabytes less, and no time to build.
//
// Reading may make the rows, so a list is read on one thread at a time, as
// its scanner is used.
class RecordRows {
public:
    using const_iterator = RecordRowList::const_iterator;

    void clear();
    // Room for this many rows of sound records.
    void reserveSound(std::size_t count);
    void add(RecordRow row);
    // The row of a sound record: "OK", no remark, from its position.
    void addSound(int position, int rin, std::int64_t length);
    // Takes out the first row with the same key, RIN and status.
    void remove(const RecordRow& row);

    [[nodiscard]] std::size_t size() const { return rows_.size() + sound_.size(); }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] const RecordRow& operator[](std::size_t i) const { return made()[i]; }
    [[nodiscard]] const_iterator begin() const { return made().begin(); }
    [[nodiscard]] const_iterator end() const { return made().end(); }
    // Whether a row has this key (a rowkey, or a record's position); the
    // rows are not made for it.
    [[nodiscard]] bool containsKey(int key) const;

private:
    struct SoundRow {
        std::int32_t position;
        std::int32_t rin;
        std::int32_t length;
        std::uint32_t after;  // the number of other rows added before it
    };
    // All rows, in caption order.
    const RecordRowList& made() const;

    mutable RecordRowList rows_;  // the rows made, or until then the rows with findings
    mutable std::vector<SoundRow, LargeBufferAllocator<SoundRow>> sound_;
    mutable bool inOrder_ = true;
};

}  // namespace vaultix
