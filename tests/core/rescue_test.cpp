// The rescue: a database's damaged records taken back from the newest of its
// backups that holds them sound, every other record kept as it is, the old
// files kept as the previous version.

#include "database_builder.h"
#include "files_on_disk.h"
#include "hostile_archives.h"
#include "own_temporary_folder.h"
#include "record_damage.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include "core/backup/archive_writer.h"
#include "core/definitions/database_definitions.h"
#include "core/maintenance/previous_version.h"
#include "core/maintenance/reorganiser.h"
#include "core/platform/file_reading.h"
#include "core/rescue/database_rescue.h"
#include "core/rescue/record_version.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace vaultix;
using namespace vaultix::support;

namespace {

namespace fs = std::filesystem;

// Passed to damageRecord and storedRecord to find a record's bytes, so it has to match the
// size-type 0 that writeDatabase writes. A change to one needs the other changed too.
constexpr int BlockSize = 16;  // of .stx
// The data, index and space files of both record types. The definition file is not among them, so
// comparing two recordFiles results says nothing about control.ged.
const std::vector<std::string> RecordFiles = {"Person.dat", "Person.ind", "Person.spc",
                                              "Family.dat", "Family.ind", "Family.spc"};

// What distinguishes one state of the database from another: the names of
// some records, a field more in Person's definition.
struct Version {
    // Keyed by record type and RIN. A record without an entry gets its default name from nameOf,
    // so an empty map describes the plain database.
    std::map<std::pair<std::string, int>, std::string> names;
    bool moreFields = false;
};

// Person 3 without an entry gives "Person 3". The writer, the damage helper and the expected
// results all take names from here, so they agree on the text and on its length.
std::string nameOf(const Version& version, const std::string& type, int rin)
{
    const auto found = version.names.find({type, rin});
    return found != version.names.end() ? found->second : type + " " + std::to_string(rin);
}

// Replaces the folder with a fresh database of nine records for each of the two types, RINs 1 to
// 10 without 6. The same version gives the same names and dates again, which lets a test compare
// whole files.
void writeDatabase(const fs::path& folder, const Version& version = {})
{
    DatabaseBuilder db;
    db.group("Event", {{"Date", "date"}, {"Place", "text"}});
    std::vector<DatabaseBuilder::Field> personFields{{"Name", "text"}, {"Birth", "Event"}};
    if (version.moreFields)
        personFields.push_back({"Notes", "longtext"});
    // With moreFields the definition of Person gains Notes, but no record below fills it. Such a
    // database differs from the others by its definitions even where its records hold the same
    // values.
    db.record("Person", personFields);
    db.record("Family", {{"Name", "text"}, {"Birth", "Event"}});
    for (const std::string type : {"Person", "Family"}) {
        for (int rin = 1; rin <= 10; ++rin) {
            if (rin == 6)
                continue;  // a free RIN
            db.add(type, rin,
                   {{"Name", nameOf(version, type, rin)},
                    {"Birth", Items{{"Date", dateValue(rin, 4, 1850)}, {"Place", "Place " + std::to_string(rin)}}}});
            db.gap(type, rin % 2);
        }
    }
    // Everything in the folder goes, a previous version kept there included, so that nothing from
    // an earlier state reaches the test.
    fs::remove_all(folder);
    db.write(folder, 0);
}

std::map<std::string, std::string> recordFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& name : RecordFiles)
        files[name] = fileText(folder / name);
    return files;
}

// A time in March 2025: tm counts years from 1900 and months from 0. dayAt(2) is 12:00 on the 2nd,
// which shows up in archive names as 250302-1200.
std::tm dayAt(int day, int hour = 12)
{
    std::tm t{};
    t.tm_year = 125, t.tm_mon = 2, t.tm_mday = day, t.tm_hour = hour, t.tm_min = 0;
    return t;
}

class Rescue : public ::testing::Test {
protected:
    // Without a folder the test's own database is archived. The day alone tells two archives of
    // one database apart by name, so each call within a test needs its own day, and a later day
    // makes a newer archive.
    fs::path backUp(int day, const fs::path& folder = {})
    {
        fs::create_directories(backups);
        return backUpDatabase(folder.empty() ? db : folder, backups, dayAt(day), '-', files);
    }

