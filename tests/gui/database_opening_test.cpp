// Opening a database from the window: its pages, its summary, the status
// line and the buttons, the advice given when it is left, the lists file.

#include "database_window.h"

#include "gui/common/dialog_responders.h"
#include "gui/pickers/directory_list_box.h"
#include "gui/window/paint_pacer.h"
#include "gui/window/summary_table.h"

#include "core/records/record_files.h"

#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QThread>

#include <functional>

#ifndef _WIN32
#include <unistd.h>
#endif

using vaultix::gui::DirectoryListBox;
using vaultix::gui::dialogResponders;
using vaultix::gui::MainWindow;
using vaultix::MessageKind;
using namespace vaultix::support;

namespace {

// Tab captions from left to right, so one comparison in a test covers the number of pages, their
// names and their order.
QStringList tabTexts(const MainWindow& window)
{
    auto* pages = control<QTabWidget>(window, "pages");
    QStringList result;
    for (int i = 0; i < pages->count(); ++i)
        result << pages->tabText(i);
    return result;
}

// Whether anything is drawn in the summary image between two heights.
bool inkBetween(const MainWindow& window, int fromY, int toY)
{
    const QImage& image = window.summaryTable()->image();
    for (int y = fromY; y < toY; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// Which controls are enabled. The fields are filled by position, here and in the table of
// openings: {false, true, true} means Maintenance closed, Backup open, Advanced open. Reordering
// the fields would change the meaning of each such row without a compile error.
struct ButtonStates {
    bool maintenance;
    bool backup;
    bool advancedBox;
};

// A snapshot taken at the moment of the call. Tests call it again after a change of folder instead
// of keeping an old result.
ButtonStates buttonStates(const MainWindow& window)
{
    return {control<QPushButton>(window, "maintenanceButton")->isEnabled(),
            control<QPushButton>(window, "backupButton")->isEnabled(), control<QCheckBox>(window, "advancedBox")->isEnabled()};
}

QString statusLine(const MainWindow& window)
{
    return control<QLabel>(window, "statusLabel")->text();
}

// A definition file that exists but cannot be read. The superuser reads
// every file, so it is given one the system never lets anyone read.
bool makeUnreadable(const std::filesystem::path& path)
{
#ifdef _WIN32
    // Wine reads what its user's Linux account reads; permissions do not
    // carry over as Windows would have them.
    (void)path;
    // False tells the caller that no unreadable file could be made, and the test is then skipped,
    // not failed.
    return false;
#else
    // For an ordinary user, taking away all permissions is enough: a later open for reading fails,
    // even for the file's owner.
    if (::geteuid() != 0) {
        std::filesystem::permissions(path, std::filesystem::perms::none);
        return true;
    }
    const std::filesystem::path writeOnly = "/sys/bus/pci/rescan";
    if (!std::filesystem::is_regular_file(writeOnly) || std::ifstream(writeOnly).is_open())
        return false;
    // The file has to go first, because create_symlink fails when the path already exists.
    std::filesystem::remove(path);
    std::filesystem::create_symlink(writeOnly, path);
    return true;
#endif
}

// Goes through the folder list, as a choice by the user would, so the window itself leaves the old
// database and opens the new one. Both are done when the call returns: the tests look at boxes,
// tabs and status line right after it.
void selectFolder(MainWindow& window, const std::filesystem::path& path)
{
    control<DirectoryListBox>(window, "folderList")->setDirectory(qPath(path));
}

}  // namespace

// Each test makes its databases in a DatabaseWindow of its own and creates AnsweredBoxes before
// the window, because a box may be shown while the window is still being opened. A box is then
// recorded and answered without a user, and can be checked afterwards.
class DatabaseOpeningTest : public QObject {
    Q_OBJECT

private slots:
    // Starts in the folder above the database, where there is nothing to show, then opens the
    // database from the list and checks each place that reports the result: title, tabs, summary
    // image, status line, buttons, error bits, record list and saved settings.
    void selectingADatabaseOpensItsPagesAndDrawsItsSummary()
    {
        DatabaseWindow w;
        w.db.record("Family", {{"Husband", "Person"}});
        w.person(1);
        w.person(2);
        w.db.add("Family", 1, {{"Husband", 1}});
        w.db.indexEntry("Family", 2, 0x7000);  // a record beyond the end: an error
        w.db.write(w.folder(), 0);

        AnsweredBoxes boxes;
        // The window starts on the parent folder, so the checks that follow fix the empty state: a
        // lone Summary tab and a blank image. Without them, ink found later would not prove that
        // the opening drew it.
        auto window = w.window(false, w.dir.path());
        QCOMPARE(tabTexts(*window), QStringList{"Summary"});
        QVERIFY(!inkBetween(*window, 0, 171));

        // Double-click the database in the folder list, as the user does.
        auto* list = control<DirectoryListBox>(*window, "folderList");
        // Stays -1 if the list has no such entry, so the test stops at the check below and does
        // not press Return on some other folder.
        int item = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemPath(i).endsWith(QStringLiteral("Test.stx")))
                item = i;
        QVERIFY(item >= 0);
        // The row must be current before the key is sent, since Return acts on the list's current
        // item.
        list->setCurrentRow(item);
        QTest::keyClick(list, Qt::Key_Return);

        QVERIFY(boxes.shownMessages.empty());
        QCOMPARE(window->windowTitle(), QStringLiteral("Stirpex Vaultix: Test.stx"));
        QCOMPARE(tabTexts(*window), (QStringList{"Summary", "Person", "Family"}));
        // The page that was active before the walk is active again.
        QCOMPARE(control<QTabWidget>(*window, "pages")->currentIndex(), 0);
        QVERIFY(inkBetween(*window, 0, 15));
        QVERIFY(inkBetween(*window, 15, 30));
        QVERIFY(!inkBetween(*window, 30, 171));
        QCOMPARE(statusLine(*window), QStringLiteral("Errors must be removed"));
        // Errors close Maintenance, but a backup can still be made and the Advanced box still be
        // used.
        const ButtonStates states = buttonStates(*window);
        QVERIFY(!states.maintenance);
        QVERIFY(states.backup);
        QVERIFY(states.advancedBox);
        // One bit for each record type, in page order: Person is page 0 and sound, so bit 0 is
        // clear; Family is page 1 and has the bad index entry, so bit 1 is set.
        QCOMPARE(window->session().errorBits(), std::uint16_t{0b10});

        // Only the faulty record is listed: Family 2 has an index entry but no record, while the
        // sound Family 1 does not appear. The number is padded to five characters, which the
        // comparison includes.
        QCOMPARE(cells(recordList(recordTypePage(*window, 1))), (QList<QStringList>{{"    2", "missing"}}));
        QCOMPARE(control<QLabel>(*recordTypePage(*window, 0), "totalValue0")->text(), QStringLiteral("2"));

        // The settings are read back from the INI file through a separate Settings object, so the
        // check shows what reached the disk. The folder saved is the one holding the database, not
        // the database folder, and it ends in a separator.
        std::ostringstream quiet;
        vaultix::RealFileSystem files;
        const std::string saved = vaultix::Settings(files, w.appdata / "Stirpex Software" / "vaultix.INI", quiet)
                                      .readString("Folder", "StartFolder", "");
        QCOMPARE(QString::fromStdString(saved), qPath(w.dir.path()) + QDir::separator());
    }

    // Runs one opening for each row of a table and compares all that the window shows at once. A
    // new kind of opening needs only a new row.
    void statusLineAndButtonsOfEachOpening()
    {
        // One opening and what it must lead to. The name is both the folder that make() has to
        // create and the folder the window is opened on, so the two must agree. The page count is
        // of record types only and leaves out the Summary tab.
        struct Case {
            const char* name;
            std::function<void(DatabaseWindow&)> make;
            const char* caption;
            const char* status;
            ButtonStates states;
            int pages;
            const char* box;  // the one box the opening shows, if any
        };
        const Case cases[] = {
            {"Plain", [](DatabaseWindow& w) { std::filesystem::create_directories(w.dir / "Plain"); },
             "Stirpex Vaultix", "", {false, false, false}, 0, nullptr},
            {"Empty.sth", [](DatabaseWindow& w) { std::filesystem::create_directories(w.dir / "Empty.sth"); },
             "Stirpex Vaultix", "No definition file (control.ged) present", {false, false, false}, 0, nullptr},
            {"Test.stx",
             [](DatabaseWindow& w) {
                 // The text breaks off without the closing "0 EOF" line that the next case has,
                 // and this is what makes the file count as not complete.
                 w.db.controlGedText("0 @Person@ RECORD\n1 @Name@ FIELD text\n1 PICTURE 1\n");
                 w.db.write(w.folder(), 0);
             },
             // The status line goes on saying what is wrong after the box.
             "Stirpex Vaultix: Test.stx", "File control.ged not complete: restore it from a backup",
             {false, true, false}, 0, "File control.ged not complete"},
            {"Test.stx",
             [](DatabaseWindow& w) {
                 // This text does end with "0 EOF", so it is complete, but neither of its two
                 // records gives a page: one has a field of type Nothing, the other no field at
                 // all.
                 w.db.controlGedText("0 @Person@ RECORD\n1 @Name@ FIELD Nothing\n1 PICTURE 1\n0 @Family@ RECORD\n"
                                     "1 PICTURE 1\n0 EOF\n");
                 w.db.write(w.folder(), 0);
             },
             "Stirpex Vaultix: Test.stx", "", {false, true, true}, 0,
             "No record-types defined\nPossible corrupt control.ged?"},
            {"Test.stx", [](DatabaseWindow& w) { w.person(1), w.db.write(w.folder(), 0); },
             "Stirpex Vaultix: Test.stx", "", {true, true, true}, 1, nullptr},
            {"Test.stx",
             [](DatabaseWindow& w) { w.person(1), w.db.gap("Person", 2, false), w.db.write(w.folder(), 0); },
             "Stirpex Vaultix: Test.stx", "Reorganise to clear space warnings", {true, true, true}, 1, nullptr},
            {"Test.stx",
             [](DatabaseWindow& w) {
                 // The comma operator works from left to right, so the database is written last,
                 // after the space file has been left out. Written earlier, it would not carry the
                 // change.
                 w.person(1), w.db.withoutSpaceFile("Person"), w.db.write(w.folder(), 0);
             },
             "Stirpex Vaultix: Test.stx", "Reorganise to add missing Space-file(s)", {true, true, true}, 1, nullptr},
            {"Test.stx",
             [](DatabaseWindow& w) {
                 // The entry for record 2 points to where no record is. This is an error and not a
                 // warning, hence the closed Maintenance button, which the two warning cases above
                 // leave open.
                 w.person(1), w.db.indexEntry("Person", 2, 0x7000), w.db.write(w.folder(), 0);
             },
             "Stirpex Vaultix: Test.stx", "Errors must be removed", {false, true, true}, 1, nullptr},
        };
        for (const Case& c : cases) {
            // A new folder for each case: most of them use the name Test.stx, and files left by
            // one would otherwise be found by the next.
            DatabaseWindow w;
            c.make(w);
            AnsweredBoxes boxes;
            auto window = w.window(false, w.dir / c.name);
            // The name alone does not tell the cases apart, so the status is added. A failed check
            // ends the whole test at that case, and this text says which one it was.
            const QString what = QString::fromLatin1(c.name) + QStringLiteral(" / ") + QString::fromLatin1(c.status);
            QVERIFY2(window->windowTitle() == QString::fromLatin1(c.caption), qPrintable(what));
            QVERIFY2(statusLine(*window) == QString::fromLatin1(c.status), qPrintable(statusLine(*window)));
            const ButtonStates states = buttonStates(*window);
            QVERIFY2(states.maintenance == c.states.maintenance, qPrintable(what));
            QVERIFY2(states.backup == c.states.backup, qPrintable(what));
            QVERIFY2(states.advancedBox == c.states.advancedBox, qPrintable(what));
            QVERIFY2(static_cast<int>(window->recordTypePages().size()) == c.pages, qPrintable(what));
            // The number of boxes is checked before the first one is looked at, so the index 0
            // below is valid, and a case without a box also fails if one appears.
            QVERIFY2(boxes.shownMessages.size() == (c.box ? 1u : 0u), qPrintable(what));
            if (c.box) {
                QCOMPARE(boxes.shownMessages[0].text, QString::fromLatin1(c.box));
                QCOMPARE(boxes.shownMessages[0].helpContext, 110);
            }
        }
    }

    // Counts the boxes through three departures from the same database: to another folder, once
    // more after opening it again, and by closing the window. Each adds exactly one box, and
    // opening adds none.
    void adviceWhenTheDatabaseIsLeftAndWhenTheWindowCloses()
    {
        DatabaseWindow w;
        w.person(1);
        w.db.gap("Person", 2, false);
        AnsweredBoxes boxes;
        auto window = w.open();
        QVERIFY(boxes.shownMessages.empty());

        // Moving to the parent folder leaves the database. The advice comes at this point, and the
        // window goes back to its empty state.
        selectFolder(*window, w.dir.path());
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].text, QStringLiteral("Use Reorganise to clear space warnings."));
        QCOMPARE(boxes.shownMessages[0].kind, MessageKind::Information);
        QCOMPARE(boxes.shownMessages[0].helpContext, 50);
        QCOMPARE(window->windowTitle(), QStringLiteral("Stirpex Vaultix"));
        QCOMPARE(tabTexts(*window), QStringList{"Summary"});
        QVERIFY(!inkBetween(*window, 0, 171));
        QCOMPARE(statusLine(*window), QString());
        QCOMPARE(buttonStates(*window).backup, false);

