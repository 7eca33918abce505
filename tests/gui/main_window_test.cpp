/*
 * Drives the main window through start-up, saved settings, focus, errors, the summary table and
 * help. A Fixture points the home and settings folders at temporary ones, writes an ini file where
 * a test needs one, and returns a window that is shown and, unless told otherwise, started up.
 * Closing the window writes its settings back, and savedInteger reads them from disk. Whatever
 * start-up depends on, such as folders, the ini file or an AnsweredBoxes for expected errors, must
 * therefore be in place before window() is called.
 */
#include "gui/window/main_window.h"

#include "gui/common/message_boxes.h"
#include "gui/common/window_fonts.h"
#include "gui_test_support.h"
#include "gui/help/help_window.h"
#include "gui/pickers/directory_list_box.h"
#include "core/settings/settings.h"
#include "temp_folder.h"
#include "gui/window/summary_table.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QtTest>

#include <cstdlib>
#include <fstream>
#include <sstream>

using vaultix::gui::MainWindow;
using namespace vaultix::support;

namespace {

// A window over its own settings folder and home folder.
struct Fixture {
    // Handed to the window as its application data folder. Declare the fixture before the window
    // in a test, so that the window is destroyed first and this folder is still there when it
    // closes.
    TempFolder appdata;
    TempFolder home;

    // The variable is set for the whole process and stays set after the test; each later Fixture
    // sets it anew before a window is opened.
    Fixture() { qputenv("HOME", home.path().string().c_str()); }

    std::filesystem::path iniFile() const { return appdata / "Stirpex Software" / "vaultix.INI"; }

    void writeIni(const std::string& text) const
    {
        // Has to come first: the stream below creates a file but no folder, and would fail without
        // a word. It makes one level only, and an existing folder is no error.
        std::filesystem::create_directory(appdata / "Stirpex Software");
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a window reads it.
        std::ofstream(iniFile()) << text;
    }

    // With `start` false the window is shown but opens no folder, which leaves its controls as
    // they were designed. An empty `startFolder` leaves the choice to the settings and the
    // fallbacks.
    std::unique_ptr<MainWindow> window(const QString& startFolder = {}, bool start = true) const
    {
        MainWindow::Options options;
        options.settingsLocation.appdata = appdata.path().string();
        options.programFile = "vaultix";
        options.startFolder = startFolder;
        auto opened = std::make_unique<MainWindow>(options);
        opened->show();
        if (start)
            opened->startUpOnce();
        return opened;
    }

    // Reads the file afresh on each call, so it sees what a window has just written. The default
    // of -1 differs from each value the tests expect here, so a key that was never written fails
    // the comparison.
    long savedInteger(const char* key) const
    {
        std::ostringstream quiet;
        vaultix::RealFileSystem files;
        return vaultix::Settings(files, iniFile(), quiet).readInteger("Form", key, -1);
    }
};

// The folder a window starts in when the one before it is missing: the
// home folder on Linux, the system drive's root on Windows.
std::filesystem::path fallbackFolder(const Fixture& fixture)
{
#ifdef Q_OS_WIN
    (void)fixture;
    // The variable holds a bare "C:", which on Windows means the current folder of that drive; the
    // added backslash makes it the root.
    return qgetenv("SystemDrive").toStdString() + "\\";
#else
    // Taken from the fixture and not from HOME, so the answer does not depend on what the variable
    // holds at the moment.
    return fixture.home.path();
#endif
}

// While it lives, the folder a missing start folder falls back to is
// missing as well.
class MissingFallback {
public:
    // Only the environment variable is changed; no folder is touched. On Linux it names a
    // subfolder of the home folder that is never created.
    explicit MissingFallback(const Fixture& fixture)
    {
#ifdef Q_OS_WIN
        (void)fixture;
        // Looks for a drive letter that is not in use, from Q upwards: with Q: and R: present it
        // ends at S:.
        QString drive = QStringLiteral("Q:");
        while (QFileInfo::exists(drive + QLatin1Char('/')))
            drive[0] = QChar(drive[0].unicode() + 1);
        set(drive.toLocal8Bit());
#else
        set((fixture.home / "gone").string().c_str());
#endif
    }
    ~MissingFallback() { set(saved_); }
    // A copy would restore the variable a second time, at the end of its own life.
    MissingFallback(const MissingFallback&) = delete;
    MissingFallback& operator=(const MissingFallback&) = delete;

private:
#ifdef Q_OS_WIN
    static constexpr const char* kName = "SystemDrive";
    static void set(const QByteArray& value)
    {
        // Set through both the narrow and the wide call, so that code reading the environment
        // either way finds the same value.
        qputenv(kName, value);
        ::_wputenv_s(L"SystemDrive", QString::fromLocal8Bit(value).toStdWString().c_str());
    }
#else
    static constexpr const char* kName = "HOME";
    static void set(const QByteArray& value) { qputenv(kName, value); }
#endif
    // The initialiser runs before the constructor's body, so this holds the value from before the
    // change, which the destructor puts back.
    QByteArray saved_ = qgetenv(kName);
};

}  // namespace

