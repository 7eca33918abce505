/*
 * Fills one folder with the files of eight record types, each holding every RIN from 1 to MaxRin,
 * by building each type in a scratch folder and renaming its files into place. Both folders lie in
 * the same temporary folder.
 */
#include "largest_database.h"

#include "database_builder.h"
#include "core/records/record_files.h"

#include <string>

namespace vaultix::support {

// folder_ is made from dir_, so dir_ must stay declared before it.
LargestDatabase::LargestDatabase(bool damaged) : folder_(dir_ / "Largest.stm")
{
    std::filesystem::create_directories(folder_);
    // One record type at a time, so that the builder's description of the
    // records stays small; each is written whole into a folder of its own
    // and only its files are moved into the database.
    for (int type = 0; type < RecordTypes; ++type) {
        DatabaseBuilder db;
        db.group("Event", {{"Date", "date"}, {"Place", "text"}});
        // Every round declares all eight types in the same order, so the control.ged kept from the
        // last round names them all.
        for (int t = 0; t < RecordTypes; ++t)
            db.record("Type" + std::to_string(t),
                      {{"Name", "text"}, {"Birth", "Event"}, {"Notes", "longtext"}, {"Link", "Type0"}});
        const std::string name = "Type" + std::to_string(type);
        for (int rin = 1; rin <= MaxRin; ++rin) {
            // Notes run from 150 to 199 characters, and links from 1 to 1000: record 999 links to
            // 1000, record 1000 to 1.
            auto& record = db.add(name, rin,
                                  {{"Name", "Record number " + std::to_string(rin)},
                                   {"Birth", Items{{"Date", 0x07C8030Cu}, {"Place", "Heptonstall"}}},
                                   {"Notes", std::string(static_cast<std::size_t>(150 + rin % 50), 'n')},
                                   {"Link", 1 + rin % 1000}});
            // Record 1000 claims to be 1001, and so on; a multiple of 3000 gets both kinds of
            // damage.
            if (damaged && rin % 1000 == 0)
                record.ownRin = rin + 1;
            if (damaged && rin % 1500 == 0)
                record.rawFields = Bytes{0x00, 0x01, 'x', 0x3F};
        }
        const auto scratch = dir_ / ("scratch" + std::to_string(type) + ".stm");
        db.write(scratch, 4);
        for (const char* extension : {".ind", ".dat", ".spc"})
            std::filesystem::rename(scratch / (name + extension), folder_ / (name + extension));
        // Each round writes its own copy of these two; one is enough, and it must be moved before
        // the scratch folder goes.
        if (type == RecordTypes - 1) {
            std::filesystem::rename(scratch / "control.ged", folder_ / "control.ged");
            std::filesystem::rename(scratch / "lists.dat", folder_ / "lists.dat");
        }
        std::filesystem::remove_all(scratch);
    }
}

}  // namespace vaultix::support
