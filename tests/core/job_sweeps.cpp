// The jobs that change a database, each with what prepares it, what
// finishes its work after an opening and what the finished files are:
// the table every sweep over their file operations runs through.

#include "job_sweeps.h"
#include "files_on_disk.h"

#include "database_builder.h"
#include "own_temporary_folder.h"
#include "record_damage.h"
#include "temp_folder.h"

#include "core/backup/archive_choice.h"
#include "core/backup/archive_restore.h"
#include "core/backup/archive_writer.h"
#include "core/definitions/database_definitions.h"
#include "core/maintenance/previous_version.h"
#include "core/maintenance/reorganiser.h"
#include "core/recovery/interrupted_jobs.h"
#include "core/repair/record_repair.h"
#include "core/rescue/database_rescue.h"
#include "core/records/lists_file.h"
#include "core/session/session.h"
#include "core/verify/safe_restore.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vaultix::support {

void writeSweptDatabase(const fs::path& folder)
{
    DatabaseBuilder db;
    db.record("Person", {{"Name", "text"}});
    db.record("Family", {{"Name", "text"}});
    db.record("Note", {{"Name", "text"}});
    for (int rin = 1; rin <= 4; ++rin) {
        for (const auto& type : SweptRecordTypes) {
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

RecordingUi& sweptUser()
{
    static RecordingUi ui;
    return ui;
}

RecordingUi& quietUser()
{
    RecordingUi& ui = sweptUser();
    ui.messages.clear();
    return ui;
}

namespace {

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
    OpenedDatabase(FileSystem& files, const fs::path& folder) : session(files, quietUser())
    {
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
JobSweep previousSweep(bool restore)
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
JobSweep restoreSweep(RestoreMode mode)
{
    return {archiveThenChange,
            [mode](FileSystem& files, const fs::path& folder) { return restoreFromArchive(files, folder, mode); },
            [mode](const fs::path& f) {
                RealFileSystem real(false);
                EXPECT_TRUE(restoreFromArchive(real, f, mode));
            },
            {"control.ged", "lists.dat"}};
}

// The same through the safety archive, which goes into the backup folder
// before the database changes at all.
JobSweep safeRestoreSweep()
{
    JobSweep sweep = restoreSweep(RestoreMode::Full);
    sweep.job = [](FileSystem& files, const fs::path& folder) {
        const fs::path archive = archiveOf(folder);
        ArchiveChoice choice;
        choice.choose(archive.filename().string(), archive, true, folder.filename().string(), false, quietUser());
        std::tm later{};
        later.tm_year = 125, later.tm_mon = 2, later.tm_mday = 6;
        return restoreWithSafetyArchive(choice, folder, false, archive.parent_path(), later, quietUser(), files)
            .restored;
    };
    return sweep;
}

// A backup of the database as it is; then two records damaged in place,
// which the rescue takes back from it. Finishing it is the previous
// version's Restore, which gives the damaged database back.
JobSweep rescueSweep()
{
    return {[](const fs::path& f) {
                std::tm t{};
                t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 14, t.tm_min = 7;
                RealFileSystem real(false);
                fs::create_directory(f.parent_path() / "backups");
                backUpDatabase(f, f.parent_path() / "backups", t, '-', real);
                damageRecord(f, "Person", 2, 16, Damage::UnknownField);
                damageRecord(f, "Person", 3, 16, Damage::WrongRin);
            },
            [](FileSystem& files, const fs::path& folder) {
                std::tm t{};
                t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 6;
                DatabaseRescue rescue(files, folder, folder.parent_path() / "backups", quietUser());
                const RescueResult result = rescue.rescue(false, t);
                if (!result.rewritten) {
                    // The archive could not be read: the plan says why.
                    std::string why = "nothing rescued";
                    for (const PassedArchive& archive : rescue.plan().passedOver)
                        why += "\n" + archive.why;
                    throw std::runtime_error(why);
                }
                return result.allOk;
            },
            [](const fs::path& f) { previous(f, true); },
            {"control.ged"},
            true};
}

}  // namespace

const std::map<std::string, JobSweep>& jobSweeps()
{
    static const std::map<std::string, JobSweep> all = {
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
          [](const fs::path& folder, const FaultRun& run) {
              // Stopped, the new database is not there under its name; a
              // run that says it succeeded made all of it.
              // (A copy of lists.dat that fails is passed over.)
              auto made = folderSnapshot(folder.parent_path() / "New.stg", SnapshotOf::FilesOnly);
              made.erase("lists.dat");
              if (run.end == JobEnd::Stopped) {
                  EXPECT_TRUE(made.empty() || made.size() == 10u);
              } else if (!run.reported) {
                  EXPECT_EQ(made.size(), 10u);
              }
          }}},
        {"PreviousRestore", previousSweep(true)},
        {"Rescue", rescueSweep()},
        {"PreviousPurge", previousSweep(false)},
        {"FullRestore", restoreSweep(RestoreMode::Full)},
        {"SafeRestore", safeRestoreSweep()},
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
              const std::string data = recordUnits(f, {"Person"}).at("Person");
              // Person 1's index entry still leads to block 0: the reuse is to do.
              if (data.find(std::string("|\0\0", 3)) != std::string::npos)
                  useSpareRecord(*opened.session.scanner("Person"), opened.session, opened.row("spare"));
          },
          {"control.ged"},
          false,
          [](const fs::path&, const FaultRun&) {},
          // Between its two writes the copy is unmarked but not yet used:
          // a spare copy as any other, nothing lost.
          [](const std::string& unit, const std::string& bytes, const Units& before,
             const Units& after) {
              return unit == "Person" && bytes.substr(0, bytes.find('|')) == after.at(unit).substr(0, after.at(unit).find('|')) &&
                     bytes.substr(bytes.find('|')) == before.at(unit).substr(before.at(unit).find('|'));
          }}},
    };
    return all;
}


