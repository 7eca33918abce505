/*
 * Opens folders built on disk through a Session and checks the result, the state it leaves and the
 * messages the user gets. DatabaseBuilder writes the database, RecordingUi keeps each message and
 * supplies the answers, and the Session carries its state from one openFolder to the next, which
 * several tests depend on. The advice tests set that state directly instead of scanning. The last
 * tests call sizeReset on a lone definition file, without a Session.
 */
#include "scan_fixture.h"

#include "core/records/lists_file.h"

#include "core/platform/file_reading.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "files_on_disk.h"

#include <gtest/gtest.h>

using namespace vaultix;

namespace {

TEST(Session, OpeningOutcomesAndTheirStates)
{
    support::TempFolder dir;
    support::RecordingUi ui;
    RealFileSystem files;
    Session session(files, ui);

    // One session goes through all four folders, so each block also shows that the state of the
    // folder before has been replaced.
    std::filesystem::create_directories(dir / "Plain");
    EXPECT_EQ(session.openFolder(dir / "Plain"), OpenResult::PlainFolder);
    EXPECT_EQ(session.caption(), "Stirpex Vaultix");
    EXPECT_FALSE(session.backupEnabled());

    // The extension alone does not make a database: without control.ged the caption stays bare,
    // although the status line says what is lacking.
    std::filesystem::create_directories(dir / "Empty.sth");
    EXPECT_EQ(session.openFolder(dir / "Empty.sth"), OpenResult::NoDefinitionFile);
    EXPECT_EQ(session.statusLine(), "No definition file (control.ged) present");
    EXPECT_EQ(session.caption(), "Stirpex Vaultix");

    support::DatabaseBuilder incomplete;
    incomplete.record("Person", {{"Name", "text"}});
    // The text has no closing "0 EOF" line, which is what makes it incomplete. The folder is still
    // named in the caption and can be backed up, but nothing is scanned.
    incomplete.controlGedText("0 @Person@ RECORD\n1 @Name@ FIELD text\n1 PICTURE 1\n");
    incomplete.write(dir / "Half.stx", 0);
    EXPECT_EQ(session.openFolder(dir / "Half.stx"), OpenResult::Incomplete);
    EXPECT_EQ(ui.messages.back().text, "File control.ged not complete");
    EXPECT_EQ(helpContextNumber(ui.messages.back().helpContext), 110);
    EXPECT_EQ(session.caption(), "Stirpex Vaultix: Half.stx");
    EXPECT_TRUE(session.backupEnabled());
    EXPECT_FALSE(session.advancedBoxEnabled());
    EXPECT_TRUE(session.scanners().empty());

    support::DatabaseBuilder dropped;
    dropped.record("Person", {{"Name", "text"}});
    // This text is complete, yet no record type is left to scan: Person's one field has the
    // undeclared type Nothing, and Family has no field. The Advanced box stays enabled here,
    // unlike after an incomplete file.
    dropped.controlGedText("0 @Person@ RECORD\n1 @Name@ FIELD Nothing\n1 PICTURE 1\n0 @Family@ RECORD\n"
                           "1 PICTURE 1\n0 EOF\n");
    dropped.write(dir / "Dropped.stx", 0);
    EXPECT_EQ(session.openFolder(dir / "Dropped.stx"), OpenResult::ScanStopped);
    EXPECT_EQ(ui.messages.back().text, "No record-types defined\nPossible corrupt control.ged?");
    EXPECT_FALSE(session.maintenanceEnabled());
    EXPECT_TRUE(session.advancedBoxEnabled());
}

// Names of two kinds meet in a list's title: the caption's (the folder's
// name, UTF-8 text) and the record type's (single bytes, as control.ged
// holds it). The title is kept as the list is, in the database's code page:
// a letter it lacks is "?"; and a record type's name names its files as
// the file system holds them, as text.
TEST(Session, AListsTitleKeepsBothKindsOfNameInTheDatabasesCodePage)
{
    support::TempFolder dir;
    support::RecordingUi ui;
    support::DatabaseBuilder db;
    db.record("\xC9v\xE9nement", {{"Name", "text"}});  // Événement, as control.ged holds it
    db.add("\xC9v\xE9nement", 1, {{"Name", "Ann"}});
    db.write(dir / "Stage", 0);
    // The literal is split before "alogie" because a hexadecimal escape takes in every hex digit
    // that follows, and "a" is one.
    const auto folder = dir / pathFromUtf8("G\xC3\xA9n\xC3\xA9" "alogie \xCE\xA9.stx");
    std::filesystem::create_directory(folder);
    // These two keep their names and are moved first, so that the loop below meets only files
    // named after the record type.
    for (const char* file : {"control.ged", "lists.dat"})
        std::filesystem::rename(dir / "Stage" / file, folder / file);
    // The record files under the names the genealogy program gives them, as
    // text; the builder named them with the stored bytes.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Stage"))
        std::filesystem::rename(entry.path(),
                                folder / pathFromUtf8("\xC3\x89v\xC3\xA9nement" + entry.path().extension().string()));

    RealFileSystem files;
    Session session(files, ui);
    ASSERT_EQ(session.openFolder(folder), OpenResult::Open) << ::testing::PrintToString(ui.texts());
    ASSERT_EQ(session.scanners().size(), 1u);
    EXPECT_EQ(session.caption(), "Stirpex Vaultix: G\xC3\xA9n\xC3\xA9" "alogie \xCE\xA9.stx");
    // In the title each é becomes the single byte E9 and the omega, which the code page lacks,
    // becomes "?". The record type's bytes are in that code page already and must pass unchanged.
    const std::string list = session.recordListText(*session.scanners()[0]);
    EXPECT_TRUE(list.starts_with("Stirpex Vaultix: G\xE9n\xE9" "alogie ?.stx: \xC9v\xE9nement")) << list;
}

TEST(Session, WrongSizeTypeStopsTheWalkWithAdvanced)
{
    support::ScanFixture f;
    f.db.record("Family", {{"Husband", "Person"}});
    // Five Person records are enough to tell the size-type by, so the walk stops at the first
    // record type and keeps no scanner or summary row, not even Person's.
    for (int rin = 1; rin <= 5; ++rin) {
        f.person(rin);
        f.db.add("Family", rin, {{"Husband", rin}});
    }
    f.db.write(f.dir / "Wrong.stm", 1);  // 48-byte blocks in a ".stm" folder
    // The fixture's open() would write "Test.stx" with matching blocks, so the test makes its own
    // Session on the fixture's files and messages.
    Session session(f.files, f.ui);
    session.setAdvanced(true);
    EXPECT_EQ(session.openFolder(f.dir / "Wrong.stm"), OpenResult::ScanStopped);
    EXPECT_EQ(session.sizeCheck(), SizeCheck::WrongSizeType);
    EXPECT_TRUE(session.scanners().empty());
    EXPECT_FALSE(session.summaryRows()[0]);
    EXPECT_FALSE(session.summaryRows()[1]);
    EXPECT_NE(f.ui.texts()[0].find("it should have extension .stg"), std::string::npos);
    EXPECT_FALSE(session.maintenanceEnabled());
}

TEST(Session, StatusLineAndBits)
{
    support::RecordingUi ui;
    RealFileSystem files;
    Session session(files, ui);
    // Shows a summary row with one record. The type is also the bit number: type 2 sets 0b100 in
    // the error or warning bits.
    const auto row = [&](int type, int errors, int warnings) { session.showSummaryRow({type, 1, errors, warnings, ""}); };

    row(2, 3, 0);
    EXPECT_EQ(session.errorBits(), 0b100);
    EXPECT_EQ(session.statusLine(), "Errors must be removed");
    row(2, -1, 2);  // a negative count leaves the bit
    EXPECT_EQ(session.errorBits(), 0b100);
    EXPECT_EQ(session.warningBits(), 0b100);
    // A count of zero, unlike a negative one, clears the bit. With the error gone, the warning
    // left from the row before decides the status line.
    row(2, 0, 2);
    EXPECT_FALSE(session.hasErrors());
    EXPECT_EQ(session.statusLine(), "Reorganise to clear space warnings");
    EXPECT_TRUE(session.maintenanceEnabled());
    // Type 2 still has its warning bit here, so the status line shows that a missing space file
    // goes before space warnings.
    session.setSpaceFileMissing();
    row(1, 0, 0);
    EXPECT_EQ(session.statusLine(), "Reorganise to add missing Space-file(s)");
    row(2, 0, 0);
    EXPECT_EQ(session.warningBits(), 0);
}

// The flags are the state given to a new session, and text is the advice expected from it; an
// empty text means that no message may appear.
struct AdviceCase {
    bool errors, warnings, spaceMissing, changed, reorganised;
    const char* text;
};

TEST(Session, AdviceTexts)
{
    // Warnings alone give no advice once the database has been reorganised. Changed records alter
    // the wording of each other advice they are combined with here, instead of adding a second
    // message.
    const std::vector<AdviceCase> cases = {
        {false, false, false, false, false, ""},
        {true, false, false, false, false, "Errors must be removed"},
        {false, true, false, false, false, "Use Reorganise to clear space warnings."},
        {false, true, false, false, true, ""},
        {false, false, true, false, false,
         "You MUST use Reorganise to\nrestore missing Space-file(s) before proceeding."},
        {false, false, false, true, false,
         "Record(s) have been erased or added Use Stirpview to\ncheck this database and correct any faulty links."},
        {true, false, false, true, false,
         "Record(s) have been erased or added, but you needed\nto remove all errors before proceeding."},
        {false, true, false, true, false,
         "Record(s) have been erased or added.\nUse Reorganise to clear space warnings. Use Stirpview to\n"
         "check this database and correct any faulty links."},
        {false, false, true, true, false,
         "Record(s) have been erased or added.\nYou MUST use Reorganise to\nrestore missing Space-file(s) "
         "before proceeding."},
    };
    for (const AdviceCase& c : cases) {
        // Each case needs a new session and message list, since showAdvice clears flags and the
        // messages are counted.
        support::RecordingUi ui;
        RealFileSystem files;
        Session session(files, ui);
        session.showSummaryRow({0, 1, c.errors ? 1 : 0, c.warnings ? 1 : 0, ""});
        if (c.spaceMissing)
            session.setSpaceFileMissing();
        if (c.changed)
            session.setRecordsChanged();
        // Asking for the text leaves the flags alone; showing it is what clears them. The text is
        // therefore compared before showAdvice and must be empty after it, also where no message
        // was shown.
        session.setReorganised(c.reorganised);
        EXPECT_EQ(session.adviceText(), c.text);

        session.showAdvice();
        if (*c.text) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].kind, MessageKind::Information);
            EXPECT_EQ(helpContextNumber(ui.messages[0].helpContext), 50);
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
        EXPECT_EQ(session.adviceText(), "");  // the flags are cleared
    }
}

