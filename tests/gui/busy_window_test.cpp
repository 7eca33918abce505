// The window while a long job runs: the job works off the window's thread,
// the window paints, shows the wait cursor and takes no input meanwhile,
// and a click given during the job is never carried out after it. Each job
// is held at one of its own file operations (PausingFileSystem) while the
// test looks at the window and clicks it as a user would.

#include "database_window.h"
#include "pausing_file_system.h"

#include "gui/dialogs/set_name_dialog.h"
#include "gui/help/help_window.h"
#include "gui/pages/backup_page.h"
#include "gui/pages/maintenance_page.h"
#include "gui/pickers/directory_list_box.h"
#include "core/settings/settings.h"

#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopeGuard>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

using vaultix::gui::MainWindow;
using vaultix::support::PausingFileSystem;
using namespace vaultix::support;
namespace fs = std::filesystem;

namespace {

using Operation = PausingFileSystem::Operation;

QPoint centreIn(const QWidget& window, const QWidget& widget)
{
    return widget.mapTo(&window, widget.rect().center());
}

// A click as the window system hands it over, on whatever lies at the
// control's place.
void click(QWidget& window, const QWidget& widget)
{
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centreIn(window, widget));
}

// A click the window system has queued and the window takes in its own
// time, as X keeps the clicks made while a program is busy. Any thread may
// post it.
void postClick(QWidget& window, const QWidget& widget)
{
    const QPointF at = centreIn(window, widget);
    const QPointF global = window.mapToGlobal(at);
    QCoreApplication::postEvent(window.windowHandle(), new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                                     Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(window.windowHandle(), new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                     Qt::LeftButton, Qt::NoButton, {}));
}

// Tells the job's thread that the window has painted a widget.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            {
                const std::lock_guard lock(mutex_);
                painted_ = true;
            }
            changed_.notify_all();
        }
        return false;
    }
    // Only a window that never paints makes this wait run out.
    bool waitForPaint()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return painted_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool painted_ = false;
};

// What the window showed and did while a job was held, as the job's own
// thread saw it.
struct WhileHeld {
    bool offTheWindowThread = false;
    bool waitCursor = false;
    bool painted = false;
    QString shown;  // what `look` read off the window
};

// Holds the job at its first operation of a kind; meanwhile clicks the
// given controls, has the shown page painted, and runs `look` on the
// window's thread.
void holdAt(PausingFileSystem& files, Operation operation, QWidget& window, std::vector<QWidget*> clicked,
            WhileHeld& seen, std::function<QString()> look = {})
{
    files.pauseAt(operation, [&window, clicked = std::move(clicked), &seen, look = std::move(look)] {
        seen.offTheWindowThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        if (!seen.offTheWindowThread) {
            // The job holds the window's thread: the window cannot take the
            // clicks, and shows nothing, until the job has ended.
            for (QWidget* widget : clicked)
                postClick(window, *widget);
            return;
        }
        PaintWatch watch;
        watch.moveToThread(QCoreApplication::instance()->thread());
        QWidget* page = nullptr;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                const QCursor* cursor = QGuiApplication::overrideCursor();
                seen.waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
                for (QWidget* widget : clicked)
                    postClick(window, *widget);
                page = control<QTabWidget>(window, "pages")->currentWidget();
                page->installEventFilter(&watch);
                page->update();
                if (look)
                    seen.shown = look();
            },
            Qt::BlockingQueuedConnection);
        seen.painted = watch.waitForPaint();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { page->removeEventFilter(&watch); }, Qt::BlockingQueuedConnection);
    });
}

// Every file of a folder (not its subfolders) with its bytes.
std::map<std::string, std::string> files(const fs::path& folder)
{
    std::map<std::string, std::string> result;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            result[entry.path().filename().string()] = fileText(entry.path());
    return result;
}

