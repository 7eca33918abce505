// Decoding every record of the largest record type (32767 records in
// 144-byte blocks, about 9 MB of data) against reading its files once.

#include "ratio_reporter.h"

#include "database_builder.h"
#include "core/definitions/database_definitions.h"
#include "core/records/field_items.h"
#include "core/records/record_files.h"
#include "recording_ui.h"
#include "temp_folder.h"

using namespace vaultix;

namespace {

// The generated database and the paths of its Person files. dir must stay declared before folder:
// members are initialised in order, and folder is derived from it. paths is filled in last, once
// the files are written.
struct LargeRecordType {
    support::TempFolder dir;
    std::filesystem::path folder = dir / "Large.stm";
    RecordFilePaths paths;

    LargeRecordType()
    {
        support::DatabaseBuilder db;
        db.group("Event", {{"Date", "date"}, {"Place", "text"}});
        db.record("Person", {{"Name", "text"}, {"Birth", "Event"}, {"Notes", "longtext"}});
        // The notes run from 0 to 199 characters, so record lengths vary: rin 399 gets 199
        // characters, rin 400 an empty note.
        for (int rin = 1; rin <= MaxRin; ++rin)
            db.add("Person", rin,
                   {{"Name", "Person number " + std::to_string(rin)},
                    {"Birth", support::Items{{"Date", 0x07C8030Cu}, {"Place", "Heptonstall"}}},
                    {"Notes", std::string(static_cast<std::size_t>(rin % 200), 'n')}});
        db.write(folder, 4);
        paths = recordFilePaths(folder, "Person");
    }
};

LargeRecordType& largeRecordType()
{
    static LargeRecordType files;
    return files;
}

void ReadFilesOnce(benchmark::State& state)
{
    // Fetched before the loop, so that building the database on the first call is not timed.
    const auto& paths = largeRecordType().paths;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWholeFile(paths.index));
        benchmark::DoNotOptimize(readWholeFile(paths.data));
        benchmark::DoNotOptimize(readWholeFile(paths.space));
    }
}
BENCHMARK(ReadFilesOnce)->Unit(benchmark::kMillisecond);

void LoadAndDecodeEveryRecord(benchmark::State& state)
{
    const auto& large = largeRecordType();
    support::RecordingUi ui;
    // The definitions are read once, outside the timing; the loop measures loading the three files
    // and decoding.
    const DatabaseDefinitions defs(large.folder / "control.ged", ui);
    for (auto _ : state) {
        const IndexFile index = IndexFile::load(large.paths.index);
        const DataFile data = DataFile::load(large.paths.data);
        const SpaceFile space = SpaceFile::load(large.paths.space);
        std::size_t values = 0;
        for (int k = 0; k < index.entryCount(); ++k) {
            // An index entry is a block number: entry 3 puts the record at byte 3 * 144 = 432.
            const std::int64_t position = std::int64_t{index.entry(k)} * 144;
            const auto header = RecordHeader::decode(data, position);
            // An entry whose header does not decode is passed over and adds nothing to the count.
            if (!header)
                continue;
            // The record length counts from the start of the header, so a 200-byte record at 432
            // has its fields between 432 + RecordHeaderSize and 632.
            const auto fields = decodeFieldItems(defs, data, 0, position + RecordHeaderSize,
                                                 position + header->recordLength());
            values += fields ? fields->size() : 0;
        }
        benchmark::DoNotOptimize(values);
        // The space file plays no part in decoding; it is loaded because the baseline reads it as
        // well.
        benchmark::DoNotOptimize(space.entryCount());
    }
}
BENCHMARK(LoadAndDecodeEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return vaultix::bench::runWithRatios(argc, argv, {{"LoadAndDecodeEveryRecord", "ReadFilesOnce"}});
}
