/*
 * Checks the rewriting of a database's record files, in place or into a new folder with another
 * block size, and the way back through the previous version that a run in place keeps. The
 * expected index, data and space files are computed here from a plain list of records and compared
 * byte for byte with what the program wrote. A second fixture replaces or leaves out single
 * records during the run. The closing sweep makes one file operation after another fail, lets
 * recovery tidy up, and checks that the original bytes can still be had. A run in place is refused
 * while a previous version exists, so tests that run twice remove or restore it first.
 */
#include "database_builder.h"
#include "faulty_file_system.h"
#include "record_damage.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include "core/definitions/database_definitions.h"
#include "core/maintenance/previous_version.h"
#include "core/maintenance/record_overrides.h"
#include "core/records/database_files.h"
#include "core/maintenance/reorganiser.h"
#include "core/platform/file_reading.h"
#include "core/records/record_files.h"
#include "core/recovery/interrupted_jobs.h"

#include <gtest/gtest.h>

#include <map>

using namespace vaultix;

namespace {

// A record as it should come out: its RIN and its field bytes, without header or padding.
struct Record {
    int rin;
    Bytes fields;
};

// Numbers in the record files are two bytes, low byte first.
void put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The three files a reorganisation must write for these records, worked
// out here independently of the program.
struct Expected {
    Bytes index, data, space;
};

// Lays the records out one after another in the order given, so the list must be sorted by RIN as
// the program packs them. The entry count is that of the old index, which limits the length of the
// new one.
Expected expected(const std::vector<Record>& records, int indexEntries, int blockSize)
{
    Expected e;
    std::map<int, unsigned> blockOf;
    unsigned next = 0;
    int lastUsed = 0;
    for (const Record& r : records) {
        const auto length = static_cast<unsigned>(r.fields.size());
        // Header and fields, rounded up to whole blocks. With 42 bytes of fields and blocks of 16,
        // 48 bytes fill exactly 3 blocks; one byte more would take a fourth.
        const unsigned blocks = (length + 6 + static_cast<unsigned>(blockSize) - 1) / static_cast<unsigned>(blockSize);
        put16(e.data, static_cast<unsigned>(r.rin));
        // The header is the RIN, the block count and the length of the fields, two bytes each.
        put16(e.data, blocks);
        put16(e.data, length);
        e.data.insert(e.data.end(), r.fields.begin(), r.fields.end());
        // The rest of the last block is filled with zeros, unlike the end of the file, which is
        // filled with 0xFF.
        e.data.resize(e.data.size() + blocks * static_cast<unsigned>(blockSize) - 6 - length, 0);
        blockOf[r.rin] = next;
        next += blocks;
        lastUsed = std::max(lastUsed, r.rin);
    }
    // The data file grows to a multiple of 8064 bytes. An exact multiple gets nothing more, but an
    // empty file still gets one full portion.
    const std::size_t fill = e.data.size() % 8064 ? 8064 - e.data.size() % 8064 : (e.data.empty() ? 8064 : 0);
    e.data.resize(e.data.size() + fill, 0xFF);
    // The last used RIN rounded up to a multiple of 128, and 128 at least: 130 gives 256. The loop
    // below never makes the index longer than it was, so 100 entries stay 100.
    const int keep = std::max(128, (lastUsed + 127) / 128 * 128);
    for (int rin = 1; rin <= std::min(indexEntries, keep); ++rin)
        put16(e.index, blockOf.count(rin) ? blockOf[rin] : 0xFFFF);
    // The first pair is the one free chunk, from the first block after the records to the end mark
    // 0xFFFF. With 63 unused pairs the file comes to 256 bytes.
    put16(e.space, next);
    put16(e.space, 0xFFFF);
    for (int i = 1; i < 64; ++i)
        put16(e.space, 0xFFFF), put16(e.space, 0xFFFF);
    return e;
}

class Reorganise : public ::testing::Test {
protected:
    Reorganise() { db.record("Person", {{"Name", "text"}}); }

    // Keeps the record twice: in the planned database, where damage may alter it, and untouched in
    // the list from which the expected files are worked out.
    void add(int rin, Bytes fields, std::function<void(support::PlannedRecord&)> damage = {})
    {
        auto& record = db.add("Person", rin, {});
        record.rawFields = fields;
        if (damage)
            damage(record);
        records.push_back({rin, std::move(fields)});
    }