// A database with gaps between its records, so that a reorganisation
// changes its files, open in a window whose jobs go through `files`.
struct Fixture {
    Fixture()
    {
        w.person(1, "Ann");
        w.db.gap("Person", 3);
        w.person(2, "Bob");
        w.db.gap("Person", 2);
        w.person(3, "Cy");
        w.db.write(w.folder(), 0);
        fs::create_directories(backups());
    }

    // The window, started in the database's folder or in the folder that
    // holds it.
    void start(bool inDatabase = true)
    {
        window = w.window(false, inDatabase ? w.folder() : w.dir.path(), &pausing);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QWidget& widget(const char* name) { return *control<QWidget>(*window, QString::fromLatin1(name)); }
    QWidget& onPage(QWidget* page, const char* name) { return *control<QWidget>(*page, QString::fromLatin1(name)); }

    void showMaintenance()
    {
        click(*window, widget("maintenanceButton"));
        QVERIFY(window->maintenancePage());
    }
    // The backups go into a folder of the test's own, on every system.
    [[nodiscard]] fs::path backups() const { return w.dir / "backups"; }
    void showBackup()
    {
        window->settings()->writeString("Backup", "Folder", backups().string());
        click(*window, widget("backupButton"));
        QVERIFY(window->backupPage());
    }
    QWidget& maintenance(const char* name) { return onPage(window->maintenancePage(), name); }
    QWidget& backup(const char* name) { return onPage(window->backupPage(), name); }

    DatabaseWindow w;
    PausingFileSystem pausing;
    AnsweredBoxes boxes;
    std::unique_ptr<MainWindow> window;
};

// The Help button of the page shown: a control that stays enabled while a
// job runs, whose click shows at once whether it was taken.
QWidget* helpButtonOf(Fixture& f)
{
    QWidget* page = control<QTabWidget>(*f.window, "pages")->currentWidget();
    if (auto* help = page->findChild<QPushButton*>(QStringLiteral("helpButton")))
        return help;
    return &f.widget("helpButton");
}

}  // namespace

class BusyWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Every long job: the window paints while it runs, shows the wait
    // cursor and what the job has reached, and a click given meanwhile is
    // dropped, not carried out once the job has ended.
    void theWindowPaintsAndTakesNoInputWhileAJobRuns_data()
    {
        QTest::addColumn<QString>("job");
        for (const char* job :
             {"open", "reorganise", "resize", "restore previous", "purge previous", "backup", "export", "restore"})
            QTest::newRow(job) << QString::fromLatin1(job);
    }

    void theWindowPaintsAndTakesNoInputWhileAJobRuns()
    {
        QFETCH(QString, job);
        Fixture f;
        f.start(job != QLatin1String("open"));
        vaultix::gui::dialogResponders().setName = [](vaultix::gui::SetNameDialog& dialog) {
            dialog.setDatabaseName(QStringLiteral("Big"));
            return vaultix::gui::SetNameDialog::ResultOk;
        };
        const auto forgetNames = qScopeGuard([] { vaultix::gui::dialogResponders().setName = {}; });
        QStringList exportFolders{qPath(f.w.dir.path())};
        vaultix::gui::dialogResponders().file = [&](const vaultix::gui::FileRequest&) {
            return exportFolders.isEmpty() ? QString() : exportFolders.takeFirst();
        };
        const auto forgetFiles = qScopeGuard([] { vaultix::gui::dialogResponders().file = {}; });

        WhileHeld seen;
        QString expectedShown;
        bool finished = false;
        if (job == QLatin1String("open")) {
            auto* folders = control<vaultix::gui::DirectoryListBox>(*f.window, "folderList");
            const QList<QListWidgetItem*> items = folders->findItems(QStringLiteral("Test.stx"), Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            holdAt(f.pausing, Operation::Look, *f.window, {helpButtonOf(f)}, seen);
            const QRect item = folders->visualItemRect(items.front());
            QTest::mouseDClick(f.window->windowHandle(), Qt::LeftButton, {},
                               folders->viewport()->mapTo(f.window.get(), item.center()));
            finished = f.window->recordTypePages().size() == 1;
        } else if (job == QLatin1String("reorganise") || job == QLatin1String("resize")) {
            f.showMaintenance();
            if (job == QLatin1String("resize"))
                click(*f.window, f.maintenance("sizeTypeButton1"));
            auto* page = f.window->maintenancePage();
            holdAt(f.pausing, Operation::Create, *f.window, {helpButtonOf(f)}, seen, [page] {
                return control<QLabel>(*page, "figureCell10")->text() + QLatin1Char(' ')
                       + control<QLabel>(*page, "figureCell11")->text()
                       + (control<QProgressBar>(*page, "progressBar")->isVisible() ? QStringLiteral(", bar shown")
                                                                                    : QString());
            });
            if (job == QLatin1String("reorganise"))
                expectedShown = QStringLiteral("Person processing, bar shown");
            click(*f.window, f.maintenance("proceedButton"));
            finished = job == QLatin1String("resize") ? fs::exists(f.w.dir / "Big.stg")
                                                      : fs::exists(f.w.folder() / "vtx$bk");
        } else if (job.endsWith(QLatin1String(" previous"))) {
            f.showMaintenance();
            click(*f.window, f.maintenance("proceedButton"));
            QVERIFY(fs::exists(f.w.folder() / "vtx$bk"));
            const bool restore = job.startsWith(QLatin1String("restore"));
            holdAt(f.pausing, restore ? Operation::Replace : Operation::Delete, *f.window, {helpButtonOf(f)}, seen);
            click(*f.window, f.maintenance(restore ? "restoreButton" : "purgeButton"));
            finished = !fs::exists(f.w.folder() / "vtx$bk");
        } else {
            f.showBackup();
            if (job != QLatin1String("backup")) {
                click(*f.window, f.backup("backupButton"));
                auto* list = control<QListWidget>(*f.window->backupPage(), "backupList");
                QCOMPARE(list->count(), 1);
                const QPoint entry = list->viewport()->mapTo(f.window.get(), list->visualItemRect(list->item(0)).center());
                QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, entry);
                if (job == QLatin1String("export")) {
                    holdAt(f.pausing, Operation::Read, *f.window, {helpButtonOf(f)}, seen);
                    QTest::mouseDClick(f.window->windowHandle(), Qt::LeftButton, {}, entry);
                    finished = fs::exists(f.w.dir / list->item(0)->text().toStdString());
                } else {
                    holdAt(f.pausing, Operation::Create, *f.window, {helpButtonOf(f)}, seen);
                    click(*f.window, f.backup("restoreButton"));
                    finished = f.window->session().rescanNeeded();
                }
            } else {
                holdAt(f.pausing, Operation::Create, *f.window, {helpButtonOf(f)}, seen);
                click(*f.window, f.backup("backupButton"));
                finished = !fs::is_empty(f.backups());
            }
        }

        QVERIFY2(f.pausing.paused(), "the job reached the operation it is held at");
        QVERIFY2(seen.offTheWindowThread, "the job runs off the window's thread");
        QVERIFY2(seen.painted, "the window paints while the job runs");
        QVERIFY2(seen.waitCursor, "the window shows the wait cursor while the job runs");
        if (!expectedShown.isEmpty())
            QCOMPARE(seen.shown, expectedShown);
        QVERIFY2(finished, "the job did its work");
        QVERIFY2(!f.window->helpWindow()->isVisible(), "a click during the job is not carried out");
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        for (const vaultix::gui::ShownMessage& shown : f.boxes.shownMessages)
            QVERIFY2(shown.kind != vaultix::MessageKind::Error, qPrintable(shown.text));

        // The window takes input again once the job has ended.
        click(*f.window, *helpButtonOf(f));
        QVERIFY(f.window->helpWindow()->isVisible());
        f.window->helpWindow()->close();
    }

    // A greyed control comes to life when the job ends; a click on it
    // during the job never acts then. Restore once undid the reorganisation
    // just made, Purge deleted its previous version, Reorganize redid what
    // Restore undid.
    void aClickOnAGreyedControlDuringAJobDoesNothingAfterIt_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("Restore during Reorganize") << "proceedButton" << "restoreButton";
        QTest::newRow("Purge during Reorganize") << "proceedButton" << "purgeButton";
        QTest::newRow("Reorganize during Restore") << "restoreButton" << "proceedButton";
    }

    void aClickOnAGreyedControlDuringAJobDoesNothingAfterIt()
    {
        QFETCH(QString, job);
        QFETCH(QString, clicked);
        Fixture f;
        f.start();
        const auto original = files(f.w.folder());
        f.showMaintenance();
        if (job == QLatin1String("restoreButton"))
            click(*f.window, f.maintenance("proceedButton"));
        const auto before = files(f.w.folder());
        QWidget& greyed = f.maintenance(clicked.toLatin1().constData());
        QVERIFY(!greyed.isEnabled());

        WhileHeld seen;
        holdAt(f.pausing, job == QLatin1String("restoreButton") ? Operation::Replace : Operation::Create, *f.window,
               {&greyed}, seen);
        click(*f.window, f.maintenance(job.toLatin1().constData()));
        QVERIFY(f.pausing.paused());
        QCoreApplication::processEvents();

        if (job == QLatin1String("proceedButton")) {
            // The reorganisation stands, and so does its previous version.
            QVERIFY(fs::exists(f.w.folder() / "vtx$bk"));
            QVERIFY(files(f.w.folder()) != before);
            QCOMPARE(files(f.w.folder() / "vtx$bk")["Person.dat"], before.at("Person.dat"));
            QVERIFY(control<QLabel>(*f.window->maintenancePage(), "previousStatus")->text().endsWith(QStringLiteral(" complete")));
        } else {
            // The files are back as they were, and stay so.
            QVERIFY(!fs::exists(f.w.folder() / "vtx$bk"));
            QVERIFY(files(f.w.folder()) == original);
        }
        QVERIFY2(greyed.isEnabled(), "the job's end enabled the control clicked during it");
        QVERIFY(f.boxes.shownMessages.empty());
    }

    // Closing the window while a job runs waits for the job, saying so,
    // and then closes as ever: the job is whole and the settings written.
    void closingDuringAJobWaitsForIt()
    {
        Fixture f;
        f.start();
        f.showMaintenance();
        WhileHeld seen;
        bool closedAtOnce = true;
        QString said;
        holdAt(f.pausing, Operation::Create, *f.window, {}, seen, [&] {
            closedAtOnce = f.window->close();
            auto* closing = f.window->findChild<QLabel*>(QStringLiteral("closingLabel"));
            said = closing && closing->isVisible() ? closing->text() : QString();
            return QString();
        });
        click(*f.window, f.maintenance("proceedButton"));
        QVERIFY(seen.offTheWindowThread);
        QVERIFY(!closedAtOnce);
        QCOMPARE(said, QStringLiteral("Closing when this job has finished"));

        QTRY_VERIFY(!f.window->isVisible());
        QVERIFY(fs::exists(f.w.folder() / "vtx$bk"));
        QVERIFY(control<QLabel>(*f.window->maintenancePage(), "previousStatus")->text().endsWith(QStringLiteral(" complete")));
        std::ostringstream quiet;
        vaultix::RealFileSystem files;
        QVERIFY(vaultix::Settings(files, f.w.appdata / "Stirpex Software" / "vaultix.INI", quiet)
                    .readInteger("Form", "Left", -1) != -1);
    }
};

QTEST_MAIN(BusyWindowTest)
#include "busy_window_test.moc"