Expected expectedOf(const JobSweep& s)
{
    TempFolder reference;
    const fs::path clean = reference / "Db.stx";
    writeSweptDatabase(clean);
    s.setUp(clean);
    Expected e;
    e.before = recordUnits(clean, SweptRecordTypes, s.singleFiles);
    {
        RealFileSystem real(false);
        EXPECT_TRUE(s.job(real, clean));
    }
    e.after = recordUnits(clean, SweptRecordTypes, s.singleFiles);
    s.finish(clean);
    e.finished = recordUnits(clean, SweptRecordTypes, s.singleFiles);
    return e;
}

// Temporary files, journals and extracted files that are no part of the
// database.
std::vector<std::string> leftovers(const fs::path& folder)
{
    std::vector<std::string> left;
    for (const auto& [name, bytes] : folderSnapshot(folder, SnapshotOf::FilesOnly)) {
        const std::string file = fs::path(name).filename().string();
        if (file.ends_with("$") || file.ends_with(".new") || name.starts_with("Temp/"))
            left.push_back(name);
    }
    // A previous-version folder that keeps nothing is no previous version.
    const fs::path previous = folder / "vtx$bk";
    if (fs::is_directory(previous)) {
        const auto kept = folderSnapshot(previous, SnapshotOf::FilesOnly);
        if (kept.empty() || (kept.size() == 1 && kept.count("flag")))
            left.push_back("vtx$bk, keeping nothing");
    }
    return left;
}

// A job's journal says its work is half done, to be finished by the next
// opening (or the next run): what it needs for that is no leftover.
bool halfDone(const fs::path& folder)
{
    return fs::exists(folder / "vtx$bk" / "journal") || fs::exists(folder / "Temp" / "restore.journal");
}

// The units that differ from those expected, by name: a short message.
std::vector<std::string> differing(const Units& now, const Units& expected)
{
    std::vector<std::string> names;
    for (const auto& [unit, bytes] : expected) {
        const auto found = now.find(unit);
        if (found == now.end() || found->second != bytes)
            names.push_back(unit);
    }
    return names;
}

// The next opening: afterwards each record type (and each single file) is
// as it was or as the job makes it, never a mixture; then the work can be
// finished.
void openAndFinish(const JobSweep& s, const Expected& e, const fs::path& folder, const FaultRun& run)
{
    RealFileSystem real(false);
    const RecoveryReport recovery = recoverInterruptedJobs(real, folder);
    EXPECT_TRUE(recovery.allMended()) << recovery.text();
    const Units now = recordUnits(folder, SweptRecordTypes, s.singleFiles);
    for (const auto& [unit, bytes] : now)
        EXPECT_TRUE(bytes == e.before.at(unit) || bytes == e.after.at(unit) || s.alsoWhole(unit, bytes, e.before, e.after))
            << unit << " is a mixture";
    EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
    s.check(folder, run);
    s.finish(folder);
    EXPECT_EQ(differing(recordUnits(folder, SweptRecordTypes, s.singleFiles),
                        s.finishGivesTheOldFiles ? e.before : e.finished),
              std::vector<std::string>{})
        << "not as the finished work leaves them";
}

}  // namespace vaultix::support