        // Its flags went with the advice: nothing more to say.
        selectFolder(*window, w.folder());
        // Opening the database again finds the gap again, so leaving it a second time gives the
        // second box. A third would mean that old flags had been kept.
        selectFolder(*window, w.dir.path());
        QCOMPARE(boxes.shownMessages.size(), std::size_t{2});

        selectFolder(*window, w.folder());
        // Closing the window counts as leaving the database that is still open, so the same advice
        // must come here too.
        window->close();
        QCOMPARE(boxes.shownMessages.size(), std::size_t{3});
        QCOMPARE(boxes.shownMessages[2].text, QStringLiteral("Use Reorganise to clear space warnings."));
    }

    // Whatever the walk warns of (a space file's findings, few RINs left,
    // chunks that clash), the status line and the advice send the user to
    // Reorganise, and go on doing so after the page's own Re-scan. They
    // once did so for space files only, from a split that went stale.
    void everyWarningIsAReasonToReorganise_data()
    {
        // Qt Test calls this function first and then runs the test of the same name once for each
        // row. The row names are for the reader; the strings in the column choose the branch in
        // the test and must match it.
        QTest::addColumn<QString>("warning");
        QTest::newRow("space") << "space";
        QTest::newRow("few RINs left") << "RINs";
        QTest::newRow("chunks clash") << "clash";
    }

    void everyWarningIsAReasonToReorganise()
    {
        QFETCH(QString, warning);
        DatabaseWindow w;
        if (warning == QLatin1String("space")) {
            w.person(1);
            w.db.gap("Person", 2, false);
        } else if (warning == QLatin1String("RINs")) {
            // Record number MaxRin - 5 leaves only five numbers above it, which is few enough for
            // the warning, though the database holds a single record.
            w.person(vaultix::MaxRin - 5);
        } else {
            // Both settings are made on what person() returns, and before the window opens: they
            // have to be in place when the database is written.
            w.person(1, "Ann").slackBlocks = 1;
            w.person(2, "Bob").backBlocks = 1;
        }
        AnsweredBoxes boxes;
        auto window = w.open();
        // The warning has to stand alone. An error would bring the line "Errors must be removed"
        // and hide what is tested here.
        QVERIFY(window->session().hasWarnings());
        QVERIFY(!window->session().hasErrors());
        QCOMPARE(statusLine(*window), QStringLiteral("Reorganise to clear space warnings"));
        // The page's own button scans this record type again. The warning is still in the files,
        // so the status line must read the same afterwards.
        QTest::mouseClick(control<QPushButton>(*recordTypePage(*window), "rescanButton"), Qt::LeftButton);
        QCOMPARE(statusLine(*window), QStringLiteral("Reorganise to clear space warnings"));

        selectFolder(*window, w.dir.path());
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].text, QStringLiteral("Use Reorganise to clear space warnings."));
    }

    // Another program holds the database's lock while it is opened: the
    // warning names the database, says that nothing of it was changed, and
    // when to try again.
    void aDatabaseInUseIsNamedAndLeftAlone()
    {
        DatabaseWindow w;
        w.person(1);
        w.db.write(w.folder(), 0);
        // The holder is given this path as its second argument. The file's appearance is the
        // signal that it is ready, and the window is opened only after that.
        const std::filesystem::path sign = w.dir / "held";
        QProcess holder;
        holder.start(QString::fromStdString(VAULTIX_LOCK_HOLDER), {qPath(w.folder()), qPath(sign)});
        QVERIFY(holder.waitForStarted());
        // Runs on every way out, including a failed check, which returns early. As it is declared
        // after the holder and the database, it ends the other program before either of them is
        // destroyed, so the folder is no longer in use when it is cleared away.
        const auto letGo = qScopeGuard([&] {
            holder.closeWriteChannel();
            holder.waitForFinished();
        });
        // A program just started takes a moment, more under Wine.
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(sign), 60000);
        // Read before the window opens, to be compared byte for byte at the end: an opening that
        // is refused must leave the index as it was.
        const std::string index = fileText(w.file("Person.ind"));

        AnsweredBoxes boxes;
        auto window = w.window(false);
        QVERIFY(!boxes.shownMessages.empty());
        QCOMPARE(boxes.shownMessages[0].kind, MessageKind::Warning);
        QCOMPARE(boxes.shownMessages[0].text,
                 QStringLiteral("The database Test.stx is in use by another program\nNothing was done: try again "
                                "when it has finished"));
        QCOMPARE(fileText(w.file("Person.ind")), index);
    }

    // Goes straight from a faulty database to a sound one, with no other folder in between, so
    // anything carried over from the first would show in the second.
    void aDatabaseWithErrorsGivesItsAdviceAndTheNextStartsClean()
    {
        DatabaseWindow w;
        w.person(1);
        w.db.indexEntry("Person", 2, 0x7000);
        DatabaseWindow sound;
        sound.person(1);
        sound.db.write(sound.folder(), 0);

        AnsweredBoxes boxes;
        auto window = w.open();
        selectFolder(*window, sound.folder());
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].text, QStringLiteral("Errors must be removed"));
        // The one box belongs to the database that was left. The error bits start again from zero,
        // so Maintenance is open and the status line empty for the new one.
        QCOMPARE(window->session().errorBits(), std::uint16_t{0});
        QVERIFY(buttonStates(*window).maintenance);
        QCOMPARE(statusLine(*window), QString());
    }

    void advancedRebuildsEveryPage()
    {
        DatabaseWindow w;
        w.person(1);
        // A second copy of record 1 that no index entry points to. The simple list shows nothing
        // of it; with Advanced it appears with the status "spare".
        w.person(1, "old copy").indexed = false;
        AnsweredBoxes boxes;
        auto window = w.open(false);
        QCOMPARE(headers(recordList(recordTypePage(*window))), (QStringList{"RIN", "Status"}));
        QCOMPARE(cells(recordList(recordTypePage(*window))).size(), 0);

        control<QTabWidget>(*window, "pages")->setCurrentIndex(0);
        control<QCheckBox>(*window, "advancedBox")->click();
        QVERIFY(window->advanced());
        // Still one page: the old one was replaced, not joined by a second. The page is fetched
        // again after each click, since a pointer from before would belong to the page that was
        // taken away.
        QCOMPARE(window->recordTypePages().size(), std::size_t{1});
        QCOMPARE(control<QTabWidget>(*window, "pages")->currentIndex(), 0);
        QCOMPARE(headers(recordList(recordTypePage(*window))), (QStringList{"RIN", "Status", "Remarks", "Start", "Size"}));
        QCOMPARE(control<QRadioButton>(*recordTypePage(*window), "errorsOnlyButton")->text(), QStringLiteral("Exceptions only"));
        QCOMPARE(rowWithStatus(recordList(recordTypePage(*window)), QStringLiteral("spare")), 0);

        control<QCheckBox>(*window, "advancedBox")->click();
        QCOMPARE(headers(recordList(recordTypePage(*window))), (QStringList{"RIN", "Status"}));
        QCOMPARE(cells(recordList(recordTypePage(*window))).size(), 0);
        QVERIFY(boxes.shownMessages.empty());
    }

    void aRecordTypeThatCannotBeScannedHasNoPageButItsRow()
    {
        DatabaseWindow w;
        w.db.record("Family", {{"Husband", "Person"}});
        w.person(1);
        w.db.add("Family", 1, {{"Husband", 1}});
        w.db.write(w.folder(), 0);
        // Removed after the database is written, so the definition still names Family and its
        // index is there, but its records cannot be read.
        std::filesystem::remove(w.file("Family.dat"));

        AnsweredBoxes boxes;
        // The box is about the record type being scanned: its page shows
        // behind it.
        QString pageBehindBox;
        // Wraps the responder that AnsweredBoxes put in place. The old one is copied into the
        // lambda before the assignment, so boxes are still recorded and answered as before. It
        // must therefore come after the boxes object.
        dialogResponders().message = [&, answer = dialogResponders().message](const vaultix::gui::ShownMessage& shown) {
            // The box appears while w.window() is still running and has not returned a window, so
            // the tabs are looked up among the application's top-level widgets.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pages")))
                    pageBehindBox = pages->tabText(pages->currentIndex());
            return answer(shown);
        };
        auto window = w.window(false);
        QCOMPARE(pageBehindBox, QStringLiteral("Family"));
        // Family's page was in front while the box was shown, but is gone once the walk is over.
        QCOMPARE(tabTexts(*window), (QStringList{"Summary", "Person"}));
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        // Only the two ends of the message are fixed; the words between them are left open.
        QVERIFY2(boxes.shownMessages[0].text.startsWith(QStringLiteral("CheckRecords error : ")) &&
                     boxes.shownMessages[0].text.endsWith(QStringLiteral(" in Family record-type")),
                 qPrintable(boxes.shownMessages[0].text));
        QCOMPARE(boxes.shownMessages[0].helpContext, 120);
        // The second band of the summary is drawn all the same, so the record type without a page
        // is still accounted for there.
        QVERIFY(inkBetween(*window, 15, 30));
        QCOMPARE(statusLine(*window), QStringLiteral("Errors must be removed"));
        QVERIFY(!buttonStates(*window).maintenance);
    }

    // A walk is painted as it goes only when it lasts: the page of a record
    // type still being scanned a paint interval after the walk began comes
    // to the front with its progress, and the walk ends on the page it
    // began on.
    void aWalkThatLastsShowsThePageBeingScanned()
    {
        DatabaseWindow w;
        w.db.record("Family", {{"Husband", "Person"}});
        w.person(1);
        for (int rin = 1; rin <= 2000; ++rin)
            w.db.add("Family", rin, {{"Husband", 1}});
        w.db.write(w.folder(), 0);
        AnsweredBoxes boxes;
        auto window = w.window(false, w.dir.path());
        // A window that is not yet on the screen gets no paint events, and the watch below would
        // have nothing to count.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // Installed on the application, so it sees the events of every widget and can watch
        // progress bars on pages that do not exist yet.
        struct Watch : QObject {
            QTabWidget* pages = nullptr;
            int pagesAdded = 0;
            QStringList pagesPainted;  // the shown page, at each paint of a progress bar
            bool eventFilter(QObject* object, QEvent* event) override
            {
                // Family's page is added late: its scan is still running a
                // paint interval after the walk began.
                if (object == pages && event->type() == QEvent::ChildAdded && ++pagesAdded == 2)
                    QThread::msleep(vaultix::gui::PaintPacer::IntervalMs + 10);
                if (event->type() == QEvent::Paint && object->objectName() == QStringLiteral("progressBar"))
                    pagesPainted << pages->tabText(pages->currentIndex());
                // The event goes on to its widget: the watch only counts and delays, and takes
                // nothing away.
                return false;
            }
        } watch;
        watch.pages = control<QTabWidget>(*window, "pages");
        qApp->installEventFilter(&watch);
        selectFolder(*window, w.folder());
        // Taken off as soon as the walk has ended, so later paints do not enter the list.
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.pagesAdded, 2);
        // Checked first, because front() on an empty list is not allowed. The two checks after it
        // say that Family was in front at every recorded paint, so Person, scanned before the
        // interval was over, never was.
        QVERIFY(!watch.pagesPainted.isEmpty());
        QCOMPARE(watch.pagesPainted.front(), QStringLiteral("Family"));
        QCOMPARE(watch.pagesPainted.count(QStringLiteral("Family")), watch.pagesPainted.size());
        QCOMPARE(watch.pages->currentIndex(), 0);
        // Each page shows what its scan found when it is first looked at.
        QCOMPARE(control<QLabel>(*recordTypePage(*window, 1), "totalValue0")->text(), QStringLiteral("2000"));
        QCOMPARE(control<QLabel>(*recordTypePage(*window, 0), "totalValue0")->text(), QStringLiteral("1"));
        QVERIFY(control<QProgressBar>(*recordTypePage(*window, 1), "progressBar")->isHidden());
    }

    void aWrongSizeTypeStopsTheWalkWithAdvanced()
    {
        DatabaseWindow w;
        w.db.record("Family", {{"Husband", "Person"}});
        // Five sound records of each type, so the size type is the only thing wrong with this
        // database.
        for (int rin = 1; rin <= 5; ++rin) {
            w.person(rin);
            w.db.add("Family", rin, {{"Husband", rin}});
        }
        w.db.write(w.dir / "Wrong.stm", 1);  // 48-byte blocks in a ".stm" folder

        AnsweredBoxes boxes;
        auto window = w.window(true, w.dir / "Wrong.stm");
        // The walk stops before any record type gets a page or a line in the summary, and a single
        // box gives the reason.
        QCOMPARE(tabTexts(*window), QStringList{"Summary"});
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QVERIFY2(boxes.shownMessages[0].text.contains(QStringLiteral("it should have extension .stg")),
                 qPrintable(boxes.shownMessages[0].text));
        QVERIFY(!inkBetween(*window, 0, 171));
        // The window goes on saying what is wrong after the box, and what to
        // do: rename the folder, as the box said; Maintenance, which would
        // resize, is closed.
        QCOMPARE(statusLine(*window), QStringLiteral("Wrong size-type: rename the database folder"));
        const ButtonStates states = buttonStates(*window);
        QVERIFY(!states.maintenance);
        QVERIFY(states.backup);
        QVERIFY(states.advancedBox);
    }

    void listsFileQuestion_data()
    {
        QTest::addColumn<bool>("recreate");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void listsFileQuestion()
    {
        QFETCH(bool, recreate);
        DatabaseWindow w;
        w.person(1);
        w.db.withoutListsFile();
        w.db.write(w.folder(), 0);
        // Kept from before the opening, to tell afterwards where the original definition went.
        const std::string controlGed = fileText(w.file("control.ged"));

        AnsweredBoxes boxes;
        // The answer is set before the window is made, since the question comes while the database
        // is being opened.
        boxes.answers = {recreate ? vaultix::Answer::Yes : vaultix::Answer::No};
        auto window = w.window(false);
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        const auto& question = boxes.shownMessages[0];
        QCOMPARE(question.text, QStringLiteral("File Lists.dat missing\nDo you wish to re-create it?\n"
                                               "(Stirpview will re-create indexes on next use)"));
        QCOMPARE(question.kind, MessageKind::Warning);
        QCOMPARE(question.buttons, vaultix::Buttons::YesNo);
        QCOMPARE(question.helpContext, 115);
        // Asked last, when the pages are there.
        QCOMPARE(window->recordTypePages().size(), std::size_t{1});

        // Yes creates the file, empty, and keeps the earlier definition as control.gbu. No leaves
        // control.ged as it was and makes neither file.
        QCOMPARE(std::filesystem::exists(w.file("lists.dat")), recreate);
        if (recreate) {
            QCOMPARE(std::filesystem::file_size(w.file("lists.dat")), std::uintmax_t{0});
            QCOMPARE(fileText(w.file("control.gbu")), controlGed);
        } else {
            QCOMPARE(fileText(w.file("control.ged")), controlGed);
            QVERIFY(!std::filesystem::exists(w.file("control.gbu")));
        }
    }

    void anUnreadableDefinitionFileIsReportedAndTheWindowStays()
    {
        DatabaseWindow w;
        w.person(1);
        w.db.write(w.folder(), 0);
        // Comes after the database is written, since it replaces or closes a file that must
        // already exist.
        if (!makeUnreadable(w.file("control.ged")))
            QSKIP("no file here that cannot be read");

        AnsweredBoxes boxes;
        auto window = w.window(false, w.dir.path());
        auto* list = control<DirectoryListBox>(*window, "folderList");
        for (int i = 0; i < list->count(); ++i)
            if (list->itemPath(i).endsWith(QStringLiteral("Test.stx")))
                list->setCurrentRow(i);
        QTest::keyClick(list, Qt::Key_Return);

        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].kind, MessageKind::Error);
        QVERIFY2(boxes.shownMessages[0].text.contains(QStringLiteral("control.ged")),
                 qPrintable(boxes.shownMessages[0].text));
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Stirpex Vaultix: Test.stx"));
        QCOMPARE(tabTexts(*window), QStringList{"Summary"});
        const ButtonStates states = buttonStates(*window);
        // With no definition read there are no record types to work on, so Maintenance and the
        // Advanced box stay closed, though the title already names the database.
        QVERIFY(!states.maintenance);
        QVERIFY(!states.advancedBox);

        // The window goes on: another folder opens as usual.
        std::filesystem::remove(w.file("control.ged"));
        // A second, sound database shows that the failed opening left nothing behind that would
        // stop the next one.
        DatabaseWindow other;
        other.person(1);
        other.db.write(other.folder(), 0);
        selectFolder(*window, other.folder());
        QCOMPARE(tabTexts(*window), (QStringList{"Summary", "Person"}));
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DatabaseOpeningTest)
#include "database_opening_test.moc"
