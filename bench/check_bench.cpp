// Checking the largest database there can be (8 record types, each with
// 32767 records in about 65535 blocks of 144 bytes, some damaged), with
// Advanced and All Records, against reading its files once. Afterwards the
// peak resident memory of one check.

#include "ratio_reporter.h"

#include "database_builder.h"
#include "platform/file_reading.h"
#include "platform/user_interface.h"
#include "session/session.h"
#include "temp_folder.h"

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fstream>
#include <string>

namespace support = vaultix::testing;
using namespace vaultix;

namespace {

constexpr int kRecordTypes = 8;

class SilentUi : public UserInterface {
public:
    Answer message(MessageKind, const std::string&, Buttons, int) override { return Answer::No; }
};

struct LargestDatabase {
    support::TempFolder dir;
    std::filesystem::path folder = dir / "Largest.stm";

    LargestDatabase()
    {
        std::filesystem::create_directories(folder);
        // One record type at a time, so that the builder's description of
        // the records stays small.
        for (int type = 0; type < kRecordTypes; ++type) {
            support::DatabaseBuilder db;
            db.group("Event", {{"Date", "date"}, {"Place", "text"}});
            for (int t = 0; t < kRecordTypes; ++t)
                db.record("Type" + std::to_string(t),
                          {{"Name", "text"}, {"Birth", "Event"}, {"Notes", "longtext"}, {"Link", "Type0"}});
            const std::string name = "Type" + std::to_string(type);
            for (int rin = 1; rin <= vaultix::MaxRin; ++rin) {
                auto& record = db.add(name, rin,
                                      {{"Name", "Record number " + std::to_string(rin)},
                                       {"Birth", support::Items{{"Date", 0x07C8030Cu}, {"Place", "Heptonstall"}}},
                                       {"Notes", std::string(static_cast<std::size_t>(150 + rin % 50), 'n')},
                                       {"Link", 1 + rin % 1000}});
                if (rin % 1000 == 0)
                    record.ownRin = rin + 1;
                if (rin % 1500 == 0)
                    record.rawFields = Bytes{0x00, 0x01, 'x', 0x3F};
            }
            // Written whole into a folder of its own; only this type's
            // files are moved into the database.
            const auto scratch = dir / ("scratch" + std::to_string(type) + ".stm");
            db.write(scratch, 4);
            for (const char* extension : {".ind", ".dat", ".spc"})
                std::filesystem::rename(scratch / (name + extension), folder / (name + extension));
            if (type == kRecordTypes - 1) {
                std::filesystem::rename(scratch / "control.ged", folder / "control.ged");
                std::filesystem::rename(scratch / "lists.dat", folder / "lists.dat");
            }
            std::filesystem::remove_all(scratch);
        }
    }
};

LargestDatabase& largest()
{
    static LargestDatabase db;
    return db;
}

void ReadFilesOnce(benchmark::State& state)
{
    const auto& folder = largest().folder;
    for (auto _ : state)
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            benchmark::DoNotOptimize(readWholeFile(entry.path()));
}
BENCHMARK(ReadFilesOnce)->Unit(benchmark::kMillisecond);

void checkOnce()
{
    SilentUi ui;
    Session session(ui);
    session.setExpert(true);
    session.setShowAllRecords(true);
    session.openFolder(largest().folder);
    benchmark::DoNotOptimize(session.scanners().size());
}

void CheckAdvancedAllRecords(benchmark::State& state)
{
    for (auto _ : state)
        checkOnce();
}
BENCHMARK(CheckAdvancedAllRecords)->Unit(benchmark::kMillisecond);

long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(largest().folder))
        bytes += entry.file_size();
    std::printf("Database of %d record types, %.1f MB in all\n", kRecordTypes, static_cast<double>(bytes) / 1e6);
    const int result = vaultix::bench::runWithRatios(argc, argv, {{"CheckAdvancedAllRecords", "ReadFilesOnce"}});

    // The peak of one check alone: the builder's and the benchmarks' peaks
    // are forgotten first (Linux resets VmHWM on "5").
#ifdef __GLIBC__
    malloc_trim(0);  // give the builder's freed memory back first
#endif
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = peakResidentKb();
    checkOnce();
    std::printf("Peak resident memory of one check: %.1f MB (%.1f MB before it)\n", peakResidentKb() / 1024.0,
                before / 1024.0);
    return result;
}
