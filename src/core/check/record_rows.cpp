/*
 * Keeps rows with findings in full and sound rows as bare numbers, and brings both into one
 * caption order when a row is read. An id names a row of either list: those below added_.size()
 * are added rows, the rest sound rows. Adding to a list in this ordered state, or removing a row,
 * first turns everything into one plain sorted list.
 */
#include "core/check/record_rows.h"

#include <algorithm>
#include <utility>

namespace vaultix {

// The made rows are held by unique_ptr and cannot be copied, so the copy gets as many empty
// chunks. The order is copied and need not be found again.
RecordRows::RecordRows(const RecordRows& other)
    : added_(other.added_), sound_(other.sound_), inOrder_(other.inOrder_), order_(other.order_),
      chunks_(other.chunks_.size())
{
}

RecordRows& RecordRows::operator=(const RecordRows& other)
{
    // The copy is made before anything is replaced, so a failed allocation leaves this list as it
    // was.
    if (this != &other)
        *this = RecordRows(other);
    return *this;
}

void RecordRows::clear()
{
    added_.clear();
    sound_.clear();
    order_.clear();
    chunks_.clear();
    inOrder_ = true;
}

void RecordRows::reserveSound(std::size_t count)
{
    sound_.reserve(count);
}

void RecordRows::add(RecordRow row)
{
    // A longer added_ would shift the id of every sound row in order_, so the list is flattened
    // while the ids still hold.
    if (!order_.empty())
        flatten();
    added_.push_back(std::move(row));
    inOrder_ = false;
}

void RecordRows::addSound(int position, int rin, std::int64_t length)
{
    if (!order_.empty())
        flatten();
    sound_.push_back({position, rin, static_cast<std::int32_t>(length), static_cast<std::uint32_t>(added_.size())});
    inOrder_ = false;
}

void RecordRows::remove(const RecordRow& row)
{
    // The row may be one of the list's own, which flattening moves.
    const int key = row.key;
    const int rin = row.rin;
    const std::string status = row.status;
    // Turns sound rows into full ones, so that the search of added_ reaches them too.
    flatten();
    const auto found = std::find_if(added_.begin(), added_.end(), [&](const RecordRow& r) {
        return r.key == key && r.rin == rin && r.status == status;
    });
    if (found != added_.end())
        added_.erase(found);
}

bool RecordRows::containsKey(int key) const
{
    if (std::any_of(added_.begin(), added_.end(), [key](const RecordRow& row) { return row.key == key; }))
        return true;
    return key >= 0 &&
           std::any_of(sound_.begin(), sound_.end(), [key](const SoundRow& row) { return row.position == key; });
}

const RecordRow& RecordRows::operator[](std::size_t i) const
{
    putInOrder();
    if (order_.empty())
        return added_[i];
    // With 720 rows, row 700 falls in chunk 2, which starts at row 512 and holds the last 208; it
    // is item 188 there. Each chunk is an array of its own, so making another moves no row already
    // given out.
    std::unique_ptr<RecordRow[]>& chunk = chunks_[i / ChunkRows];
    if (!chunk) {
        const std::size_t first = i / ChunkRows * ChunkRows;
        const std::size_t count = std::min(ChunkRows, order_.size() - first);
        chunk = std::make_unique<RecordRow[]>(count);
        for (std::size_t k = 0; k < count; ++k)
            chunk[k] = madeRow(order_[first + k]);
    }
    return chunk[i % ChunkRows];
}

RecordRow RecordRows::madeRow(std::uint32_t id) const
{
    if (id < added_.size())
        return added_[id];
    // With 3 added rows, id 4 is sound_[1].
    const SoundRow& sound = sound_[id - added_.size()];
    RecordRow row;
    row.key = sound.position;
    row.rin = sound.rin;
    row.status.assign("OK", 2);
    row.start = sound.position;
    row.size = sound.length;
    return row;
}

void RecordRows::putInOrder() const
{
    if (inOrder_)
        return;
    inOrder_ = true;
    order_.clear();
    chunks_.clear();
    // Without sound rows no ids are needed: added_ is sorted in place, and order_ stays empty to
    // say so.
    if (sound_.empty()) {
        sortByCaption(added_);
        return;
    }

    // The rows as they were added, then stably by caption; every sound
    // row's caption is its RIN's.
    const auto others = static_cast<std::uint32_t>(added_.size());
    std::vector<std::uint32_t> ids;
    ids.reserve(size());
    std::uint32_t other = 0;
    // Restores the order of adding. With two other rows and sound rows whose `after` is 0, 1 and
    // 1, the ids become 2, 0, 3, 4, 1.
    for (std::uint32_t s = 0; s < sound_.size(); ++s) {
        for (; other < sound_[s].after; ++other)
            ids.push_back(other);
        ids.push_back(others + s);
    }
    for (; other < others; ++other)
        ids.push_back(other);

    std::vector<long> ranks(ids.size());
    bool inOrder = true;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::optional<long> rank =
            ids[i] < others ? captionRank(added_[ids[i]]) : std::optional<long>(sound_[ids[i] - others].rin);
        if (!rank) {
            // A caption that is no number: the rows are sorted as text.
            RecordRowList all;
            all.reserve(ids.size());
            for (const std::uint32_t id : ids)
                all.push_back(madeRow(id));
            sortByCaption(all);
            added_ = std::move(all);
            sound_.clear();
            return;
        }
        ranks[i] = *rank;
        inOrder = inOrder && (i == 0 || ranks[i - 1] <= ranks[i]);
    }
    if (!inOrder) {
        std::vector<std::uint32_t> positions(ids.size());
        for (std::uint32_t i = 0; i < positions.size(); ++i)
            positions[i] = i;
        // Stable, so that rows of equal rank keep the order of adding: ranks 5, 3, 5 give
        // positions 1, 0, 2.
        std::stable_sort(positions.begin(), positions.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return ranks[a] < ranks[b]; });
        std::vector<std::uint32_t> sorted(ids.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
            sorted[i] = ids[positions[i]];
        ids = std::move(sorted);
    }
    order_ = std::move(ids);
    // Rounded up: 257 rows need two chunks.
    chunks_.resize((order_.size() + ChunkRows - 1) / ChunkRows);
}

void RecordRows::flatten() const
{
    putInOrder();
    if (order_.empty())
        return;
    RecordRowList all;
    all.reserve(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::unique_ptr<RecordRow[]>& chunk = chunks_[i / ChunkRows];
        // Rows already made are moved and the others made now. madeRow still reads added_ and
        // sound_, so both are replaced only after the loop.
        all.push_back(chunk ? std::move(chunk[i % ChunkRows]) : madeRow(order_[i]));
    }
    added_ = std::move(all);
    sound_.clear();
    order_.clear();
    chunks_.clear();
}

}  // namespace vaultix
