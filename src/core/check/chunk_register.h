#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vaultix {

// One registered clash: how many of a record's blocks another record with a
// lower RIN had claimed before it.
struct ChunkClash {
    int rin;
    std::int64_t position;
    int count;
};

// The chunk register: the clashes of the last scan, so that a record's clash
// can be shown again when the record is displayed.
class ChunkRegister {
public:
    void clear() { items_.clear(); }
    void addClash(int rin, std::int64_t position, int count) { items_.push_back({rin, position, count}); }

    // The first registration of the RIN, in the order of adding.
    [[nodiscard]] std::optional<ChunkClash> findClash(int rin) const
    {
        for (const ChunkClash& item : items_)
            if (item.rin == rin)
                return item;
        return std::nullopt;
    }

private:
    std::vector<ChunkClash> items_;
};

}  // namespace vaultix