    // Damages a record in place; a group's length is the one of Birth, after
    // the name's item.
    void damage(const std::string& type, int rin, Damage kind, const Version& version = {})
    {
        // The offset depends on the name actually stored: for "Person 2" it is 2 + 8 = 10. The
        // version passed must therefore be the one the database was last written with.
        damageRecord(db, type, rin, BlockSize, kind, 2 + nameOf(version, type, rin).size());
    }

    // The files reorganising the database of this version gives.
    std::map<std::string, std::string> reorganised(const Version& version = {})
    {
        // Built under a folder of its own but with the same database name, so db stays untouched
        // while the expected files are made from sound records.
        const fs::path sound = dir / "Sound" / "Family.stx";
        writeDatabase(sound, version);
        const DatabaseDefinitions defs(sound / "control.ged", ui);
        EXPECT_TRUE(Reorganiser(DatabaseFolder{sound, 0}, defs, files, ui).reorganise());
        return recordFiles(sound);
    }

    // Returns a reference into the rescue's plan, so the rescue must outlive it. A record missing
    // from the plan throws, which fails the test at that point instead of handing back something
    // empty.
    const DamagedRecord& planned(const DatabaseRescue& rescue, const std::string& type, int rin)
    {
        for (const DamagedRecord& record : rescue.plan().records)
            if (record.recordTypeName == type && record.rin == rin)
                return record;
        throw std::runtime_error("not planned: " + type + " " + std::to_string(rin));
    }

    // Runs after the test body, when the rescues declared there are already destroyed, and so
    // covers the refused ones too. fs::is_empty throws on a path that does not exist, so the
    // scratch folder itself must still be there.
    void TearDown() override { EXPECT_TRUE(fs::is_empty(scratch)) << "unpacked archives were left behind"; }

    // Declared first because the paths below are built from it, and members are initialised in
    // order of declaration. It is also destroyed last, after the temporary folder set up inside
    // it.
    TempFolder dir;
    fs::path scratch = dir / "scratch";
    OwnTemporaryFolder temporary{scratch};
    fs::path db = dir / "Family.stx";
    fs::path backups = dir / "backups";
    RecordingUi ui;
    RealFileSystem files{false};
};

// Both archives are made before the damage and hold the same sound records, so day 2 must win for
// all four. Each record gets another kind of damage, spread over both types.
TEST_F(Rescue, DamagedRecordsComeBackAsReorganisingTheSoundDatabaseGivesThem)
{
    writeDatabase(db);
    backUp(1);
    backUp(2);
    damage("Person", 2, Damage::GroupLength);
    damage("Person", 5, Damage::UnknownField);
    damage("Family", 3, Damage::WrongRin);
    damage("Family", 9, Damage::DeletedMark);
    // Taken before the rescue, as the state that restoring the previous version has to bring back
    // byte for byte.
    const auto damaged = recordFiles(db);

    DatabaseRescue rescue(files, db, backups, ui);
    const RescuePlan& plan = rescue.plan();
    ASSERT_EQ(plan.records.size(), 4u);
    EXPECT_TRUE(plan.refusal.empty()) << plan.refusal;
    EXPECT_TRUE(plan.passedOver.empty());
    struct Expected {
        const char* type;
        int rin;
        const char* problem;
        const char* textNow;
    };
    // The text now readable differs by damage: the record with the unknown field yields none,
    // while the other three still show their name.
    for (const Expected& e : {Expected{"Person", 2, "group length ", "Person 2"},
                              Expected{"Person", 5, "unknown field, code 63", ""},
                              Expected{"Family", 3, "own RIN 4", "Family 3"},
                              Expected{"Family", 9, "marked deleted", "Family 9"}}) {
        SCOPED_TRACE(std::string(e.type) + " " + std::to_string(e.rin));
        const DamagedRecord& record = planned(rescue, e.type, e.rin);
        ASSERT_FALSE(record.problems.empty());
        EXPECT_TRUE(record.problems[0].starts_with(e.problem)) << ::testing::PrintToString(record.problems);
        EXPECT_EQ(record.now.firstText, e.textNow);
        ASSERT_TRUE(record.copy);
        // The newest archive that holds it sound.
        EXPECT_EQ(record.copy->archive.filename(), "Family.stx(250302-1200).zip");
        EXPECT_EQ(record.copy->entry.date, "250302");
        EXPECT_EQ(record.copy->version.firstText, std::string(e.type) + " " + std::to_string(e.rin));
    }

    const RescueResult result = rescue.rescue(false, dayAt(3));
    EXPECT_TRUE(result.allOk) << ::testing::PrintToString(ui.texts());
    ASSERT_TRUE(result.check) << result.checkFailure;
    EXPECT_FALSE(result.check->session().hasErrors());
    EXPECT_TRUE(result.savedTexts.empty());
    // Whole files are compared, not just the four records, so a sound record changed or laid out
    // differently from a reorganised database would show here as well.
    EXPECT_EQ(recordFiles(db), reorganised());
    // A plan is carried out once: its old files are the previous version.
    EXPECT_THROW((void)rescue.rescue(false, dayAt(3)), RescueRefused);
    EXPECT_EQ(recordFiles(db), reorganised());

    // The maintenance page's Restore takes the rescue back.
    const DatabaseDefinitions defs(db / "control.ged", ui);
    PreviousVersion previous(DatabaseFolder{db, 0}, defs, files);
    ASSERT_EQ(previous.status(), PreviousVersion::Status::Complete);
    previous.restore();
    EXPECT_EQ(recordFiles(db), damaged);
}

