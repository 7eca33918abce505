/*
 * Checks the repair of single records, erasing an index entry and taking a spare copy into use, by
 * comparing the Person files byte for byte with snapshots taken before. The fixture writes and
 * scans a small database; a test then passes a row to eraseRecord or useSpareRecord and looks at
 * the outcome, the recorded messages, the files and the session's changed flag. A row can be out
 * of date by the time of the repair, so several tests alter the files behind the session's back
 * first. The last test runs a repair through a file system that fails on purpose.
 */
#include "faulty_file_system.h"
#include "scan_fixture.h"

#include "core/platform/file_reading.h"
#include "core/platform/file_system.h"
#include "core/repair/record_repair.h"

#include <gtest/gtest.h>

using namespace vaultix;

namespace {

// A database whose Person 1 has a spare older copy (deleted mark set), and
// whose Person 3 is missing.
class Repairs : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.person(1, "Ann");
        f.person(2, "Bob");
        // The copy carries RIN 1 but gets no index entry, which makes it a spare and not the
        // record itself. Its deleted mark gives a reuse a bit to clear.
        auto& copy = f.person(1, "Ann, older");
        copy.indexed = false;
        copy.deleted = true;
        f.db.gap("Person", 1);
        // The space file lists the copy's place as free, so the scan adds no space rows. The tests
        // count on exactly two rows, missing and spare.
        f.db.freeChunk("Person", 2, 2);
        f.db.indexEntry("Person", 3, 0x7000);
        // The files are there only after open has written them, so the snapshots below must come
        // later. The scan has to be an advanced one to list the spare copy.
        f.open(true);
        index = readWholeFile(f.folder() / "Person.ind");
        data = readWholeFile(f.folder() / "Person.dat");
    }

    // Returns a reference into the scanner's own list. A test that uses the row after a successful
    // erase takes a copy, because the erase removes the row from that list. A status that is not
    // listed throws, which fails the test at once.
    const RecordRow& row(const std::string& status)
    {
        for (const RecordRow& r : f.scanner().recordRows())
            if (r.status == status)
                return r;
        throw std::runtime_error("no row " + status);
    }

    int rowCount(const std::string& status)
    {
        int count = 0;
        for (const RecordRow& r : f.scanner().recordRows())
            count += r.status == status ? 1 : 0;
        return count;
    }

    [[nodiscard]] Bytes indexNow() const { return readWholeFile(f.folder() / "Person.ind"); }
    [[nodiscard]] Bytes dataNow() const { return readWholeFile(f.folder() / "Person.dat"); }

    support::ScanFixture f;
    Bytes index;
    Bytes data;
};

