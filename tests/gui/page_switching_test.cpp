// The Maintenance and Back-up buttons switch between the record-type
// pages, the maintenance page and the backup page, and back.

#include "database_window.h"
#include "gui/pickers/directory_list_box.h"

#include "gui/dialogs/set_name_dialog.h"
#include "gui/pages/backup_page.h"
#include "gui/pages/maintenance_page.h"
#include "gui/window/window_screenshot.h"

#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>

using namespace vaultix;
using vaultix::support::control;

// Each test opens a window of its own over a fresh database. The tests look at three things
// together, because a switch changes them together: which pages exist, what the two buttons read,
// and whether they are enabled.
class PageSwitchingTest : public QObject {
    Q_OBJECT

private:
    // The window is declared after db and so is destroyed before it, while the files it works on
    // are still there. The three plain pointers belong to the window and are valid for as long as
    // it lives.
    struct Window {
        vaultix::support::DatabaseWindow db;
        std::unique_ptr<vaultix::gui::MainWindow> window;
        QPushButton* maintenance = nullptr;
        QPushButton* backup = nullptr;
        QTabWidget* pages = nullptr;

        // The records have to be added before db.open(). The controls are looked up once, here,
        // because they belong to the window itself and stay while the pages come and go.
        Window()
        {
            db.person(1);
            db.person(2);
            window = db.open();
            maintenance = control<QPushButton>(*window, "maintenanceButton");
            backup = control<QPushButton>(*window, "backupButton");
            pages = control<QTabWidget>(*window, "pages");
        }
        // The Summary page is tab 0. Going there is more than a change of view: it takes away a
        // maintenance or backup page that is open.
        void enterSummary() { pages->setCurrentIndex(0); }
    };

private slots:
    void maintenanceAndBack()
    {
        Window w;
        QVERIFY(w.maintenance->isEnabled());
        QCOMPARE(w.window->recordTypePages().size(), std::size_t{1});

        w.maintenance->click();
        // The record-type pages go when the maintenance page comes, so none is left showing
        // positions that a reorganisation would change.
        QVERIFY(w.window->recordTypePages().empty());
        QVERIFY(w.window->maintenancePage());
        QCOMPARE(w.pages->currentWidget(), w.window->maintenancePage());
        QCOMPARE(w.maintenance->text(), QStringLiteral("Re-scan"));
        QCOMPARE(control<QLabel>(*w.window, "statusLabel")->text(), QStringLiteral("Re-scan to update summary"));

        // The same button now reads Re-scan; this click takes the page away and builds the
        // record-type pages anew.
        w.maintenance->click();
        QVERIFY(!w.window->maintenancePage());
        QCOMPARE(w.maintenance->text(), QStringLiteral("Maintenance"));
        QCOMPARE(w.window->recordTypePages().size(), std::size_t{1});
    }

    void backupPageAndBack()
    {
        Window w;
        w.backup->click();
        QVERIFY(w.window->recordTypePages().empty());
        QVERIFY(w.window->backupPage());
        QCOMPARE(w.pages->currentWidget(), w.window->backupPage());
        QCOMPARE(w.pages->tabText(w.pages->currentIndex()), QStringLiteral("Backup and Restore"));
        QVERIFY(!w.maintenance->isEnabled());

        // The address is kept so that the check after the click can tell the same page from a new
        // one built in its place.
        auto* frame = w.window->backupPage();
        w.backup->click();  // nothing while the page is there
        QCOMPARE(w.window->backupPage(), frame);

        w.enterSummary();
        QVERIFY(!w.window->backupPage());
        QCOMPARE(w.backup->text(), QStringLiteral("Re-scan"));
        // Leaving the backup page does not bring the record-type pages back; they wait for the
        // Re-scan.
        QVERIFY(w.window->recordTypePages().empty());

        // On the Summary page this button does the re-scan, and its caption returns to Back-up
        // once that is done.
        w.backup->click();
        QCOMPARE(w.backup->text(), QStringLiteral("Back-up"));
        QCOMPARE(w.window->recordTypePages().size(), std::size_t{1});
        QVERIFY(w.maintenance->isEnabled());
    }