// Person 3 has another text in each version, which tells the archive it came from. Person 4 is
// damaged in the archive of day 3, so its copy must come from day 2 although Person 3 is taken
// from day 3.
TEST_F(Rescue, EachRecordComesFromTheNewestArchiveThatHoldsItSound)
{
    const Version v1{{{{"Person", 3}, "Person 3, first"}}};
    const Version v2{{{{"Person", 3}, "Person 3, second"}}};
    const Version v3{{{{"Person", 3}, "Person 3, third"}}};
    writeDatabase(db, v1);
    backUp(1);
    writeDatabase(db, v2);
    backUp(2);
    writeDatabase(db, v3);
    damage("Person", 4, Damage::UnknownField, v3);
    backUp(3);  // holds Person 4 damaged
    // Written anew after the archive was made, so that the database starts sound again and has
    // just the two damages that follow.
    writeDatabase(db, v3);
    damage("Person", 3, Damage::WrongRin, v3);
    damage("Person", 4, Damage::DeletedMark, v3);

    // Newer than all: archives that must never be used.
    Version other = v3;
    // This archive is newer and its Person 4 is sound, so it would win if definitions were not
    // compared. Its distinct text would then appear in the result.
    other.moreFields = true;
    other.names[{"Person", 4}] = "Person 4, other definitions";
    writeDatabase(dir / "Other" / "Family.stx", other);
    fs::rename(backUp(4, dir / "Other" / "Family.stx"), backups / "Family.stx(250304-1300).zip");
    writeDatabase(dir / "Other.stx", v3);
    // The archive's name now says Family.stx while its contents are still Other.stx, so it has to
    // be opened before it can be passed over. The archive of day 7 keeps its own name and does not
    // appear in the list at all.
    fs::rename(backUp(5, dir / "Other.stx"), backups / "Family.stx(250305-1300).zip");
    writeDatabase(dir / "Family.stg", v3);
    fs::rename(backUp(6, dir / "Family.stg"), backups / "Family.stx(250306-1300).zip");
    backUp(7, dir / "Other.stx");  // another database's, by its name: not even opened
    const std::string good = fileText(backups / "Family.stx(250303-1200).zip");
    int day = 10;
    std::set<std::string> hostile;
    for (const HostileArchive& archive : hostileArchives(dir / "outside", db, good)) {
        const std::string what = archive.what;
        if (what != "truncated to half" && what != "parent of Temp" && what != "bad CRC" && what != "empty file")
            continue;
        // Days count up from 10, for example 250310-0800, which puts these archives ahead of the
        // sound ones in the search.
        const std::string name = "Family.stx(2503" + std::to_string(day++) + "-0800).zip";
        writeFile(backups / name, archive.bytes);
        hostile.insert(name);
    }

    DatabaseRescue rescue(files, db, backups, ui);
    const DamagedRecord& person3 = planned(rescue, "Person", 3);
    const DamagedRecord& person4 = planned(rescue, "Person", 4);
    ASSERT_TRUE(person3.copy);
    ASSERT_TRUE(person4.copy);
    EXPECT_EQ(person3.copy->archive.filename(), "Family.stx(250303-1200).zip");
    EXPECT_EQ(person3.copy->version.firstText, "Person 3, third");
    EXPECT_EQ(person4.copy->archive.filename(), "Family.stx(250302-1200).zip");

    std::map<std::string, std::string> passed;
    for (const PassedArchive& archive : rescue.plan().passedOver)
        passed[archive.archive.filename().string()] = archive.why;
    // Three for days 4, 5 and 6, plus the hostile ones. The size is checked before the lookups
    // below, because operator[] adds an empty entry for a name that is missing.
    EXPECT_EQ(passed.size(), 3u + hostile.size()) << ::testing::PrintToString(passed);
    EXPECT_EQ(passed["Family.stx(250304-1300).zip"], "its definitions are not the database's own");
    EXPECT_EQ(passed["Family.stx(250305-1300).zip"], "holds another database (Other.stx)");
    EXPECT_EQ(passed["Family.stx(250306-1300).zip"], "holds the database as another size-type (Family.stg)");
    for (const std::string& name : hostile)
        EXPECT_FALSE(passed[name].empty()) << name;

    ASSERT_TRUE(rescue.rescue(false, dayAt(20)).allOk);
    EXPECT_EQ(recordFiles(db), reorganised(v3));
}

