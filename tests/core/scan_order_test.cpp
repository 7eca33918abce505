// The walk scans record types side by side, but the user and the window
// hear of each record type in turn, exactly as a walk one record type after
// the other tells them, and a wrong size-type stops it where it always has.

#include "database_builder.h"
#include "person_schema.h"
#include "temp_folder.h"

#include "core/platform/user_interface.h"
#include "core/session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vaultix;

namespace {

// Everything the session tells the user and the window, in one list.
class ScanLog : public UserInterface, public SessionObserver {
public:
    Answer message(MessageKind, const std::string& text, Buttons, HelpContext) override
    {
        // A failed scan's reason names a temporary path: only its ends are kept.
        const std::string failed = "CheckRecords error : ";
        const auto in = text.rfind(" in ");
        if (text.starts_with(failed) && in != std::string::npos)
            events.push_back("message " + failed + "..." + text.substr(in));
        else
            events.push_back("message " + text);
        return Answer::Ok;
    }
    void walkStarted() override { events.emplace_back("walk started"); }
    void walkEnded(bool restorePage) override { events.push_back(restorePage ? "walk ended" : "walk stopped"); }
    void recordTypeStarted(int code) override { events.push_back("started " + std::to_string(code)); }
    void recordTypeFinished(int code, bool kept) override
    {
        events.push_back("finished " + std::to_string(code) + (kept ? " kept" : " left out"));
    }
    void scanProgress(int code, int position, int maximum) override
    {
        std::this_thread::sleep_for(progressDelay);
        events.push_back("progress " + std::to_string(code) + " " + std::to_string(position) + "/" +
                         std::to_string(maximum));
    }
    void summaryChanged() override
    {
        // Which summary rows are there, and what the status line says.
        std::string rows;
        if (session)
            for (const auto& row : session->summaryRows())
                rows += row ? std::to_string(row->records) + "," + std::to_string(row->errors) + "," +
                                  std::to_string(row->warnings) + "," + row->remark + " "
                            : "- ";
        events.push_back("summary " + rows + "| " + (session ? session->statusLine() : ""));
    }