    // Writes the planned files into the folder before each run, so a second call starts from the
    // original database again. A previous version left by an earlier call stays and makes the run
    // refuse.
    bool reorganise(int sizeType = 0)
    {
        db.write(folder(), sizeType);
        // Read from the control file just written, so this cannot come before the write.
        defs = DatabaseDefinitions(folder() / "control.ged", ui);
        Reorganiser run(DatabaseFolder{folder(), sizeType}, defs, fs, ui);
        const bool ok = run.reorganise();
        // The runner ends with this method, so its rows are copied for the tests.
        rows = run.rows();
        return ok;
    }

    Bytes file(const char* name) const { return readWholeFile(folder() / name); }
    std::filesystem::path folder() const { return dir / "Db.stx"; }

    // Needs the records in RIN order and the entry count of the index as it was before the run.
    void expectFiles(int indexEntries, int blockSize)
    {
        const Expected e = expected(records, indexEntries, blockSize);
        EXPECT_EQ(file("Person.ind"), e.index);
        EXPECT_EQ(file("Person.dat"), e.data);
        EXPECT_EQ(file("Person.spc"), e.space);
    }

    support::TempFolder dir;
    support::DatabaseBuilder db;
    support::RecordingUi ui;
    RealFileSystem fs;
    DatabaseDefinitions defs;
    std::vector<Record> records;
    std::vector<Reorganiser::Row> rows;
};

// One text field: code 0, a one-byte length and the letters, so the fields take two bytes more
// than the text. Lengths above 255 would not fit.
Bytes text(std::size_t length)
{
    Bytes fields{0x00, static_cast<std::uint8_t>(length)};
    fields.resize(2 + length, 'x');
    return fields;
}

TEST_F(Reorganise, AllEntriesFree)
{
    // No RIN is used, so the 300 entries shrink to the least length, 128 entries or 256 bytes.
    db.indexLength("Person", 300);
    ASSERT_TRUE(reorganise());
    expectFiles(300, 16);
    EXPECT_EQ(file("Person.dat").size(), 8064u);
    EXPECT_EQ(file("Person.ind").size(), 256u);
}

TEST_F(Reorganise, IndexShortenedToAMultipleOf128)
{
    add(130, text(3));
    db.indexLength("Person", 300);
    ASSERT_TRUE(reorganise());
    EXPECT_EQ(file("Person.ind").size(), 2u * 256);
    expectFiles(300, 16);
}

TEST_F(Reorganise, ShortIndexKeepsItsLength)
{
    add(40, text(3));
    db.indexLength("Person", 100);
    ASSERT_TRUE(reorganise());
    EXPECT_EQ(file("Person.ind").size(), 2u * 100);
    expectFiles(100, 16);
}

TEST_F(Reorganise, PacksInRinOrderKeepingFreeRins)
{
    // Added out of order, with unused blocks at the end. After packing, RIN 1 takes blocks 0 and 1
    // (28 bytes), RIN 2 block 2 (11 bytes) and RIN 4 blocks 3 to 5 (48 bytes).
    add(4, text(40));
    add(2, text(3));
    add(1, text(20));
    db.gap("Person", 5);
    // The expected files follow the order of this list, and the program packs by RIN.
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.rin < b.rin; });
    ASSERT_TRUE(reorganise());
    expectFiles(4, 16);
    const Bytes index = file("Person.ind");
    // Entries start at twice the RIN less one, so RIN 3 is at byte 4.
    EXPECT_EQ(index[4], 0xFF);  // RIN 3 stays free
    EXPECT_EQ(rows[0].status, "OK");
}

TEST_F(Reorganise, DataLengthTenAtSixteenAndFortyEightBytes)
{
    for (const int sizeType : {0, 1}) {
        SCOPED_TRACE(sizeType);
        records.clear();
        db = support::DatabaseBuilder();
        db.record("Person", {{"Name", "text"}});
        // With the 6-byte header this is exactly 16 bytes: one full block of 16, or one block of
        // 48 with 32 bytes of padding.
        add(1, text(8));  // data length 10
        // The first round leaves its previous version inside the folder, and the second would be
        // refused because of it.
        std::filesystem::remove_all(folder());
        ASSERT_TRUE(reorganise(sizeType));
        expectFiles(1, sizeType == 0 ? 16 : 48);
    }
}