// A record damaged in every archive has no sound copy: it stays as it is,
// or, when the user asks, its fields are saved as text and it is left out.
TEST_F(Rescue, ARecordWithoutASoundCopyStaysOrIsSavedAndLeftOut)
{
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "left out" : "kept");
        // Both rounds use the same days, so the archive of the first round would otherwise still
        // hold the name the second one needs.
        fs::remove_all(backups);
        writeDatabase(db);
        // Damaged before the backup, so the one archive holds the damage too. Person 2 is damaged
        // after it and can still be taken back, which gives each round one record of either kind.
        damage("Family", 7, Damage::UnknownField);
        backUp(1);
        damage("Person", 2, Damage::DeletedMark);
        const std::string family7 = fileText(db / "Family.dat");

        DatabaseRescue rescue(files, db, backups, ui);
        const DamagedRecord& family = planned(rescue, "Family", 7);
        EXPECT_FALSE(family.copy);
        EXPECT_TRUE(planned(rescue, "Person", 2).copy);
        const RescueResult result = rescue.rescue(drop, dayAt(2, 9));
        ASSERT_TRUE(result.allOk);
        ASSERT_TRUE(result.check);
        const Session& check = result.check->session();
        const DatabaseDefinitions defs(db / "control.ged", ui);

        RecordScanner* scanner = check.scanner("Family");
        ASSERT_NE(scanner, nullptr);
        if (!drop) {
            // Kept: the check still finds it, with the same fields.
            EXPECT_TRUE(check.hasErrors());
            EXPECT_EQ(errorTexts(scanner->displayRin(7).fields), family.problems);
            // Its own RIN, its length and its fields as they were; only
            // its blocks are counted afresh.
            const Bytes now = storedRecord(db, "Family", 7, BlockSize);
            const Bytes& before = family.now.record;
            // Must hold before the comparisons, which take their length from now and would
            // otherwise run past the end of before. Bytes 2 and 3, the count of blocks, are left
            // out of them.
            ASSERT_EQ(now.size(), before.size());
            EXPECT_TRUE(std::equal(now.begin(), now.begin() + 2, before.begin()));
            EXPECT_TRUE(std::equal(now.begin() + 4, now.end(), before.begin() + 4));
            EXPECT_TRUE(result.savedTexts.empty());
        } else {
            EXPECT_FALSE(check.hasErrors());
            // Index entries count from 0, so entry 6 belongs to RIN 7. NoBlock means the RIN is
            // free after the record was left out.
            EXPECT_EQ(scanner->index().entry(6), NoBlock);
            ASSERT_EQ(result.savedTexts.size(), 1u);
            EXPECT_EQ(result.savedTexts[0], backups / "Family.stx Family RIN 7 (250302-0900).txt");
            const std::string saved = fileText(result.savedTexts[0]);
            EXPECT_EQ(saved, family.savedFieldList);
            EXPECT_NE(saved.find("Stirpex Vaultix: Family.stx: Family"), std::string::npos);
            EXPECT_NE(saved.find("unknown field"), std::string::npos);
        }
        PreviousVersion(DatabaseFolder{db, 0}, defs, files).restore();
        EXPECT_EQ(fileText(db / "Family.dat"), family7);
    }
}