    const Session* session = nullptr;
    std::vector<std::string> events;
    // How long the window takes to show progress.
    std::chrono::milliseconds progressDelay{0};
};

// Opens the folder through a session that reports to `log`; the events of
// leaving the empty session before are not kept.
OpenResult openLogged(ScanLog& log, Session& session, const std::filesystem::path& folder, bool advanced)
{
    session.setAdvanced(advanced);
    session.setCheckListsFile(false);
    log.session = &session;
    log.events.clear();
    return session.openFolder(folder);
}

support::DatabaseBuilder fourRecordTypes()
{
    support::DatabaseBuilder db;
    declarePersonSchema(db);
    db.record("Family", {{"Husband", "Person"}});
    db.record("Source", {{"Title", "text"}});
    db.record("Note", {{"Text", "text"}});
    return db;
}

// A record whose last text runs past the end of the data file: the last
// record added to its record type.
void addCutRecord(support::DatabaseBuilder& db, const std::string& recordType, int rin)
{
    auto& cut = db.add(recordType, rin, {});
    cut.rawFields = Bytes{0x00, 0x10, 'a', 'b'};
    cut.dataLength = 18;
    cut.headerBlocks = 2;
}

TEST(ScanOrder, EveryRecordTypeIsHeardOfInTurn)
{
    support::TempFolder dir;
    support::DatabaseBuilder db = fourRecordTypes();
    // Person: a record cut off by the end of its file.
    db.add("Person", 1, {{"Name", "Ann"}});
    db.add("Person", 2, {{"Name", "Bob"}});
    addCutRecord(db, "Person", 3);
    // Family: enough records for progress on the way, and no space file.
    for (int rin = 1; rin <= 150; ++rin)
        db.add("Family", rin, {{"Husband", 1}});
    db.withoutSpaceFile("Family");
    // Source: its index file goes. Note: a record cut off too.
    db.add("Source", 1, {{"Title", "Letters"}});
    db.add("Note", 1, {{"Text", "Kept"}});
    addCutRecord(db, "Note", 2);
    db.write(dir / "Order.stx", 0);
    std::filesystem::remove(dir / "Order.stx" / "Source.ind");

    // What the record types tell, one after the other. The helpers scan
    // what Person's scan leaves; with Advanced, one's scan of Family guesses
    // that Person's decides the size-type check, which it does.
    const std::string errors = "| Errors must be removed";
    const std::vector<std::string> expected = {
        "summary - - - - - - - - | ",
        "summary - - - - - - - - | ",
        "walk started",
        "started 0",
        "progress 0 0/0",
        "message Cannot read posn 40 width 16",
        "progress 0 0/0",
        "summary 3,1,1,0% - - - - - - - " + errors,
        "finished 0 kept",
        "started 1",
        "progress 1 0/1",
        "progress 1 1/1",
        "progress 1 1/1",
        "summary 3,1,1,0% 150,0,1,0% - - - - - - " + errors,
        "finished 1 kept",
        "started 2",
        "message CheckRecords error : ... in Source record-type",
        "summary 3,1,1,0% 150,0,1,0% 0,1,0, - - - - - " + errors,
        "finished 2 left out",
        "started 3",
        "progress 3 0/0",
        "message Cannot read posn 24 width 16",
        "progress 3 0/0",
        "summary 3,1,1,0% 150,0,1,0% 0,1,0, 2,1,1,0% - - - - " + errors,
        "finished 3 kept",
        "walk ended",
    };
    // However the scans of the record types overlap, each walk tells the
    // same in the same order: also when the window is slow to show progress,
    // and the helpers scan every record type left (and wait with their
    // message boxes) long before they are told.
    for (const bool advanced : {false, true}) {
        for (const int showMs : {0, 5}) {
            for (int walk = 0; walk < 10; ++walk) {
                ScanLog log;
                log.progressDelay = std::chrono::milliseconds(showMs);
                RealFileSystem files;
                Session session(files, log, &log);
                EXPECT_EQ(openLogged(log, session, dir / "Order.stx", advanced), OpenResult::Open);
                EXPECT_EQ(log.events, expected)
                    << "advanced " << advanced << ", shown in " << showMs << " ms, walk " << walk;

                // The record counts are the session's, and a scanner scanned
                // on another core tells the session of its next scan.
                for (const auto& [code, records] : {std::pair{0, 3}, {1, 150}, {3, 2}})
                    EXPECT_EQ(session.recordCounts().recordCount(code), records) << code;
                ASSERT_NE(session.scanner("Note"), nullptr);
                log.events.clear();
                session.scanner("Note")->scanRecords();
                const auto from = std::find(expected.begin(), expected.end(), "started 3");
                const auto to = std::find(expected.begin(), expected.end(), "finished 3 kept");
                ASSERT_LT(from, to);
                EXPECT_EQ(log.events, std::vector<std::string>(from + 1, to));
                log.session = nullptr;
            }
        }
    }
}

TEST(ScanOrder, WrongSizeTypeStopsTheWalkWhereItIsFound)
{
    support::TempFolder dir;
    support::DatabaseBuilder db = fourRecordTypes();
    // Person's one record is too few to tell the size-type by; Family's five
    // tell it; Source and Note, read or not, are never heard of. The helpers'
    // guesses at Family, Source (whose scan then waits with its message box)
    // and Note, made while Person's scan could still decide the check, are
    // dropped: Family is scanned again where the check takes place. The window is slow to show Person's progress, so that the
    // helpers have made their guesses by the time Person's scan ends.
    db.add("Person", 1, {{"Name", "Ann"}});
    for (int rin = 1; rin <= 5; ++rin)
        db.add("Family", rin, {{"Husband", 1}});
    db.add("Source", 1, {{"Title", "Letters"}});
    db.add("Note", 1, {{"Text", "Kept"}});
    db.write(dir / "Wrong.stm", 1);  // 48-byte blocks in a ".stm" folder
    std::filesystem::remove(dir / "Wrong.stm" / "Source.ind");

    const std::vector<std::string> expected = {
        "summary - - - - - - - - | ",
        "summary - - - - - - - - | ",
        "walk started",
        "started 0",
        "progress 0 0/0",
        "progress 0 0/0",
        "summary 1,0,0,0% - - - - - - - | ",
        "finished 0 kept",
        "started 1",
        "message This database appears to have the wrong size-type\nit should have extension .stg",
        "finished 1 left out",
        "walk stopped",
    };
    for (int walk = 0; walk < 10; ++walk) {
        ScanLog log;
        log.progressDelay = std::chrono::milliseconds(20);
        RealFileSystem files;
        Session stopped(files, log, &log);
        EXPECT_EQ(openLogged(log, stopped, dir / "Wrong.stm", true), OpenResult::ScanStopped);
        log.session = nullptr;
        EXPECT_EQ(log.events, expected) << "walk " << walk;
    }

    // The same database, walked again by one session: the scanners kept and
    // the rows shown are Person's alone.
    ScanLog again;
    RealFileSystem files;
    Session session(files, again, &again);
    session.setAdvanced(true);
    session.setCheckListsFile(false);
    EXPECT_EQ(session.openFolder(dir / "Wrong.stm"), OpenResult::ScanStopped);
    ASSERT_EQ(session.scanners().size(), 1u);
    EXPECT_EQ(session.scanners()[0]->name(), "Person");
    EXPECT_TRUE(session.summaryRows()[0].has_value());
    for (int code = 1; code < 4; ++code)
        EXPECT_FALSE(session.summaryRows()[static_cast<std::size_t>(code)].has_value()) << code;
    EXPECT_EQ(session.sizeCheck(), SizeCheck::WrongSizeType);
    EXPECT_EQ(session.statusLine(), "Wrong size-type: rename the database folder");
    EXPECT_FALSE(session.scanRecordTypes());
    EXPECT_EQ(session.scanners().size(), 1u);
}

// An error that stops the walk on its way out (here the window fails to
// make a record type's page) still tells the window the walk ended, and
// where: it is not the remembered page that is to be shown then.
TEST(ScanOrder, AnErrorStopsTheWalkWhereItHappens)
{
    support::TempFolder dir;
    support::DatabaseBuilder db = fourRecordTypes();
    db.add("Person", 1, {{"Name", "Ann"}});
    db.add("Family", 1, {{"Husband", 1}});
    db.write(dir / "Failing.stx", 0);

    struct FailingLog : ScanLog {
        void recordTypeStarted(int code) override
        {
            ScanLog::recordTypeStarted(code);
            if (code == 1)
                throw std::runtime_error("no room for a page");
        }
    } log;
    RealFileSystem files;
    Session session(files, log, &log);
    EXPECT_THROW(openLogged(log, session, dir / "Failing.stx", false), std::runtime_error);
    const std::vector<std::string> tail = {"finished 0 kept", "started 1", "walk stopped"};
    ASSERT_GE(log.events.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), log.events.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

}  // namespace