TEST_F(Reorganise, LongestRecordAndOneByteMore)
{
    Bytes longest{0x80 | 0x00, 0};  // a repeat count of 0, then filler bytes
    longest.resize(32000, 0);
    add(1, longest);
    ASSERT_TRUE(reorganise(4));
    expectFiles(1, 144);
    // 32000 bytes and the header make 32006, which needs 223 blocks of 144, as 222 hold only
    // 31968. The block count is at byte 2 of the header.
    EXPECT_EQ(readLittleEndian(file("Person.dat").data() + 2, 2), 223u);
}

TEST_F(Reorganise, TooLargeOrWrongOwnRinFailsLeavingTheFilesAlone)
{
    struct Case {
        std::function<void(support::PlannedRecord&)> damage;
        std::size_t length;
        const char* message;
    };
    // The length is one byte over the longest record allowed. The second case has a fair length
    // but a header that names another RIN. An empty damage function means that nothing is altered.
    for (const Case& c : {Case{{}, 32001, "Record too large (32001 in rin 2)"},
                          Case{[](auto& r) { r.ownRin = 9; }, 10, "header RIN 9 <> record rin 2"}}) {
        records.clear();
        db = support::DatabaseBuilder();
        db.record("Person", {{"Name", "text"}});
        std::filesystem::remove_all(folder());
        add(1, text(5));
        Bytes fields(c.length, 0);
        auto& record = db.add("Person", 2, {});
        record.rawFields = fields;
        if (c.damage)
            c.damage(record);
        // Written once here only to get the original bytes; the call below writes the same files
        // again before it runs.
        db.write(folder(), 4);
        const Bytes index = file("Person.ind");
        const Bytes data = file("Person.dat");
        ui.messages.clear();
        EXPECT_FALSE(reorganise(4));
        EXPECT_EQ(ui.messages.at(0).text, c.message);
        EXPECT_EQ(rows[0].status, "failed");
        EXPECT_EQ(file("Person.ind"), index);
        EXPECT_EQ(file("Person.dat"), data);
        // The temporary files of a failed type must be gone too, not just the originals unharmed.
        EXPECT_FALSE(std::filesystem::exists(folder() / "Person.da$"));
        EXPECT_FALSE(std::filesystem::exists(folder() / "Person.in$"));
    }
}

TEST_F(Reorganise, FailedRecordTypeDoesNotStopTheRun)
{
    db.record("Family", {{"Name", "text"}});
    db.record("Source", {{"Name", "text"}});
    add(1, text(4));
    // The type in the middle fails on its wrong RIN, so the last row shows that the run went on.
    // The result of the whole run is still false.
    db.add("Family", 1, {{"Name", "x"}}).ownRin = 2;
    db.add("Source", 1, {{"Name", "y"}});
    EXPECT_FALSE(reorganise());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, "OK");
    EXPECT_EQ(rows[1].status, "failed");
    EXPECT_EQ(rows[2].status, "OK");
}

TEST_F(Reorganise, PreviousVersionRestoreAndPurge)
{
    add(1, text(4));
    add(3, text(30));
    db.gap("Person", 3);
    db.write(folder(), 0);
    // The snapshot has to be taken before the first run, as that run replaces these files.
    const Bytes index = file("Person.ind"), data = file("Person.dat"), space = file("Person.spc");
    ASSERT_TRUE(reorganise());

    PreviousVersion previous(DatabaseFolder{folder(), 0}, defs, fs);
    EXPECT_EQ(previous.status(), PreviousVersion::Status::Complete);
    EXPECT_TRUE(previous.statusText().ends_with(" complete"));
    EXPECT_GT(previous.statusText().size(), 10u);  // the flag's date comes first
    EXPECT_TRUE(previous.restoreEnabled());

    // A second run is refused while the previous version exists.
    ui.messages.clear();
    EXPECT_FALSE(reorganise());
    EXPECT_EQ(ui.messages.at(0).text, "Previous back-up exists");

    // Restore moves the old files back and also removes their folder, and with it the reason to
    // refuse the next run.
    previous.restore();
    EXPECT_EQ(file("Person.ind"), index);
    EXPECT_EQ(file("Person.dat"), data);
    EXPECT_EQ(file("Person.spc"), space);
    EXPECT_FALSE(std::filesystem::exists(previous.folder()));
    EXPECT_EQ(previous.statusText(), "none");

    // Makes a new previous version for the purge, which must delete the kept files and leave the
    // reorganised ones in use.
    ASSERT_TRUE(reorganise());
    const Bytes reorganised = file("Person.dat");
    // Kept files marked read-only (copied back from a CD, say) are the
    // program's own all the same, and go.
    for (const auto& kept : std::filesystem::directory_iterator(previous.folder()))
        std::filesystem::permissions(kept.path(), std::filesystem::perms::owner_read);
    previous.purge();
    EXPECT_FALSE(std::filesystem::exists(previous.folder()));
    EXPECT_EQ(file("Person.dat"), reorganised);
}

