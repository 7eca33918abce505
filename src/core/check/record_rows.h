#pragma once

#include "core/check/scan_rows.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace vaultix {

// A record type's rows, read in caption order. With All Records a scan
// lists every sound record: such a row is kept as the three numbers that
// make it. When the list is first read its order is found, and each row is
// made when it, or one near it, is first read. A list nobody reads, or a
// view that shows a screenful of it, then costs a few hundred kilobytes
// instead of megabytes.
//
// Reading may make rows, so a list is read on one thread at a time, as its
// scanner is used. A row read stays where it is until rows are added to or
// taken from the list.
class RecordRows {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = RecordRow;
        using difference_type = std::ptrdiff_t;
        using pointer = const RecordRow*;
        using reference = const RecordRow&;

        const_iterator() = default;
        reference operator*() const { return (*rows_)[index_]; }
        pointer operator->() const { return &(*rows_)[index_]; }
        const_iterator& operator++()
        {
            ++index_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        friend class RecordRows;
        const_iterator(const RecordRows* rows, std::size_t index) : rows_(rows), index_(index) {}

        const RecordRows* rows_ = nullptr;
        std::size_t index_ = 0;
    };

    RecordRows() = default;
    // A copy holds the same rows; it makes them again as they are read.
    RecordRows(const RecordRows& other);
    RecordRows& operator=(const RecordRows& other);
    RecordRows(RecordRows&&) noexcept = default;
    RecordRows& operator=(RecordRows&&) noexcept = default;
    ~RecordRows() = default;

    void clear();
    // Room for this many rows of sound records.
    void reserveSound(std::size_t count);
    void add(RecordRow row);
    // The row of a sound record: "OK", no remark, from its position.
    void addSound(int position, int rin, std::int64_t length);
    // Takes out the first row with the same key, RIN and status.
    void remove(const RecordRow& row);

    [[nodiscard]] std::size_t size() const { return added_.size() + sound_.size(); }
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] const RecordRow& operator[](std::size_t i) const;
    [[nodiscard]] const_iterator begin() const { return {this, 0}; }
    [[nodiscard]] const_iterator end() const { return {this, size()}; }
    // Whether a row has this key (a rowkey, or a record's position); no
    // row is made for it.
    [[nodiscard]] bool containsKey(int key) const;

private:
    static constexpr std::size_t ChunkRows = 256;
    struct SoundRow {
        std::int32_t position;
        std::int32_t rin;
        std::int32_t length;
        std::uint32_t after;  // the number of other rows added before it
    };

    // Finds the caption order, once rows have been added.
    void putInOrder() const;
    // Every row made and in order in added_, nothing kept aside.
    void flatten() const;
    // The row added as `id`: an other row's index, or the sound rows' after them.
    [[nodiscard]] RecordRow madeRow(std::uint32_t id) const;

    // What was added, put in order when first read: then order_ holds the
    // order, or, when flattened, added_ holds every row in caption order and
    // order_ is empty. Rows added after reading flatten the list first.
    mutable RecordRowList added_;  // rows with findings
    mutable std::vector<SoundRow> sound_;
    mutable bool inOrder_ = true;
    mutable std::vector<std::uint32_t> order_;  // [i]: the id of the i-th row in caption order
    mutable std::vector<std::unique_ptr<RecordRow[]>> chunks_;  // rows made, ChunkRows at a time
};

}  // namespace vaultix
