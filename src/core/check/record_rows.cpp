#include "check/record_rows.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vaultix {

void RecordRows::clear()
{
    rows_.clear();
    sound_.clear();
    inOrder_ = true;
}

void RecordRows::reserveSound(std::size_t count)
{
    sound_.reserve(count);
}

void RecordRows::add(RecordRow row)
{
    rows_.push_back(std::move(row));
    inOrder_ = false;
}

void RecordRows::addSound(int position, int rin, std::int64_t length)
{
    sound_.push_back({position, rin, static_cast<std::int32_t>(length), static_cast<std::uint32_t>(rows_.size())});
    inOrder_ = false;
}

void RecordRows::remove(const RecordRow& row)
{
    made();
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const RecordRow& r) {
        return r.key == row.key && r.rin == row.rin && r.status == row.status;
    });
    if (found != rows_.end())
        rows_.erase(found);
}

bool RecordRows::containsKey(int key) const
{
    const auto hasKey = [key](const auto& row) { return row.key == key; };
    if (std::any_of(rows_.begin(), rows_.end(), hasKey))
        return true;
    return key >= 0 && std::any_of(sound_.begin(), sound_.end(),
                                   [key](const SoundRow& row) { return row.position == key; });
}

const RecordRowList& RecordRows::made() const
{
    if (inOrder_)
        return rows_;
    if (!sound_.empty()) {
        // Every row where it was added, then the whole list in order.
        RecordRowList all;
        all.reserve(rows_.size() + sound_.size());
        auto other = std::make_move_iterator(rows_.begin());
        for (const SoundRow& sound : sound_) {
            const auto upTo = std::make_move_iterator(rows_.begin() + sound.after);
            all.insert(all.end(), other, upTo);
            other = upTo;
            RecordRow& row = all.emplace_back();
            row.key = sound.position;
            row.rin = sound.rin;
            row.status.assign("OK", 2);
            row.start = sound.position;
            row.size = sound.length;
        }
        all.insert(all.end(), other, std::make_move_iterator(rows_.end()));
        rows_ = std::move(all);
        sound_.clear();
        sound_.shrink_to_fit();
    }
    sortByCaption(rows_);
    inOrder_ = true;
    return rows_;
}

}  // namespace vaultix
