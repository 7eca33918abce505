#pragma once

#include "core/records/size_types.h"

#include <array>
#include <string>
#include <vector>

namespace vaultix {

class DatabaseDefinitions;
class RecordCounts;

// What the maintenance page shows of each record type for a chosen
// size-type: its records and the data they make, as counts and shares.
struct FigureRow {
    std::string name;
    std::string records;      // "%d"
    std::string recordShare;  // "%d%%" of the 32767 RINs
    std::string dataKb;       // "%d kb"
    std::string dataShare;    // "%d%%" of the 65535 blocks
};

struct MaintenanceFigures {
    std::vector<FigureRow> rows;
    // A size-type is offered only when every record type fits in it.
    std::array<bool, SizeTypeCount> fits{};
    bool overflow = false;  // some record type does not fit the chosen one
};

[[nodiscard]] MaintenanceFigures maintenanceFigures(const DatabaseDefinitions& defs, const RecordCounts& totals, int sizeIndex);

}  // namespace vaultix
