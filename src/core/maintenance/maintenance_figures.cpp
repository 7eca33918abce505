/*
 * Turns a database's record and block totals into display rows for one size-type, and tests every
 * size-type against the block limit.
 */
#include "core/maintenance/maintenance_figures.h"

#include "core/definitions/database_definitions.h"
#include "core/records/record_counts.h"
#include "core/records/record_files.h"

namespace vaultix {

MaintenanceFigures maintenanceFigures(const DatabaseDefinitions& defs, const RecordCounts& totals, int sizeIndex)
{
    MaintenanceFigures figures;
    figures.fits.fill(true);
    const std::vector<std::string> names = defs.recordTypeNames();
    for (int code = 0; code < static_cast<int>(names.size()); ++code) {
        // One record type over the limit rules a size-type out for the whole database; exactly
        // MaxBlocks still fits.
        for (int j = 0; j < SizeTypeCount; ++j)
            if (totals.blockCount(code, j) > MaxBlocks)
                figures.fits[static_cast<std::size_t>(j)] = false;
        const int records = totals.recordCount(code);
        const int blocks = totals.blockCount(code, sizeIndex);
        figures.overflow = figures.overflow || blocks > MaxBlocks;
        // A kb is 1000 bytes, rounded down: 1999 bytes show as 1 kb. The product is taken as long
        // long because it can pass the range of int.
        figures.rows.push_back({names[static_cast<std::size_t>(code)], std::to_string(records),
                                std::to_string(percent(records, MaxRin)) + "%",
                                std::to_string(static_cast<long long>(blocks) * blockSizeOf(sizeIndex) / 1000) + " kb",
                                std::to_string(percent(blocks, MaxBlocks)) + "%"});
    }
    return figures;
}

}  // namespace vaultix
