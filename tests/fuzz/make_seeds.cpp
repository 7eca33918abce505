// Writes the fuzzer's seed corpus: small databases made by the builder, one
// record type each, sound and damaged.

#include "scan_input.h"

#include "database_builder.h"
#include "person_schema.h"
#include "core/platform/file_reading.h"
#include "temp_folder.h"

#include <fstream>
#include <functional>
#include <iostream>

using namespace vaultix;
using vaultix::fuzz::ScanInput;

namespace {

// The types must be declared before records are added, so each seed starts from a fresh builder
// made here.
support::DatabaseBuilder schema()
{
    support::DatabaseBuilder db;
    support::declarePersonSchema(db, {{"Notes", "longtext"}, {"Father", "Person"}});
    return db;
}

// Six sound records whose values differ by number: Sex runs 2, 1, 2 and so on, and the birth dates
// run from 1901 to 1906. Number 7 upwards stays free for the damage added later.
void addPeople(support::DatabaseBuilder& db)
{
    for (int rin = 1; rin <= 6; ++rin)
        db.add("Person", rin,
               {{"Name", "Person " + std::to_string(rin)},
                {"Sex", 1 + rin % 2},
                {"Birth", support::Items{{"Date", support::dateValue(rin, 3, 1900 + rin)}, {"Place", "Leeds"}}},
                {"Father", std::vector<support::Value>{rin, rin + 1}}});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_seeds CORPUS_FOLDER\n";
        return 16;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);

    // Each entry pairs a file name with a function that changes the builder after the six people
    // are in it and before anything is written.
    const std::vector<std::pair<const char*, std::function<void(support::DatabaseBuilder&)>>> seeds = {
        {"sound", [](auto&) {}},
        {"damaged",
         [](auto& db) {
             // add returns a reference to the stored record, so the flag is set on the record that
             // write later puts on disk. This one is added as 7 but carries 3.
             db.add("Person", 7, {{"Name", "x"}}).ownRin = 3;
             db.add("Person", 8, {{"Name", "y"}}).deleted = true;
             // Number 1 is in use already. This second record of that number is kept out of the
             // index, so it lies in the data without an entry leading to it.
             db.add("Person", 1, {{"Name", "copy"}}).indexed = false;
             db.gap("Person", 2);
             db.freeChunk("Person", 1, 1);
             db.indexEntry("Person", 9, 0x4000);
         }},
        {"fields",
         [](auto& db) {
             auto& r = db.add("Person", 7, {});
             // The bytes take the place of built fields, which lets the seed hold field data that
             // the builder would not produce from named values.
             r.rawFields = vaultix::Bytes{0x02, 0x03, 0x00, 0x01, 0x02, 'a', 'b', 0x83, 0x00, 0x1F};
         }},
    };
    for (const auto& [name, damage] : seeds) {
        support::DatabaseBuilder db = schema();
        addPeople(db);
        damage(db);
        support::TempFolder dir;
        // Size-type 0 goes with the .stx extension, the same one the fuzz entry gives its own
        // folder.
        db.write(dir / "Seed.stx", 0);
        // One database gives two inputs with the same file bytes, such as "sound" and
        // "sound-advanced". showAll is set in the first alone, and noSpaceFile keeps its default
        // in both.
        for (const bool advanced : {false, true}) {
            ScanInput input;
            input.advanced = advanced;
            input.showAll = !advanced;
            input.controlGed = db.controlGed();
            input.index = vaultix::readWholeFile(dir / "Seed.stx" / "Person.ind");
            input.data = vaultix::readWholeFile(dir / "Seed.stx" / "Person.dat");
            input.space = vaultix::readWholeFile(dir / "Seed.stx" / "Person.spc");
            const auto bytes = vaultix::fuzz::encodeInput(input);
            // The name is joined before the path is built. Binary mode matters here, as a
            // translated line end would shift the lengths that encodeInput stored.
            std::ofstream(out / (std::string(name) + (advanced ? "-advanced" : "")), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
    return 0;
}