TEST_F(Reorganise, NoSpaceFileLeavesAPartialPreviousVersion)
{
    add(1, text(4));
    // With no old space file there are only two files to keep. The run still writes a new space
    // file, but the incomplete set can be purged and not restored.
    db.withoutSpaceFile("Person");
    ASSERT_TRUE(reorganise());
    EXPECT_EQ(file("Person.spc").size(), 256u);
    PreviousVersion previous(DatabaseFolder{folder(), 0}, defs, fs);
    EXPECT_EQ(previous.status(), PreviousVersion::Status::Partial);
    EXPECT_FALSE(previous.restoreEnabled());
    EXPECT_TRUE(previous.purgeEnabled());
}

TEST_F(Reorganise, StatusTexts)
{
    add(1, text(4));
    db.write(folder(), 0);
    defs = DatabaseDefinitions(folder() / "control.ged", ui);
    PreviousVersion previous(DatabaseFolder{folder(), 0}, defs, fs);
    EXPECT_EQ(previous.statusText(), "none");
    std::filesystem::create_directories(previous.folder());
    // The flag only carries a date. Without kept record files it does not make a previous version.
    support::writeFile(previous.folder() / "flag", std::string());
    EXPECT_EQ(previous.statusText(), "none");  // only the flag
    std::filesystem::remove(previous.folder() / "flag");
    // Person is the only record type here, so its three files make a complete set. Their content
    // does not matter for the status.
    for (const char* ext : {".dat", ".ind", ".spc"})
        support::writeFile(previous.folder() / (std::string("Person") + ext), std::string("x"));
    // The leading space normally parts the date from the word and stays when there is no date.
    EXPECT_EQ(previous.statusText(), " complete");  // no flag, the word alone
}

TEST(FlagTime, MidnightShowsTheDateAlone)
{
    std::tm midnight{};
    midnight.tm_year = 2025 - 1900;
    midnight.tm_mon = 2;
    midnight.tm_mday = 5;
    // Lets mktime find out whether summer time applies, so that the result is midnight by the
    // local clock. The month counts from 0, which makes 2 March.
    midnight.tm_isdst = -1;
    const auto atMidnight = std::chrono::system_clock::from_time_t(std::mktime(&midnight));
    EXPECT_EQ(flagTimeText(atMidnight).find(':'), std::string::npos);
    // 61 seconds later it is 00:01:01, where both minutes and seconds differ from zero, so the
    // text must contain a time.
    EXPECT_NE(flagTimeText(atMidnight + std::chrono::seconds(61)).find(':'), std::string::npos);
}