TEST_F(Repairs, EraseShowsAsksAndClearsOnlyTheEntry)
{
    // Built by hand because this scan does not list sound records. The key 16 is the record's byte
    // offset in the data file, the second block of 16 bytes.
    const RecordRow okRow{16, 2, "OK", "", 16, 13};
    std::vector<std::string> shown;
    f.ui.messages.clear();
    const auto outcome = eraseRecord(f.scanner(), *f.session, okRow,
                                     [&](const RecordDisplay& d) { shown.push_back(d.title); });
    EXPECT_EQ(outcome, RepairOutcome::Done);
    EXPECT_EQ(shown, (std::vector<std::string>{"Text for RIN 2"}));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Erase record RIN 2?\n(Note: Re-scan to update record-counts)");
    EXPECT_EQ(f.ui.messages[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(f.ui.messages[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(helpContextNumber(f.ui.messages[0].helpContext), 55);

    Bytes expected = index;
    // An index entry takes two bytes, so RIN 2 lies at bytes 2 and 3. The value 0xFFFF marks the
    // entry as free.
    expected[2] = expected[3] = 0xFF;
    EXPECT_EQ(indexNow(), expected);
    EXPECT_EQ(dataNow(), data);
    EXPECT_TRUE(f.session->recordsChanged());
}

TEST_F(Repairs, EraseCancelledWritesNothingAndKeepsTheRow)
{
    const RecordRow missing = row("missing");
    // Answers are queued before the call. Tests that queue none see the repair go ahead.
    f.ui.answers = {Answer::Cancel};
    bool shown = false;
    EXPECT_EQ(eraseRecord(f.scanner(), *f.session, missing, [&](const RecordDisplay&) { shown = true; }),
              RepairOutcome::Cancelled);
    EXPECT_FALSE(shown);  // a missing record has nothing to show
    EXPECT_EQ(indexNow(), index);
    EXPECT_FALSE(f.session->recordsChanged());
    EXPECT_EQ(f.scanner().recordRows().size(), 2u);
}

TEST_F(Repairs, EraseMissingRecordThenAgain)
{
    // A copy, since the first erase drops the listed row and the second call still needs its
    // values.
    const RecordRow missing = row("missing");
    EXPECT_EQ(eraseRecord(f.scanner(), *f.session, missing), RepairOutcome::Done);
    EXPECT_EQ(indexNow()[4], 0xFF);
    EXPECT_EQ(indexNow()[5], 0xFF);
    EXPECT_EQ(f.scanner().recordRows().size(), 1u);  // the row went, the rest stays

    f.ui.messages.clear();
    // The row is stale now. The repair looks at the entry on disk again, finds it free, and gives
    // a notice where it would otherwise ask.
    EXPECT_EQ(eraseRecord(f.scanner(), *f.session, missing), RepairOutcome::AlreadyErased);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Record already erased");
    EXPECT_EQ(helpContextNumber(f.ui.messages[0].helpContext), 100);
}

TEST_F(Repairs, ReuseAsksTwiceWhenTheRinHasARecord)
{
    const RecordRow spare = row("spare");
    f.ui.messages.clear();
    EXPECT_EQ(useSpareRecord(f.scanner(), *f.session, spare), RepairOutcome::Done);
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[0].text, "Use spare record, Rin 1?\n(Note: Re-scan to update display)");
    EXPECT_EQ(f.ui.messages[1].text, "Replace existing record, Rin 1?");
    EXPECT_EQ(f.ui.messages[1].buttons, Buttons::YesNo);

    Bytes expectedIndex = index;
    // The entry holds a block number, low byte first, while the row's key is a byte offset. A key
    // of 32 would give block 2, stored as 2 and 0.
    expectedIndex[0] = static_cast<std::uint8_t>(spare.key / 16);
    expectedIndex[1] = 0;
    EXPECT_EQ(indexNow(), expectedIndex);
    Bytes expectedData = data;
    // Bytes 2 and 3 of a record header hold the block count, and its top bit is the deleted mark.
    // Clearing that bit turns 0x8001 into 0x0001 and leaves the count alone.
    expectedData[static_cast<std::size_t>(spare.key) + 3] &= 0x7F;
    EXPECT_EQ(dataNow(), expectedData);
    EXPECT_TRUE(f.session->recordsChanged());

    // The copy is now the record of RIN 1, and the old record a spare.
    f.session->scanRecordTypes();
    EXPECT_EQ(f.scanner().displayRin(1).fields[0].text, "Ann, older");
}

TEST_F(Repairs, ReuseAsksOnceWhenTheRinWasErasedMeanwhile)
{
    const RecordRow spare = row("spare");
    // Frees the entry of RIN 1 on disk only; the scan still knows it as used. The second question
    // must therefore depend on the file as it is now, not on the scan.
    RealFileSystem().writeAt(f.folder() / "Person.ind", 0, Bytes{0xFF, 0xFF});
    f.ui.messages.clear();
    EXPECT_EQ(useSpareRecord(f.scanner(), *f.session, spare), RepairOutcome::Done);
    EXPECT_EQ(f.ui.messages.size(), 1u);
}

TEST_F(Repairs, ReuseRefusedAtEitherQuestionWritesNothing)
{
    for (const auto& answers : {std::deque<Answer>{Answer::Cancel}, std::deque<Answer>{Answer::Ok, Answer::No}}) {
        SCOPED_TRACE(answers.size() == 1 ? "refused at the first question" : "refused at the second question");
        f.ui.answers = answers;
        // The row is looked up anew in each round, so a cancelled reuse that dropped it would make
        // row throw.
        EXPECT_EQ(useSpareRecord(f.scanner(), *f.session, row("spare")), RepairOutcome::Cancelled);
        EXPECT_EQ(indexNow(), index);
        EXPECT_EQ(dataNow(), data);
    }
    EXPECT_FALSE(f.session->recordsChanged());
}

}  // namespace

namespace {

// Rewrites of the files after the scan (as a reorganisation or another
// program makes them) after which the spare row no longer names the copy.
struct Rewrite {
    const char* what;
    void (*apply)(const std::filesystem::path& folder, const RecordRow& spare);
};

const Rewrite kRewrites[] = {
    {"data file compacted in front of the copy",
     [](const std::filesystem::path& folder, const RecordRow& spare) {
         // The file now ends exactly where the copy began, so there is no header left to read at
         // the key.
         std::filesystem::resize_file(folder / "Person.dat", static_cast<std::uintmax_t>(spare.key));
     }},
    {"copy taken into use meanwhile",
     [](const std::filesystem::path& folder, const RecordRow& spare) {
         const auto block = static_cast<std::uint8_t>(spare.key / 16);
         // RIN 1's entry now leads to the copy itself, which is then the record in use and no
         // longer a spare.
         RealFileSystem().writeAt(folder / "Person.ind", 0, Bytes{block, 0});
     }},
    {"another record now at the copy's place",
     [](const std::filesystem::path& folder, const RecordRow& spare) {
         // Only the RIN in the header changes, from 1 to 2. The offset is still readable but
         // belongs to another record.
         RealFileSystem().writeAt(folder / "Person.dat", spare.key, Bytes{2, 0});
     }},
};

}  // namespace

TEST_F(Repairs, ReuseOfACopyRewrittenSinceTheScanWritesNothing)
{
    const RecordRow spare = row("spare");
    for (const Rewrite& rewrite : kRewrites) {
        SCOPED_TRACE(rewrite.what);
        // Each rewrite starts from the files as scanned, so the damage of one round does not reach
        // the next.
        support::writeFile(f.folder() / "Person.ind", index);
        support::writeFile(f.folder() / "Person.dat", data);
        rewrite.apply(f.folder(), spare);
        // Taken after the rewrite: the refused repair must leave the altered files as they are,
        // not bring back the scanned ones.
        const Bytes indexBefore = indexNow();
        const Bytes dataBefore = dataNow();
        f.ui.messages.clear();

        EXPECT_EQ(useSpareRecord(f.scanner(), *f.session, spare), RepairOutcome::Failed);
        EXPECT_EQ(indexNow(), indexBefore);
        EXPECT_EQ(dataNow(), dataBefore);
        ASSERT_EQ(f.ui.messages.size(), 1u);  // no question about a copy that is not there
        EXPECT_EQ(f.ui.messages[0].kind, MessageKind::Error);
        EXPECT_NE(f.ui.messages[0].text.find("Re-scan"), std::string::npos);
        EXPECT_FALSE(f.session->recordsChanged());
        // The stale row stays listed until the user scans again.
        EXPECT_EQ(rowCount("spare"), 1);
    }
}

// The open session as a repair sees it, but its files read and written
// through another file system.
class SessionWritingThrough : public ScanHost {
public:
    SessionWritingThrough(Session& session, FileSystem& files) : session_(session), files_(files) {}
    [[nodiscard]] const DatabaseDefinitions& defs() const override { return session_.defs(); }
    [[nodiscard]] bool advanced() const override { return session_.advanced(); }
    [[nodiscard]] int sizeType() const override { return session_.sizeType(); }
    RecordCounts& recordCounts() override { return session_.recordCounts(); }
    UserInterface& ui() override { return session_.ui(); }
    // The one call that is not passed on to the session. The changed flag still goes to the real
    // session, where the test can look at it.
    FileSystem& fileSystem() override { return files_; }
    void showSummaryRow(const SummaryRow& row) override { session_.showSummaryRow(row); }
    void setSpaceFileMissing() override { session_.setSpaceFileMissing(); }
    void setRecordsChanged() override { session_.setRecordsChanged(); }

private:
    Session& session_;
    FileSystem& files_;
};

TEST_F(Repairs, AFailedEraseKeepsTheRowAndChangesNothing)
{
    // The index entry is read (operation 1), and its write fails, as on a
    // full or read-only disk.
    support::FaultyFileSystem failingWrite(2, true);
    // The host keeps references only, so the session and the file system must outlive it.
    SessionWritingThrough host(*f.session, failingWrite);
    const std::size_t rowsBefore = f.scanner().recordRows().size();
    f.ui.messages.clear();

    EXPECT_EQ(eraseRecord(f.scanner(), host, row("missing")), RepairOutcome::Failed);
    // The first message is the question whether to erase, the second the error. The check on the
    // text below compares its start only, as the rest depends on the failure.
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[1].text.rfind("Error in Erase Index entry: ", 0), 0u);
    EXPECT_EQ(f.scanner().recordRows().size(), rowsBefore);
    EXPECT_FALSE(f.session->recordsChanged());
}