    void theBackupPageTakesTheMaintenancePageAway()
    {
        Window w;
        w.maintenance->click();
        w.backup->click();
        QVERIFY(!w.window->maintenancePage());
        QVERIFY(w.window->backupPage());
        // The Summary page and the backup page: the maintenance page was replaced, not covered.
        QCOMPARE(w.pages->count(), 2);
        QVERIFY(!w.maintenance->isEnabled());

        // Back on the Summary page one button reads Re-scan, and Maintenance
        // is as the last scan left it.
        w.enterSummary();
        QCOMPARE(w.pages->count(), 1);
        QCOMPARE(w.backup->text(), QStringLiteral("Re-scan"));
        QVERIFY(w.backup->isEnabled());
        QCOMPARE(w.maintenance->text(), QStringLiteral("Maintenance"));
        QVERIFY(w.maintenance->isEnabled());
        // Maintenance can be opened straight from here without a re-scan first. It then takes over
        // the Re-scan role, so the other button reads Back-up again.
        w.maintenance->click();
        QVERIFY(w.window->maintenancePage());
        QCOMPARE(w.backup->text(), QStringLiteral("Back-up"));
    }

    // Maintenance, Summary, Back-up, Summary, Re-scan once left the
    // maintenance page beside rebuilt record-type pages: Reorganize there,
    // then Use Record on a page showing the old positions, orphaned a record.
    void noPageActsOnFilesAJobHasChanged()
    {
        vaultix::support::DatabaseWindow db;
        db.person(1, "Ann");
        db.person(2, "Bob");
        // A second record with RIN 1 that the index does not point to and that is marked deleted.
        // The list shows it as "spare" and offers Use Record for it, the action that would write
        // to the files.
        auto& copy = db.person(1, "Ann, older");
        copy.indexed = false;
        copy.deleted = true;
        vaultix::support::AnsweredBoxes boxes;
        auto window = db.open(true);
        auto* maintenance = control<QPushButton>(*window, "maintenanceButton");
        auto* backup = control<QPushButton>(*window, "backupButton");
        auto* pages = control<QTabWidget>(*window, "pages");
        QVERIFY(maintenance->isEnabled());

        // From here to the second click on Back-up is the sequence described above the test. The
        // page counts after it show that no job page is left beside the rebuilt record-type page.
        maintenance->click();
        pages->setCurrentIndex(0);
        backup->click();
        pages->setCurrentIndex(0);
        QCOMPARE(backup->text(), QStringLiteral("Re-scan"));
        backup->click();
        QVERIFY(!window->maintenancePage());
        QVERIFY(!window->backupPage());
        QCOMPARE(pages->count(), 2);  // Summary and Person only
        QCOMPARE(maintenance->text(), QStringLiteral("Maintenance"));

        // Whatever rewrites the files behind a page's back (another program,
        // or a job), its rows are checked before anything is written.
        vaultix::gui::RecordTypePage* page = vaultix::support::recordTypePage(*window);
        auto* list = vaultix::support::recordList(page);
        const int row = vaultix::support::rowWithStatus(list, QStringLiteral("spare"));
        QVERIFY(row >= 0);
        vaultix::support::clickRow(list, row);
        auto* useButton = vaultix::support::eraseButton(page);
        QCOMPARE(useButton->text(), QStringLiteral("&Use Record"));
        // Column 3 holds a hexadecimal number followed by one more character, which is dropped:
        // 1F0 and that character become 496.
        const int key = list->model()->index(row, 3).data().toString().chopped(1).toInt(nullptr, 16);
        // Cuts the data file at the chosen row's key, so the file no longer holds what the row on
        // screen shows.
        std::filesystem::resize_file(db.file("Person.dat"), static_cast<std::uintmax_t>(key));
        // The copies are taken after the cut, so a difference later on can come only from the
        // click on Use Record.
        const std::string index = vaultix::support::fileText(db.file("Person.ind"));
        const std::string data = vaultix::support::fileText(db.file("Person.dat"));
        const auto rows = vaultix::support::cells(list);
        // Forgets messages from the steps before, so that the single one expected below is the
        // answer to this click.
        boxes.shownMessages.clear();

        QTest::mouseClick(useButton, Qt::LeftButton);
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].kind, vaultix::MessageKind::Error);
        QVERIFY(boxes.shownMessages[0].text.contains(QStringLiteral("Re-scan")));
        QCOMPARE(vaultix::support::fileText(db.file("Person.ind")), index);
        QCOMPARE(vaultix::support::fileText(db.file("Person.dat")), data);
        QCOMPARE(vaultix::support::cells(list), rows);
        // The session must not count the refused action as a change to the records.
        QVERIFY(!window->session().recordsChanged());
    }

    // A double-click on a button that changes the page does what one click
    // does. Its second click lands on the control of the new page that lies
    // under the pointer (Reorganize under Maintenance, Date Order under
    // Back-up) and is dropped; a click once the double-click interval has
    // passed acts as ever.
    void aDoubleClickOnAPageButtonIsOneClick_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QRect>("under");  // on the new page, as designed
        QTest::addColumn<QString>("control");
        // Each row names the button, the place of the control on the new page, and that control's
        // object name. Both controls do something that can be seen afterwards: one reorganises the
        // files, the other changes the sort order.
        QTest::newRow("Maintenance") << "maintenanceButton" << QRect(450, 60, 75, 25) << "proceedButton";
        QTest::newRow("Back-up") << "backupButton" << QRect(458, 58, 75, 19) << "byDateButton";
    }

    void aDoubleClickOnAPageButtonIsOneClick()
    {
        QFETCH(QString, button);
        QFETCH(QRect, under);
        QFETCH(QString, control);
        Window w;
        vaultix::support::AnsweredBoxes boxes;
        // The clicks below go to the native window, which has to be on screen before it can take
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const std::string index = vaultix::support::fileText(w.db.file("Person.ind"));
        // The column variable called control hides the function of that name here, hence the full
        // qualification.
        auto* pageButton = vaultix::support::control<QPushButton>(*w.window, button);
        // A point inside both rectangles is needed: one on the button now that is on the new
        // page's control after the switch. Without an overlap the test would prove nothing, so an
        // empty one fails.
        const QRect overlap = pageButton->geometry().intersected(under);
        QVERIFY(!overlap.isEmpty());
        const QPoint at = pageButton->parentWidget()->mapTo(w.window.get(), overlap.center());

        // Sent to the window and not to the button, so that Qt finds the widget under the pointer
        // for each press. Sent to the button, the second press would never meet the control of the
        // new page.
        QTest::mouseDClick(w.window->windowHandle(), Qt::LeftButton, {}, at);
        QWidget* page = w.pages->currentWidget();
        QVERIFY(page == w.window->maintenancePage() || page == w.window->backupPage());
        // Confirms that the pointer really is over the control, so the checks below show a dropped
        // click and not one that missed.
        QCOMPARE(w.window->childAt(at)->objectName(), control);
        QVERIFY(boxes.shownMessages.empty());
        QVERIFY(!std::filesystem::exists(w.db.folder() / "vtx$bk"));
        QCOMPARE(vaultix::support::fileText(w.db.file("Person.ind")), index);
        // Alphabetical order is the state before any click on Date Order, so it has to be
        // unchanged here.
        if (auto* backup = w.window->backupPage())
            QVERIFY(backup->alphaOrder());

        // The same point, clicked once more by itself, has to work: it turns to date order or
        // starts a reorganisation, which leaves vtx$bk behind.
        QTest::mouseClick(w.window->windowHandle(), Qt::LeftButton, {}, at);
        if (auto* backup = w.window->backupPage())
            QVERIFY(!backup->alphaOrder());
        else
            QVERIFY(std::filesystem::exists(w.db.folder() / "vtx$bk"));
    }

    // After a run the summary is the last scan's, of the files before it:
    // the status line says so, and a failed run says it failed. It once
    // went back to the scan's status, which told a reorganised database to
    // be reorganised.
    void theStatusLineAfterARunAsksForARescan_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("status");
        QTest::newRow("Reorganize") << "reorganise" << "Re-scan to update summary";
        QTest::newRow("New Size") << "resize" << "Re-scan to update summary";
        QTest::newRow("failed") << "failed" << "Reorganisation failed";
    }

    void theStatusLineAfterARunAsksForARescan()
    {
        QFETCH(QString, run);
        QFETCH(QString, status);
        vaultix::support::DatabaseWindow db;
        db.person(1);
        // The gap gives the scan a space warning, and with it a first status line that differs
        // from the ones expected after a run.
        db.db.gap("Person", 2, false);
        db.person(2);
        vaultix::support::AnsweredBoxes boxes;
        auto window = db.open();
        auto* message = control<QLabel>(*window, "statusLabel");
        QCOMPARE(message->text(), QStringLiteral("Reorganise to clear space warnings"));
        control<QPushButton>(*window, "maintenanceButton")->click();
        vaultix::gui::MaintenancePage* page = window->maintenancePage();
        // Needed just for the resize row, where the page asks for a name; the other two runs open
        // no such dialog.
        vaultix::gui::dialogResponders().setName = [](vaultix::gui::SetNameDialog& dialog) {
            dialog.setDatabaseName(QStringLiteral("Big"));
            return vaultix::gui::SetNameDialog::ResultOk;
        };
        // A failed QCOMPARE returns from the test early; the guard still clears the responder
        // then, so it cannot answer dialogs in a later test.
        const auto forget = qScopeGuard([] { vaultix::gui::dialogResponders().setName = {}; });
        if (run == QLatin1String("resize"))
            control<QRadioButton>(*page, "sizeTypeButton2")->click();
        // Removed once the window is open, so the scan succeeds and the reorganisation is what
        // fails.
        if (run == QLatin1String("failed"))
            std::filesystem::remove(db.file("Person.dat"));
        control<QPushButton>(*page, "proceedButton")->click();
        QCOMPARE(message->text(), status);
        QCOMPARE(window->session().reorganised(), run != QLatin1String("failed"));
    }

    void aRestoreOpensTheDatabaseAgain()
    {
        Window w;
        w.backup->click();
        // Sets by hand the mark that files were replaced, so no real restore has to be run.
        w.window->session().setRescanNeeded();
        // With that mark set, going to the Summary page re-scans at once. The button therefore
        // reads Back-up and the record-type page is there, whereas a plain visit to the backup
        // page leaves Re-scan to be pressed.
        w.enterSummary();
        QVERIFY(!w.window->backupPage());
        QCOMPARE(w.backup->text(), QStringLiteral("Back-up"));
        QCOMPARE(w.window->recordTypePages().size(), std::size_t{1});
    }

    void openingAnotherFolderFreesTheMaintenancePage()
    {
        Window w;
        w.maintenance->click();
        QVERIFY(w.window->maintenancePage());
        // Chooses a folder other than the open database. The maintenance page works on the
        // session's database, so it has to go before the session turns to something else.
        control<vaultix::gui::DirectoryListBox>(*w.window, "folderList")
            ->setDirectory(QString::fromStdString(w.db.dir.path().string()));
        QVERIFY(!w.window->maintenancePage());
        QCOMPARE(w.maintenance->text(), QStringLiteral("Maintenance"));
        QVERIFY(!w.maintenance->isEnabled());
    }

    // The program's --screenshot: the page asked for by its caption, the
    // drive list open over it when asked; an unknown page saves nothing.
    // Each shot closes its window.
    void aScreenshotShowsTheAskedPageOrNothing()
    {
        const vaultix::support::TempFolder shots;
        // Gives a null image when nothing was saved, so one lambda serves both outcomes. The
        // window is local to it, which gives each picture a fresh start unaffected by the one
        // before.
        const auto shoot = [&](const QString& name, const QString& page, bool driveList) {
            Window w;
            const QString file = vaultix::support::qPath(shots / (name.toStdString() + ".png"));
            return vaultix::gui::saveScreenshot(*w.window, {file, page, driveList}) ? QImage(file) : QImage();
        };
        // An empty page name leaves the window on the page it opens with.
        const QImage summary = shoot(QStringLiteral("summary"), {}, false);
        const QImage person = shoot(QStringLiteral("person"), QStringLiteral("Person"), false);
        const QImage drives = shoot(QStringLiteral("drives"), {}, true);
        for (const QImage& image : {summary, person, drives})
            QCOMPARE(image.size(), QSize(618, 451));
        // Sizes alone would agree even if the request had been ignored; the pictures have to
        // differ from the summary as well.
        QVERIFY(person != summary);
        QVERIFY(drives != summary);

        QVERIFY(shoot(QStringLiteral("none"), QStringLiteral("Nowhere"), false).isNull());
        // A null image could also come from a file that cannot be read, so the absence of the file
        // is checked by itself.
        QVERIFY(!QFileInfo::exists(vaultix::support::qPath(shots / "none.png")));
    }
};

QTEST_MAIN(PageSwitchingTest)
#include "page_switching_test.moc"