// Each test that opens a window builds its own Fixture, so the tests can run alone or in another
// order.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A message of the core is UTF-8, whatever letters the names in it
    // have; a control character in a name shows as its symbol.
    void aMessageShowsEveryLetterOfTheNamesItCarries()
    {
        // The literal is split before "alogie" because a hex escape takes in as many hex digits as
        // follow: unsplit, \xA9 would swallow the 'a'. The letters are Latin, Greek and Chinese,
        // so no single 8-bit code page would hold them all.
        const std::string text = "Cannot open /G\xC3\xA9n\xC3\xA9" "alogie \xCE\xA9 \xE5\xAE\xB6/a\tb\nNo such file";
        // The tab, 0x09, becomes U+2409, written here as the bytes E2 90 89. The newline is a
        // control character too, but stays a line break.
        QCOMPARE(vaultix::gui::messageText(text),
                 QString::fromUtf8("Cannot open /G\xC3\xA9n\xC3\xA9" "alogie \xCE\xA9 \xE5\xAE\xB6/a\xE2\x90\x89" "b\nNo such file"));
    }

    void layoutOfTheSummaryPage()
    {
        Fixture fixture;
        // As designed: start-up opens a folder, which clears the status line.
        auto window = fixture.window({}, false);
        QCOMPARE(window->windowTitle(), QStringLiteral("Stirpex Vaultix"));
        QCOMPARE(window->size(), QSize(618, 451));
        // Equal limits are what keep the user from resizing the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Windows draws a fixed window's border thin, no sizing frame.
        QVERIFY(window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(control<QTabWidget>(*window, "pages")->tabText(0), QStringLiteral("Summary"));

        // A null caption marks a control that shows no text of its own; its caption check is
        // skipped.
        struct Control {
            const char* name;
            QRect geometry;
            const char* caption;
        };
        const Control controls[] = {
            {"databaseBox", {20, 16, 256, 386}, "Database"},
            {"maintenanceButton", {416, 64, 83, 25}, "Maintenance"},
            {"backupButton", {512, 64, 75, 25}, "Back-up"},
            {"advancedBox", {318, 70, 68, 19}, "Advanced"},
            {"helpButton", {316, 104, 75, 25}, "&Help"},
            {"exitButton", {416, 104, 83, 25}, "E&xit"},
            {"summaryHeading", {308, 154, 51, 15}, "Summary"},
            {"typeHeading", {308, 176, 24, 15}, "Type"},
            {"recordsHeading", {372, 176, 44, 15}, "Records"},
            {"errorsHeading", {424, 176, 34, 15}, "Errors"},
            {"warningsHeading", {468, 176, 62, 14}, "Warnings"},
            {"summaryTable", {308, 199, 298, 171}, nullptr},
            {"statusLabel", {311, 389, 292, 15}, "Message"},
        };
        for (const auto& c : controls) {
            QWidget* widget = control<QWidget>(*window, c.name);
            // Most controls must match exactly. Labels and check boxes may be wider than designed:
            // advancedBox, designed 68 wide, passes at 75 but not at 60, and not when moved or
            // taller.
            QVERIFY2(placedAsDesigned(*widget, c.geometry), c.name);
            if (c.caption) {
                // A group box keeps its caption in the property "title", the other controls in
                // "text".
                const QVariant caption = widget->property(widget->inherits("QGroupBox") ? "title" : "text");
                QCOMPARE(caption.toString(), QString::fromLatin1(c.caption));
            }
        }
        // The pickers sit in the group box's client area, below its caption.
        auto* box = control<QWidget>(*window, "databaseBox");
        // Sizes only for the pickers: where they sit depends on how much room the style gives the
        // box's caption.
        QCOMPARE(control<QWidget>(*window, "driveBox")->geometry().size(), QSize(116, 21));
        QCOMPARE(control<QWidget>(*window, "folderList")->geometry().size(), QSize(211, 307));
        QCOMPARE(control<QWidget>(*window, "folderList")->parentWidget(), box);

        // No database is open before start-up, so there is nothing to maintain or back up.
        QVERIFY(!control<QPushButton>(*window, "maintenanceButton")->isEnabled());
        QVERIFY(!control<QPushButton>(*window, "backupButton")->isEnabled());
        QCOMPARE(control<QPushButton>(*window, "maintenanceButton")->toolTip(), QStringLiteral("Click to go to maitenace."));

        QStringList tabOrder;
        QWidget* widget = control<QWidget>(*window, "exitButton");
        // Serves both as the filter for the walk below and as the order expected from it.
        const QStringList named = {"exitButton",     "maintenanceButton", "helpButton", "folderList",
                                   "driveBox", "backupButton",      "advancedBox"};
        // The focus chain is a ring, so the walk ends when it is back at the Exit button. Starting
        // there too is why the test stands at the end of the loop. The chain also passes through
        // other widgets, such as the tab widget's inner parts, which the filter leaves out.
        do {
            if (named.contains(widget->objectName()))
                tabOrder << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget->objectName() != QLatin1String("exitButton"));
        QCOMPARE(tabOrder, named);
    }

    // Qt Test runs the test of the same name once for each row added here.
    void firstStartWithoutSettings_data()
    {
        QTest::addColumn<bool>("stirpexFolderExists");
        QTest::newRow("home/Stirpex exists") << true;
        QTest::newRow("home/Stirpex missing") << false;
    }

    void firstStartWithoutSettings()
    {
        QFETCH(bool, stirpexFolderExists);
        Fixture fixture;
        // Must exist before the window opens, since start-up looks for it then.
        if (stirpexFolderExists)
            std::filesystem::create_directory(fixture.home / "Stirpex");
        auto window = fixture.window();

        // Centring uses the whole screen, taskbar included. On a screen of 1920 by 1080 the window
        // lands at (1920 - 618) / 2 = 651 and (1080 - 451) / 2 = 314, the half pixel dropped.
        const QRect screen = window->screen()->geometry();
        // Positions are the client area's, saved and restored alike.
        QCOMPARE(window->geometry().topLeft(), QPoint((screen.width() - 618) / 2, (screen.height() - 451) / 2));
        QVERIFY(!window->advanced());
        QVERIFY(!control<QCheckBox>(*window, "advancedBox")->isChecked());
#ifdef Q_OS_WIN
        // Windows starts in C:\Stirpex, whatever the home folder holds.
        const std::filesystem::path stirpex = "C:\\Stirpex";
        // This folder belongs to the machine and not to the fixture, so the expectation depends on
        // whether it is there; both rows then expect the same.
        const auto expected = std::filesystem::is_directory(stirpex) ? stirpex : fallbackFolder(fixture);
#else
        const auto expected = stirpexFolderExists ? fixture.home / "Stirpex" : fallbackFolder(fixture);
#endif
        // The temporary folder may be reached through a symbolic link, while the list names the
        // resolved path, so the expected path is resolved too.
        QCOMPARE(control<vaultix::gui::DirectoryListBox>(*window, "folderList")->directory(), canonicalFolder(expected));
        QCOMPARE(window->dbFolder(), canonicalFolder(expected));
    }

    void savedSettingsPlaceTheWindowAndTickAdvanced()
    {
        Fixture fixture;
        const TempFolder saved;
        // The saved folder ends in a slash here, yet it must come out as the plain canonical path.
        fixture.writeIni("[Form]\nLeft=40\nTop=30\nexpert=2\n[Folder]\nStartFolder=" + saved.path().string() + "/\n");
        {
            auto window = fixture.window();
            QCOMPARE(window->geometry().topLeft(), QPoint(40, 30));
            QVERIFY(window->advanced());
            QVERIFY(control<QCheckBox>(*window, "advancedBox")->isChecked());
            QCOMPARE(window->dbFolder(), canonicalFolder(saved.path()));
            window->close();
        }
        // Any nonzero value need not survive as it was: the 2 is read as ticked and written back
        // as 1.
        QCOMPARE(fixture.savedInteger("expert"), 1L);
        QCOMPARE(fixture.savedInteger("Left"), 40L);
    }

    void theCommandLineFolderComesFirstAndAMissingOneFallsBack()
    {
        Fixture fixture;
        const TempFolder saved;
        const TempFolder given;
        // A valid saved folder, so that the checks below show which source wins.
        fixture.writeIni("[Folder]\nStartFolder=" + saved.path().string() + "/\n");
        QCOMPARE(fixture.window(qPath(given.path()))->dbFolder(), canonicalFolder(given.path()));
        // When the given folder is missing, the window goes to the general fallback and not to the
        // saved folder, although that one exists.
        QCOMPARE(fixture.window(qPath(given / "gone"))->dbFolder(), canonicalFolder(fallbackFolder(fixture)));
    }

    void aStartFolderThatCannotBeShownIsToldAndStartUpEnds()
    {
        Fixture fixture;
        // Neither the given folder nor the one it falls back to exists: the
        // folder list cannot show either.
        vaultix::support::AnsweredBoxes boxes;
        // The fallback is missing only while the window starts up; the variable is restored as the
        // lambda returns, before the checks.
        const auto window = [&] {
            const MissingFallback missing(fixture);
            return fixture.window(qPath(fixture.home / "also gone"));
        }();
        // Start-up counts as done although no folder could be shown.
        QVERIFY(window->started());
        // One box, although two folders failed.
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].kind, vaultix::MessageKind::Error);
        // The designed text is gone, so start-up went on past the failure as far as the status
        // line.
        QVERIFY(control<QLabel>(*window, "statusLabel")->text() != QStringLiteral("Message"));
    }

    void thePositionComesBackWhereItWasSaved()
    {
        Fixture fixture;
        fixture.writeIni("[Form]\nLeft=140\nTop=120\n");
        QRect first;
        {
            auto window = fixture.window();
            // geometry() is the client area without the frame. Taking pos() for one side and
            // geometry() for the other would shift the window by the frame's size at each start.
            first = window->geometry();
            window->close();
        }
        QCOMPARE(fixture.savedInteger("Left"), 140L);
        QCOMPARE(fixture.savedInteger("Top"), 120L);
        // Reads the file the first window wrote on closing, not the one the test wrote.
        auto window = fixture.window();
        QCOMPARE(window->geometry(), first);
        QCOMPARE(first.topLeft(), QPoint(140, 120));
    }

    // A position saved on a screen that is no longer there is not kept:
    // the window would open where nobody can reach it. One with enough of
    // its top on a screen to take it by stays where it was.
    void aSavedPositionOffEveryScreenIsCentred_data()
    {
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<bool>("kept");
        // The rows are built from the real screen, so they hold at any resolution. QRect::right()
        // is the last column inside: at 1920 wide it is 1919, and right() + 1 is the first column
        // outside.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int width = 618;
        QTest::newRow("far to the left and above") << QPoint(-5000, -5000) << false;
        QTest::newRow("beyond the right edge") << QPoint(screen.right() + 1, screen.top() + 100) << false;
        QTest::newRow("below the bottom edge") << QPoint(screen.left() + 100, screen.bottom() + 1) << false;
        // With the screen starting at 0 the window begins at -568, which leaves only 50 of its 618
        // columns visible: on the screen, but too little to take hold of.
        QTest::newRow("a sliver on the left") << QPoint(screen.left() - width + 50, screen.top() + 100) << false;
        // On a screen 1920 wide the window begins at 1669 and shows 251 columns, enough for the
        // position to be kept.
        QTest::newRow("partly off to the right") << QPoint(screen.right() - 250, screen.top() + 100) << true;
    }

    void aSavedPositionOffEveryScreenIsCentred()
    {
        QFETCH(QPoint, saved);
        QFETCH(bool, kept);
        Fixture fixture;
        fixture.writeIni("[Form]\nLeft=" + std::to_string(saved.x()) + "\nTop=" + std::to_string(saved.y()) + "\n");
        auto window = fixture.window();
        const QRect area = window->screen()->geometry();
        const QPoint centred((area.width() - window->width()) / 2, (area.height() - window->height()) / 2);
        // A rejected position is replaced as a whole: "beyond the right edge" has a usable top,
        // and still both coordinates are centred.
        QCOMPARE(window->geometry().topLeft(), kept ? saved : centred);
    }

    // The keyboard starts in the folder list, where the work starts, and
    // the list marks the item it is on.
    void theKeyboardStartsInTheFolderListWhichMarksItsItem()
    {
        Fixture fixture;
        auto window = fixture.window(qPath(fixture.home.path()));
        // focusWidget() has an answer only while one of the program's windows is active, which a
        // test run cannot count on without asking for it.
        QApplication::setActiveWindow(window.get());
        auto* folders = control<vaultix::gui::DirectoryListBox>(*window, "folderList");
        QCOMPARE(QApplication::focusWidget(), folders);

        const QRect item = folders->visualItemRect(folders->currentItem());
        // Only the current item's rectangle is drawn, so a change elsewhere in the list cannot
        // decide the comparison.
        const QImage focused = folders->viewport()->grab(item).toImage();
        control<QWidget>(*window, "helpButton")->setFocus();
        const QImage unfocused = folders->viewport()->grab(item).toImage();
        QVERIFY(focused != unfocused);
        folders->setFocus();
        // The first picture must come back exactly; that shows the difference was due to the focus
        // and not to some other change between the two.
        QCOMPARE(folders->viewport()->grab(item).toImage(), focused);
    }

    void theSummaryHeadingsStandOnOneLine()
    {
        Fixture fixture;
        auto window = fixture.window();
        // Where each heading's text is drawn, on the page.
        const auto textTop = [&](const char* name) {
            // Comparing the labels' tops would not do: warningsHeading is designed 14 high and the
            // others 15, so text centred in them could start at different heights. The offset of
            // the text within the label is therefore added to the label's own position.
            const QLabel* heading = control<QLabel>(*window, name);
            return heading->y() + heading->style()
                                      ->itemTextRect(heading->fontMetrics(), heading->contentsRect(),
                                                     int(heading->alignment()), true, heading->text())
                                      .top();
        };
        const int top = textTop("typeHeading");
        for (const char* name : {"recordsHeading", "errorsHeading", "warningsHeading"})
            QVERIFY2(textTop(name) == top, name);
    }

    void exitWritesPositionAndAdvancedWithoutADatabase()
    {
        Fixture fixture;
        auto window = fixture.window();
        // Sets the client area, the same rectangle that is saved, and keeps the fixed size.
        window->setGeometry(QRect(QPoint(12, 34), window->size()));
        control<QCheckBox>(*window, "advancedBox")->setChecked(true);
        QVERIFY(window->advanced());
        QTest::mouseClick(control<QPushButton>(*window, "exitButton"), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        // The window object still exists here, so the settings were written by the closing itself
        // and not by the destructor.
        QCOMPARE(fixture.savedInteger("Left"), 12L);
        QCOMPARE(fixture.savedInteger("Top"), 34L);
        QCOMPARE(fixture.savedInteger("expert"), 1L);
    }

    void anErrorInAHandlerIsShownAndTheWindowStays()
    {
        Fixture fixture;
        const TempFolder start;
        // The only subfolder, so it is the last item in the list.
        std::filesystem::create_directory(start / "doomed");
        auto window = fixture.window(qPath(start.path()));
        auto* list = control<vaultix::gui::DirectoryListBox>(*window, "folderList");
        const int items = list->count();
        // Removed behind the list's back: the list still offers the folder, and opening it must
        // fail.
        std::filesystem::remove(start / "doomed");

        // Installed before the key press; otherwise a real box would open and wait for an answer.
        AnsweredBoxes boxes;
        list->setCurrentRow(items - 1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].kind, vaultix::MessageKind::Error);
        QVERIFY2(boxes.shownMessages[0].text.contains(QStringLiteral("doomed")),
                 qPrintable(boxes.shownMessages[0].text));
        // A failed change must leave the list as it was: same folder and same number of items, the
        // vanished one included.
        QCOMPARE(list->directory(), canonicalFolder(start.path()));
        QCOMPARE(list->count(), items);
        QVERIFY(window->isVisible());
    }

    void summaryRowsLieAtTheirTypeCodeAndClearToWhite()
    {
        Fixture fixture;
        auto window = fixture.window();
        vaultix::gui::SummaryTable* table = window->summaryTable();
        QCOMPARE(table->image().size(), QSize(298, 171));
        // The upper bounds are exclusive, so rows 30 to 45 cover y = 30 up to 44. A single pixel
        // that is not pure white counts as ink.
        auto inkInRows = [&](int fromY, int toY, int fromX, int toX) {
            for (int y = fromY; y < toY; ++y)
                for (int x = fromX; x < toX; ++x)
                    if (table->image().pixel(x, y) != qRgb(255, 255, 255))
                        return true;
            return false;
        };
        // The first number is the type code, and it sets the place: rows are 15 pixels high, so
        // code 2 lies at 2 * 15 = 30. The two rows above stay blank, although this is the first
        // row in the list.
        table->showRows({{2, QStringLiteral("Person"), 1234, 5, 67, QStringLiteral("remark")}});
        QVERIFY(!inkInRows(0, 30, 0, 298));
        QVERIFY(inkInRows(30, 45, 0, 40));     // the name, from the left edge
        QVERIFY(inkInRows(30, 45, 90, 110));   // records, ending at 110
        QVERIFY(!inkInRows(30, 45, 111, 125)); // nothing between records and errors
        QVERIFY(inkInRows(30, 45, 230, 260));  // the remark
        QVERIFY(!inkInRows(45, 171, 0, 298));
        table->clearSummary();
        QVERIFY(!inkInRows(0, 171, 0, 298));
    }

    // Rows drawn over what an earlier walk drew look as if the table had
    // been cleared and every row drawn afresh.
    void summaryRowsDrawnOverOthersLookAsIfDrawnAfresh()
    {
        Fixture fixture;
        auto window = fixture.window();
        vaultix::gui::SummaryTable* table = window->summaryTable();
        using Row = vaultix::gui::SummaryTable::Row;
        const QFont usual = vaultix::gui::summaryFont();
        QFont larger = usual;
        // pixelSize() is -1 for a font set in points; adding 3 to that would give no usable size,
        // hence the fixed 16.
        larger.setPixelSize(usual.pixelSize() > 0 ? usual.pixelSize() + 3 : 16);
        struct Step {
            const char* what;
            std::vector<Row> rows;
            bool largerFont = false;
        };
        // The order matters, since each step is drawn over the picture the step before left.
        // Between them they cover adding, changing and removing a row, a shorter remark, a new
        // font and a row moved to another type code.
        const Step steps[] = {
            {"first row", {{0, "Person", 10, 0, 0, ""}}},
            {"a row added", {{0, "Person", 10, 0, 0, ""}, {1, "Family", 5, 1, 0, "not mapped"}}},
            {"a count changed", {{0, "Person", 11, 0, 0, ""}, {1, "Family", 5, 1, 0, "not mapped"}}},
            {"a row gone, a remark gone", {{1, "Family", 5, 0, 0, ""}}},
            {"the same rows in another font", {{1, "Family", 5, 0, 0, ""}}, true},
            {"a row elsewhere", {{6, "Source", 1234, 5, 67, "lost"}}, true},
            {"no rows", {}, true},
        };
        table->clearSummary();
        for (const Step& step : steps) {
            table->setSummaryFont(step.largerFont ? larger : usual);
            table->showRows(step.rows);
            // A copy of the pixels, because the table is cleared and drawn again before the
            // comparison.
            const QImage drawn = table->image().copy();
            table->clearSummary();
            // Draws the reference picture, which also stays as the ground for the next step.
            table->showRows(step.rows);
            QVERIFY2(drawn == table->image(), step.what);
        }
    }

    void helpButtonAndF1OpenTheHelpWindowWhichClosesWithTheWindow()
    {
        Fixture fixture;
        auto window = fixture.window();
        QTest::mouseClick(control<QPushButton>(*window, "helpButton"), Qt::LeftButton);
        QVERIFY(window->helpWindow()->isVisible());
        QVERIFY(window->helpWindow()->currentPage().toString().endsWith(QStringLiteral("index.html")));

        // The key goes to the folder list, whose nearest context is 10, so the viewer must leave
        // the contents page that the button opened.
        QTest::keyClick(control<QWidget>(*window, "folderList"), Qt::Key_F1);
        QVERIFY(window->helpWindow()->currentPage().toString().endsWith(
            vaultix::gui::HelpWindow::pageOfContext(10)));

        // Closing hides the main window but does not destroy it, so its help window can still be
        // asked for below.
        window->close();
        QVERIFY(!window->helpWindow()->isVisible());
    }
};

// Creates the QApplication before any test runs; without one no widget can be built.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