TEST_F(Rescue, RefusedBeforeAnythingIsWritten)
{
    writeDatabase(db);
    // Person 9's entry leads past the end of its data file, and no archive
    // holds Person 9 sound: it can be neither kept nor taken back.
    Bytes index = readWholeFile(db / "Person.ind");
    // Two bytes to an entry, counted from 0: RIN 9 is entry 8 and starts at byte 16. In either
    // byte order the value is above 30000, far beyond what nine small records fill.
    index[2 * 8] = 0xF0, index[2 * 8 + 1] = 0x7F;
    writeFile(db / "Person.ind", index);
    backUp(1);
    damage("Person", 2, Damage::UnknownField);
    const auto before = folderSnapshot(db);
    {
        DatabaseRescue rescue(files, db, backups, ui);
        EXPECT_TRUE(planned(rescue, "Person", 2).copy);
        EXPECT_FALSE(planned(rescue, "Person", 9).copy);
        EXPECT_FALSE(planned(rescue, "Person", 9).copyable);
        EXPECT_THROW((void)rescue.rescue(false, dayAt(3)), RescueRefused);
    }
    EXPECT_EQ(folderSnapshot(db), before);

    // A previous version kept: no rescue until it is restored or purged.
    fs::create_directories(db / "vtx$bk");
    // One record type's files are enough to count as a previous version. The rescue below asks for
    // records to be left out, and is refused all the same.
    for (const char* name : {"Person.dat", "Person.ind", "Person.spc"})
        fs::copy_file(db / name, db / "vtx$bk" / name);
    const auto withPrevious = folderSnapshot(db);
    DatabaseRescue rescue(files, db, backups, ui);
    EXPECT_FALSE(rescue.plan().refusal.empty());
    EXPECT_THROW((void)rescue.rescue(true, dayAt(3)), RescueRefused);
    EXPECT_EQ(folderSnapshot(db), withPrevious);
}

// Days 1 and 2 are sound, days 3 to 7 share one damaged state, and Person 5 is damaged last, so
// that day 7 still holds it sound.
TEST_F(Rescue, ArchivesHoldingTheSameFilesAreReadOnceAndTheSearchStopsWhenAllAreFound)
{
    writeDatabase(db);
    backUp(1);
    backUp(2);
    damage("Person", 2, Damage::UnknownField);
    damage("Family", 3, Damage::DeletedMark);
    for (int day = 3; day <= 7; ++day)
        backUp(day);  // each holds both damaged: the same files
    damage("Person", 5, Damage::GroupLength);

    const auto before = folderSnapshot(dir.path());
    DatabaseRescue rescue(files, db, backups, ui);
    // The newest, then the sound one; the one older still is not needed.
    // Family's files in the newest are the database's own: only Person's
    // are read there. Nothing is written anywhere.
    EXPECT_EQ(rescue.plan().recordTypesRead, 3);
    // Days 7 down to 2. Days 3 to 6 repeat the files of day 7 and cost no reading; day 2 adds
    // Person and Family to the Person read from day 7, which makes the three above.
    EXPECT_EQ(rescue.plan().archivesLookedAt, 6);
    EXPECT_EQ(folderSnapshot(dir.path()), before);
    for (const auto& [type, rin] : {std::pair{"Person", 2}, std::pair{"Family", 3}}) {
        ASSERT_TRUE(planned(rescue, type, rin).copy);
        EXPECT_EQ(planned(rescue, type, rin).copy->archive.filename(), "Family.stx(250302-1200).zip");
    }
    // The choice is made record by record: day 7 serves for Person 5 even though its Person 2 is
    // damaged.
    EXPECT_EQ(planned(rescue, "Person", 5).copy->archive.filename(), "Family.stx(250307-1200).zip");
}

}  // namespace