TEST(Session, LeavingADatabaseGivesItsAdviceOnce)
{
    support::ScanFixture f;
    // Record 1 carries 3 as its own RIN, a mismatch that the scan counts as an error.
    f.person(1).ownRin = 3;
    Session& session = f.open();
    EXPECT_TRUE(session.hasErrors());
    std::filesystem::create_directories(f.dir / "Plain");
    session.openFolder(f.dir / "Plain");
    ASSERT_FALSE(f.ui.messages.empty());
    EXPECT_EQ(f.ui.messages.back().text, "Errors must be removed");
    const auto count = f.ui.messages.size();
    // The folder being left is now the plain one, whose opening reset the error bits, so no
    // further message may come.
    session.openFolder(f.dir / "Plain");
    EXPECT_EQ(f.ui.messages.size(), count);
    EXPECT_EQ(session.errorBits(), 0);
}

TEST(ListsFile, AskedOnlyWhenMissingAndNoChangesNothing)
{
    support::ScanFixture f;
    f.person(1);
    f.db.withoutListsFile();
    // Only the first question is answered No: the lists file must stay absent and the session must
    // report it missing.
    f.ui.answers = {Answer::No};
    Session& session = f.open();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text,
              "File Lists.dat missing\nDo you wish to re-create it?\n(Stirpview will re-create indexes on next use)");
    EXPECT_EQ(helpContextNumber(f.ui.messages[0].helpContext), 115);
    EXPECT_EQ(f.ui.messages[0].buttons, Buttons::YesNo);
    EXPECT_FALSE(std::filesystem::exists(f.folder() / "lists.dat"));
    EXPECT_TRUE(session.listsFileMissing());

    // openFolder is called directly because f.open() would write the database again and destroy
    // the Session that this reference points to.
    session.openFolder(f.folder());  // asked again, answered Yes this time
    EXPECT_EQ(f.ui.messages.size(), 2u);
    // The new lists file is empty, and control.gbu appears beside it, the backup that sizeReset
    // makes when it rewrites control.ged.
    EXPECT_EQ(std::filesystem::file_size(f.folder() / "lists.dat"), 0u);
    EXPECT_TRUE(std::filesystem::exists(f.folder() / "control.gbu"));
    session.openFolder(f.folder());
    EXPECT_EQ(f.ui.messages.size(), 2u);  // an empty lists file is left alone
}