TEST_F(Reorganise, ResizeWritesANewFolderAndLeavesTheOldOne)
{
    add(1, text(40));
    add(2, text(3));
    db.write(folder(), 0);
    const Bytes index = file("Person.ind"), data = file("Person.dat");
    defs = DatabaseDefinitions(folder() / "control.ged", ui);
    Reorganiser run(DatabaseFolder{folder(), 0}, defs, fs, ui);
    // Size type 4 means blocks of 144 bytes, the size used for the expected files below. The
    // target folder must not exist yet.
    ASSERT_TRUE(run.resize(dir / "Db.stm", 4));
    EXPECT_EQ(file("Person.ind"), index);
    EXPECT_EQ(file("Person.dat"), data);
    const Expected e = expected(records, 2, 144);
    EXPECT_EQ(readWholeFile(dir / "Db.stm" / "Person.dat"), e.data);
    EXPECT_EQ(readWholeFile(dir / "Db.stm" / "Person.ind"), e.index);
    // The new folder has to be a database of its own, so the files that hold no records go along
    // unchanged.
    EXPECT_EQ(readWholeFile(dir / "Db.stm" / "control.ged"), file("control.ged"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Db.stm" / "lists.dat"));
    EXPECT_FALSE(std::filesystem::exists(folder() / "Person.sp$"));

    ui.messages.clear();
    EXPECT_FALSE(run.resize(dir / "Db.stm", 4));  // the folder exists now
    EXPECT_TRUE(ui.messages.at(0).text.starts_with("Error in creating resized database: "));
}

// A sound database and a copy of it damaged in place; both rewritten, the
// damaged one taking records from elsewhere.
class ReorganiseWithOverrides : public ::testing::Test {
protected:
    static constexpr int BlockSize = 16;

    // Writes one plan into two folders, so the databases are equal byte for byte until a test
    // damages one. The definitions are read once and serve for both.
    ReorganiseWithOverrides()
    {
        support::DatabaseBuilder db;
        db.group("Event", {{"Date", "date"}, {"Place", "text"}});
        for (const char* type : {"Person", "Family"}) {
            db.record(type, {{"Name", "text"}, {"Birth", "Event"}});
            for (int rin = 1; rin <= 12; ++rin) {
                if (rin == 6)
                    continue;  // a free RIN between
                db.add(type, rin,
                       {{"Name", std::string(type) + " " + std::to_string(rin)},
                        {"Birth", support::Items{{"Date", support::dateValue(rin, 3, 1900)},
                                                 {"Place", "Place " + std::to_string(rin)}}}});
                // Leaves 1, 2 or 0 unused blocks after a record, so the files are not packed yet
                // and a run has something to move.
                db.gap(type, rin % 3);
            }
        }
        db.write(sound(), 0);
        db.write(damaged(), 0);
        defs = DatabaseDefinitions(sound() / "control.ged", ui);
    }

    std::filesystem::path sound() const { return dir / "Sound.stx"; }
    std::filesystem::path damaged() const { return dir / "Db.stx"; }

    bool reorganise(const std::filesystem::path& folder, const RecordOverrides& overrides = {})
    {
        Reorganiser run(DatabaseFolder{folder, 0}, defs, fs, ui);
        // The overrides must be handed over before the run; an empty set leaves it an ordinary
        // reorganisation.
        run.takeRecordsFrom(overrides);
        return run.reorganise();
    }

    // Reads the six record files under their names, so two databases or two states of one can be
    // compared in one step. A file that is missing is not allowed for.
    static std::map<std::string, Bytes> recordFiles(const std::filesystem::path& folder)
    {
        std::map<std::string, Bytes> files;
        for (const char* name : {"Person.dat", "Person.ind", "Person.spc", "Family.dat", "Family.ind", "Family.spc"})
            files[name] = readWholeFile(folder / name);
        return files;
    }

    support::TempFolder dir;
    support::RecordingUi ui;
    RealFileSystem fs;
    DatabaseDefinitions defs;
};

TEST_F(ReorganiseWithOverrides, SoundCopiesGiveTheFilesOfTheSoundDatabase)
{
    using support::Damage;
    struct Damaged {
        const char* type;
        int rin;
        Damage damage;
    };
    const std::vector<Damaged> damages = {{"Person", 2, Damage::GroupLength},
                                          {"Person", 5, Damage::UnknownField},
                                          {"Family", 3, Damage::WrongRin},
                                          {"Family", 12, Damage::DeletedMark}};
    RecordOverrides overrides;
    for (const Damaged& d : damages) {
        // The group follows the name's item: its code, its length, the name.
        const std::string name = std::string(d.type) + " " + std::to_string(d.rin);
        // The last argument is where the group starts within the fields. For Person 2 the name has
        // 8 letters, so the group begins at 10.
        support::damageRecord(damaged(), d.type, d.rin, BlockSize, d.damage, 2 + name.size());
        // Overrides name a record type by its place in the definitions, Person 0 and Family 1.
        overrides.replace(d.type == std::string("Person") ? 0 : 1, d.rin,
                          support::storedRecord(sound(), d.type, d.rin, BlockSize));
    }
    // A RIN whose entry leads past the end of the data file: the damaged
    // record is never read.
    {
        Bytes index = readWholeFile(damaged() / "Person.ind");
        // The entry of RIN 9 starts at byte 16. The two bytes make block 0x7FF0, 32752, more than
        // 500000 bytes into a file that is far smaller.
        index[2 * 8] = 0xF0, index[2 * 8 + 1] = 0x7F;
        support::writeFile(damaged() / "Person.ind", index);
        overrides.replace(0, 9, support::storedRecord(sound(), "Person", 9, BlockSize));
    }
    // Taken after all the damage and before the run, because a restore must bring back the damaged
    // files just as they were.
    const auto damagedFiles = recordFiles(damaged());

    // The sound database is packed by an ordinary run and then serves as the model. Its messages
    // are cleared so that a failure below shows only those of the second run.
    ASSERT_TRUE(reorganise(sound()));
    ui.messages.clear();
    ASSERT_TRUE(reorganise(damaged(), overrides)) << ::testing::PrintToString(ui.texts());
    EXPECT_EQ(recordFiles(damaged()), recordFiles(sound()));

    // The damaged files are the previous version, and Restore brings them back.
    PreviousVersion previous(DatabaseFolder{damaged(), 0}, defs, fs);
    ASSERT_EQ(previous.status(), PreviousVersion::Status::Complete);
    previous.restore();
    EXPECT_EQ(recordFiles(damaged()), damagedFiles);
}

TEST_F(ReorganiseWithOverrides, ALeftOutRecordIsGoneAndNothingElseChanges)
{
    std::vector<Record> persons, families;
    for (int rin = 1; rin <= 12; ++rin) {
        if (rin == 6)
            continue;
        const Bytes person = support::storedRecord(sound(), "Person", rin, BlockSize);
        const Bytes family = support::storedRecord(sound(), "Family", rin, BlockSize);
        // A stored record starts with its header, which is cut off here because expected() writes
        // its own.
        persons.push_back({rin, Bytes(person.begin() + RecordHeaderSize, person.end())});
        families.push_back({rin, Bytes(family.begin() + RecordHeaderSize, family.end())});
    }
    // Must be read before the run, which rewrites the index.
    const auto entries = static_cast<int>(readWholeFile(sound() / "Person.ind").size() / 2);
    RecordOverrides overrides;
    overrides.leaveOut(0, 4);
    overrides.leaveOut(1, 12);  // the last: its entry stays, free
    overrides.leaveOut(1, 6);   // a free RIN stays free
    ASSERT_TRUE(reorganise(sound(), overrides));

    // The fourth in the list is RIN 4, as the gap at RIN 6 comes later. The last family is RIN 12.
    persons.erase(persons.begin() + 3);
    families.pop_back();
    const Expected person = expected(persons, entries, BlockSize);
    const Expected family = expected(families, entries, BlockSize);
    EXPECT_EQ(readWholeFile(sound() / "Person.dat"), person.data);
    EXPECT_EQ(readWholeFile(sound() / "Person.ind"), person.index);
    EXPECT_EQ(readWholeFile(sound() / "Person.spc"), person.space);
    EXPECT_EQ(readWholeFile(sound() / "Family.dat"), family.data);
    EXPECT_EQ(readWholeFile(sound() / "Family.ind"), family.index);
    EXPECT_EQ(readWholeFile(sound() / "Family.spc"), family.space);
}

// Every file operation of a run fails in turn, once or from then on; after
// each, every record type still has all its original bytes in the database
// folder or in the previous version, and a Restore gives the database back.
class FaultSweep : public ::testing::TestWithParam<bool> {};

TEST_P(FaultSweep, NothingIsLostWhateverFails)
{
    const bool persistent = GetParam();
    support::DatabaseBuilder db;
    db.record("Person", {{"Name", "text"}});
    db.record("Family", {{"Name", "text"}});
    // With three record types a fault can fall before, within or after the work on one of them.
    db.record("Note", {{"Name", "text"}});
    for (int rin = 1; rin <= 5; ++rin) {
        db.add("Person", rin, {{"Name", "person " + std::to_string(rin)}});
        db.add("Family", rin, {{"Name", "family"}});
        db.add("Note", rin, {{"Name", "note"}});
        db.gap("Person", 1);
    }
    const std::vector<std::string> files = {"Person.dat", "Person.ind", "Person.spc", "Family.dat", "Family.ind",
                                            "Family.spc", "Note.dat",   "Note.ind",   "Note.spc"};
    int runs = 0;
    for (const bool resizing : {false, true}) {
        // Has no upper limit: it ends when a run gets through without reaching the chosen
        // operation, which means that every operation has had its turn.
        for (int failAt = 1;; ++failAt) {
            SCOPED_TRACE((resizing ? "resize, operation " : "reorganise, operation ") + std::to_string(failAt));
            // A fresh folder for each round, so that what one failed run leaves behind cannot
            // affect the next.
            support::TempFolder dir;
            const auto folder = dir / "Db.stx";
            db.write(folder, 0);
            // The original bytes, read before the run and through the ordinary file functions, so
            // they do not use up operations of the faulty file system.
            std::map<std::string, Bytes> original;
            for (const auto& name : files)
                original[name] = readWholeFile(folder / name);

            support::RecordingUi ui;
            const DatabaseDefinitions defs(folder / "control.ged", ui);
            support::FaultyFileSystem faulty(failAt, persistent);
            Reorganiser run(DatabaseFolder{folder, 0}, defs, faulty, ui);
            const bool ok = resizing ? run.resize(dir / "Db.stg", 1) : run.reorganise();
            ++runs;
            // A failed run tells the user; a run that says all went well
            // did its work (a failure to touch the flag file is no failure).
            if (!ok) {
                EXPECT_FALSE(ui.messages.empty());
            }

            // The next opening puts right what the run left; then every
            // record type is wholly old, or wholly new with its old files
            // kept in the previous version.
            RealFileSystem real;
            // Uses a file system that works, as after a restart. The checks below hold only after
            // this step, since a broken run may leave a record type half replaced.
            const RecoveryReport recovery = recoverInterruptedJobs(real, folder);
            EXPECT_TRUE(recovery.unresolved.empty()) << recovery.text();
            for (const std::string type : {"Person", "Family", "Note"}) {
                bool old = true, kept = true;
                for (const char* extension : {".dat", ".ind", ".spc"}) {
                    const auto name = type + extension;
                    // All three files of a type must match. A mix of old and new files would leave
                    // an index that does not fit its data.
                    old = old && std::filesystem::exists(folder / name) && readWholeFile(folder / name) == original[name];
                    kept = kept && std::filesystem::exists(folder / "vtx$bk" / name) &&
                           readWholeFile(folder / "vtx$bk" / name) == original[name];
                    EXPECT_FALSE(std::filesystem::exists(folder / (type + RecordFileKinds[0].temporary)));
                }
                // Resizing writes elsewhere, so the old files must still be in place; kept copies
                // are no excuse there.
                EXPECT_TRUE(old || (kept && !resizing)) << type;
                if (ok && !resizing) {
                    EXPECT_TRUE(kept) << type;
                }
            }
            // Must give the original files whether the run replaced all record types, some or
            // none, so it also has to do no harm where nothing was kept.
            PreviousVersion(DatabaseFolder{folder, 0}, defs, real).restore();
            for (const auto& name : files)
                EXPECT_EQ(readWholeFile(folder / name), original[name]) << name;
            // Asks whether a fault really occurred, not whether the run succeeded, because a run
            // can survive a fault and later operations must still be tried.
            if (!faulty.failed())
                break;
        }
    }
    // Guards the sweep itself: if the faults were never reached, both loops would end after one
    // round and the test would pass without checking much.
    EXPECT_GT(runs, 40);
}

// False makes one operation fail and lets the later ones work, so the clean-up can succeed. True
// keeps failing, so the clean-up fails as well.
INSTANTIATE_TEST_SUITE_P(Faults, FaultSweep, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "FromThenOn" : "Once"; });

}  // namespace
