// Every job that changes a database, stopped after each of its file
// operations in turn as a power cut would stop it, or meeting a failure
// there: the next opening finds every record type wholly old or wholly new,
// and finishing the work (a second run, or the previous version's Restore)
// gives the expected files byte for byte.

#include "crash_sweep.h"
#include "database_builder.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include "backup/archive_restore.h"
#include "backup/archive_writer.h"
#include "definitions/database_definitions.h"
#include "maintenance/previous_version.h"
#include "maintenance/reorganiser.h"
#include "recovery/interrupted_jobs.h"
#include "repair/record_repair.h"
#include "session/lists_file.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace vaultix;
namespace support = vaultix::testing;
namespace fs = std::filesystem;
using support::Fault;
using support::JobEnd;
using support::RecordingUi;

namespace {

const std::vector<std::string> kTypes = {"Person", "Family", "Note"};

// Three record types with gaps (so that a reorganisation changes every
// file), a spare copy of Person 1, and SIZE lines for the size reset.
void writeDatabase(const fs::path& folder)
{
    support::DatabaseBuilder db;
    db.record("Person", {{"Name", "text"}});
    db.record("Family", {{"Name", "text"}});
    db.record("Note", {{"Name", "text"}});
    for (int rin = 1; rin <= 4; ++rin) {
        for (const auto& type : kTypes) {
            db.add(type, rin, {{"Name", type + " " + std::to_string(rin)}});
            db.gap(type, 1);
        }
    }
    auto& copy = db.add("Person", 1, {{"Name", "Person 1, older"}});
    copy.indexed = false;
    copy.deleted = true;
    std::string ged = db.controlGed();
    for (std::size_t at = 0; (at = ged.find("1 SIZE 0", at)) != std::string::npos; at += 8)
        ged.replace(at, 8, "1 SIZE 9");
    db.controlGedText(ged);
    db.write(folder, 0);
}

struct Sweep {
    // Prepares the database (with the real file system).
    std::function<void(const fs::path& folder)> setUp;
    // The job itself; false or an exception when it says it failed.
    std::function<bool(FileSystem&, const fs::path& folder)> job;
    // Finishes the work after an opening (a second run, or a Restore).
    std::function<void(const fs::path& folder)> finish;
    // The files compared, besides each record type's three.
    std::vector<std::string> singleFiles = {"control.ged"};
    // Whether the finished files are those before the job (a Restore of
    // the previous version takes a reorganisation back).
    bool finishGivesTheOldFiles = false;
    // A look of the job's own after the opening.
    std::function<void(const fs::path& folder, const support::FaultRun&)> check = [](auto&, auto&) {};
    // A state between the old and the new that is whole all the same.
    std::function<bool(const std::string& unit, const std::string& bytes, const support::Units& before,
                       const support::Units& after)>
        alsoWhole = [](auto&, auto&, auto&, auto&) { return false; };
};

RecordingUi& quietUser()
{
    static support::RecordingUi ui;
    ui.messages.clear();
    return ui;
}

// Runs the sweep for one fault kind until the job runs to its end.
void sweep(const Sweep& s, Fault fault)
{
    // What the job makes of the database when nothing goes wrong.
    support::TempFolder reference;
    const fs::path clean = reference / "Db.stx";
    writeDatabase(clean);
    s.setUp(clean);
    const support::Units before = support::recordUnits(clean, kTypes, s.singleFiles);
    {
        RealFileSystem real(false);
        ASSERT_TRUE(s.job(real, clean));
    }
    const support::Units after = support::recordUnits(clean, kTypes, s.singleFiles);
    s.finish(clean);
    const support::Units finished = support::recordUnits(clean, kTypes, s.singleFiles);

    for (int at = 1; at < 400; ++at) {
        SCOPED_TRACE("operation " + std::to_string(at));
        support::TempFolder dir;
        const fs::path folder = dir / "Db.stx";
        writeDatabase(folder);
        s.setUp(folder);
        const support::FaultRun run = support::runWithFault(fault, at, [&](FileSystem& files) {
            return s.job(files, folder);
        });

        // A job that met a failure and said nothing did all its work.
        if (run.end == JobEnd::Failed && !run.reported) {
            EXPECT_EQ(support::recordUnits(folder, kTypes, s.singleFiles), after);
        }

        // The next opening: afterwards each record type (and each single
        // file) is as it was or as the job makes it, never a mixture.
        RealFileSystem real(false);
        const RecoveryReport recovery = recoverInterruptedJobs(real, folder);
        EXPECT_TRUE(recovery.unresolved.empty()) << recovery.text();
        const support::Units now = support::recordUnits(folder, kTypes, s.singleFiles);
        for (const auto& [unit, bytes] : now)
            EXPECT_TRUE(bytes == before.at(unit) || bytes == after.at(unit) || s.alsoWhole(unit, bytes, before, after))
                << unit;
        for (const auto& [name, bytes] : support::allFiles(folder)) {
            const std::string file = fs::path(name).filename().string();
            EXPECT_TRUE(!file.ends_with("$") && !file.ends_with(".new") && !name.starts_with("Temp/"))
                << name << " left";
        }

        s.check(folder, run);

        s.finish(folder);
        EXPECT_EQ(support::recordUnits(folder, kTypes, s.singleFiles), s.finishGivesTheOldFiles ? before : finished);
        if (run.end == JobEnd::Finished)
            return;
    }
    ADD_FAILURE() << "the job never ran to its end";
}

bool reorganise(FileSystem& files, const fs::path& folder)
{
    RecordingUi& ui = quietUser();
    const DatabaseDefinitions defs(folder / "control.ged", ui);
    return Reorganiser(DatabaseFolder{folder, 0}, defs, files, ui).reorganise();
}

void previous(const fs::path& folder, bool restore)
{
    RecordingUi& ui = quietUser();
    RealFileSystem real(false);
    const DatabaseDefinitions defs(folder / "control.ged", ui);
    PreviousVersion version(DatabaseFolder{folder, 0}, defs, real);
    if (!restore)
        version.purge();
    else if (version.status() != PreviousVersion::Status::None)
        version.restore();
}

fs::path archiveOf(const fs::path& folder)
{
    return folder.parent_path() / "backups" / "Db.stx(250305-1407).zip";
}

// An archive of the database as it is, then a reorganisation and a purge
// so that every file of the database differs from the archive's.
void archiveThenChange(const fs::path& folder)
{
    fs::create_directory(folder.parent_path() / "backups");
    std::tm t{};
    t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 14, t.tm_min = 7;
    RealFileSystem real(false);
    backUpDatabase(folder, folder.parent_path() / "backups", t, '-', real);
    ASSERT_TRUE(reorganise(real, folder));
    previous(folder, false);
    std::ofstream(folder / "lists.dat", std::ios::binary) << "lists";
}

bool restoreFromArchive(FileSystem& files, const fs::path& folder, RestoreMode mode)
{
    return restoreArchive(archiveOf(folder), folder, mode, quietUser(), files);
}

// Opens the database as the window does, with a file system of the test's.
struct OpenedDatabase {
    OpenedDatabase(FileSystem& files, const fs::path& folder) : session(quietUser())
    {
        session.useFileSystem(files);
        session.setAdvanced(true);
        session.setCheckListsFile(false);
        session.setShowAllRecords(true);
        session.openFolder(folder);
    }
    const RecordRow& rin(int wanted)
    {
        for (const RecordRow& r : session.scanner("Person")->recordRows())
            if (r.rin == wanted && r.key >= 0 && r.status != "spare")
                return r;
        throw std::runtime_error("no row for RIN " + std::to_string(wanted));
    }
    const RecordRow& row(const std::string& status)
    {
        for (const RecordRow& r : session.scanner("Person")->recordRows())
            if (r.status == status)
                return r;
        throw std::runtime_error("no row " + status);
    }
    Session session;
};

// The previous version's Restore or Purge after a reorganisation; finishing
// it is doing it again (a Purge then leaves no previous-version folder).
Sweep previousSweep(bool restore)
{
    return {[](const fs::path& f) {
                RealFileSystem real(false);
                ASSERT_TRUE(reorganise(real, f));
            },
            [restore](FileSystem& files, const fs::path& folder) {
                RecordingUi& ui = quietUser();
                const DatabaseDefinitions defs(folder / "control.ged", ui);
                PreviousVersion version(DatabaseFolder{folder, 0}, defs, files);
                restore ? version.restore() : version.purge();
                return true;
            },
            [restore](const fs::path& f) {
                previous(f, restore);
                if (!restore) {
                    EXPECT_FALSE(fs::exists(f / "vtx$bk"));
                }
            }};
}

// A restore from an archive of the database as it was, after the
// database changed; finishing it is restoring again.
Sweep restoreSweep(RestoreMode mode)
{
    return {archiveThenChange,
            [mode](FileSystem& files, const fs::path& folder) { return restoreFromArchive(files, folder, mode); },
            [mode](const fs::path& f) {
                RealFileSystem real(false);
                EXPECT_TRUE(restoreFromArchive(real, f, mode));
            },
            {"control.ged", "lists.dat"}};
}

const std::map<std::string, Sweep>& sweeps()
{
    static const std::map<std::string, Sweep> all = {
        {"Reorganise",
         {[](const fs::path&) {}, reorganise, [](const fs::path& f) { previous(f, true); }, {"control.ged"}, true}},
        {"Resize",
         {[](const fs::path&) {},
          [](FileSystem& files, const fs::path& folder) {
              RecordingUi& ui = quietUser();
              const DatabaseDefinitions defs(folder / "control.ged", ui);
              return Reorganiser(DatabaseFolder{folder, 0}, defs, files, ui)
                  .resize(folder.parent_path() / "New.stg", 1);
          },
          [](const fs::path&) {},
          {"control.ged"},
          false,
          [](const fs::path& folder, const support::FaultRun& run) {
              // Stopped, the new database is not there under its name; a
              // run that says it succeeded made all of it.
              // (A copy of lists.dat that fails is passed over.)
              auto made = support::allFiles(folder.parent_path() / "New.stg");
              made.erase("lists.dat");
              if (run.end == JobEnd::Stopped) {
                  EXPECT_TRUE(made.empty() || made.size() == 10u);
              } else if (!run.reported) {
                  EXPECT_EQ(made.size(), 10u);
              }
          }}},
        {"PreviousRestore", previousSweep(true)},
        {"PreviousPurge", previousSweep(false)},
        {"FullRestore", restoreSweep(RestoreMode::Full)},
        {"ControlGedRestore", restoreSweep(RestoreMode::ControlGedOnly)},
        {"SizeReset",
         {[](const fs::path& f) { fs::remove(f / "lists.dat"); },
          [](FileSystem& files, const fs::path& folder) {
              return checkListsFile(DatabaseFolder{folder, 0}, quietUser(), files);
          },
          [](const fs::path& f) {
              RealFileSystem real(false);
              checkListsFile(DatabaseFolder{f, 0}, quietUser(), real);
          },
          {"control.ged", "lists.dat"}}},
        {"Erase",
         {[](const fs::path&) {},
          [](FileSystem& files, const fs::path& folder) {
              OpenedDatabase opened(files, folder);
              return eraseRecord(*opened.session.scanner("Person"), opened.session, opened.rin(2)) ==
                     RepairOutcome::Done;
          },
          [](const fs::path& f) {
              RealFileSystem real(false);
              OpenedDatabase opened(real, f);
              if (opened.session.scanner("Person")->recordRows().size() > 4)
                  eraseRecord(*opened.session.scanner("Person"), opened.session, opened.rin(2));
          }}},
        {"Reuse",
         {[](const fs::path&) {},
          [](FileSystem& files, const fs::path& folder) {
              OpenedDatabase opened(files, folder);
              return useSpareRecord(*opened.session.scanner("Person"), opened.session, opened.row("spare")) ==
                     RepairOutcome::Done;
          },
          [](const fs::path& f) {
              RealFileSystem real(false);
              OpenedDatabase opened(real, f);
              const std::string data = support::recordUnits(f, {"Person"}).at("Person");
              // Person 1's index entry still leads to block 0: the reuse is to do.
              if (data.find(std::string("|\0\0", 3)) != std::string::npos)
                  useSpareRecord(*opened.session.scanner("Person"), opened.session, opened.row("spare"));
          },
          {"control.ged"},
          false,
          [](const fs::path&, const support::FaultRun&) {},
          // Between its two writes the copy is unmarked but not yet used:
          // a spare copy as any other, nothing lost.
          [](const std::string& unit, const std::string& bytes, const support::Units& before,
             const support::Units& after) {
              return unit == "Person" && bytes.substr(0, bytes.find('|')) == after.at(unit).substr(0, after.at(unit).find('|')) &&
                     bytes.substr(bytes.find('|')) == before.at(unit).substr(before.at(unit).find('|'));
          }}},
    };
    return all;
}

class CrashSweep : public ::testing::TestWithParam<std::tuple<std::string, Fault>> {};

TEST_P(CrashSweep, EveryRecordTypeIsWholeAndTheWorkCanBeFinished)
{
    const auto& [job, fault] = GetParam();
#ifdef _WIN32
    if (fault == Fault::Crash)
        GTEST_SKIP() << "a stop is a child process ended at once, and Windows has no fork()";
#endif
    sweep(sweeps().at(job), fault);
}

std::string sweepName(const ::testing::TestParamInfo<std::tuple<std::string, Fault>>& info)
{
    static const char* const faults[] = {"Crash", "FailOnce", "FailFromThen"};
    return std::get<0>(info.param) + faults[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Jobs, CrashSweep,
                         ::testing::Combine(::testing::Values("Reorganise", "Resize", "PreviousRestore",
                                                              "PreviousPurge", "FullRestore", "ControlGedRestore",
                                                              "SizeReset", "Erase", "Reuse"),
                                            ::testing::Values(Fault::Crash, Fault::FailOnce, Fault::FailFromThen)),
                         sweepName);

}  // namespace