TEST(ListsFile, SizeReset)
{
    support::TempFolder dir;
    const auto ged = dir / "control.ged";
    // A line is reset when it starts with exactly "1 SIZE", so "1 SIZEX 9" becomes "1 SIZE 0" too,
    // while the indented and the lower-case lines stay. LF, CR and CRLF each end a line and are
    // all written as CRLF, also after the last line, which had none.
    support::writeFile(ged, std::string("0 HEAD\n1 SIZE 120\n 1 SIZE 5\n1 size 3\n\n1 SIZE\r1 SIZEX 9\r\n0 EOF"));
    support::writeFile(dir / "control.gbu", std::string("older"));
    RealFileSystem fs;
    sizeReset(fs, ged);
    EXPECT_EQ(support::fileText(ged),
              "0 HEAD\r\n1 SIZE 0\r\n 1 SIZE 5\r\n1 size 3\r\n\r\n1 SIZE 0\r\n1 SIZE 0\r\n0 EOF\r\n");
    // The backup holds the former bytes with their mixed line ends, in place of the older backup.
    EXPECT_EQ(support::fileText(dir / "control.gbu"), "0 HEAD\n1 SIZE 120\n 1 SIZE 5\n1 size 3\n\n1 SIZE\r1 SIZEX 9\r\n0 EOF");
    EXPECT_FALSE(std::filesystem::exists(dir / "control.new"));
}

TEST(ListsFile, FailedResetKeepsTheDefinitionFile)
{
    support::TempFolder dir;
    const auto ged = dir / "control.ged";
    support::writeFile(ged, std::string("1 SIZE 3\n"));
    // A folder in the way of the backup name makes the first rename fail.
    std::filesystem::create_directories(dir / "control.gbu" / "x");
    RealFileSystem fs;
    try {
        sizeReset(fs, ged);
        // ADD_FAILURE lets the test go on, so the state of the files is checked even when no error
        // was thrown.
        ADD_FAILURE() << "the reset did not fail";
    } catch (const IoError& error) {
        // The platform's own words, never a cleared error code's "Success".
        EXPECT_EQ(std::string(error.what()).find("Success"), std::string::npos) << error.what();
    }
    // After the failure the definition file must be as it was, under its own name, and the new
    // file must not be left behind.
    EXPECT_EQ(support::fileText(ged), "1 SIZE 3\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "control.new"));
}

}  // namespace
