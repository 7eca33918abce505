// The backup page: its layout, its settings, backing up from its button,
// the list's two orders, the judgement of a chosen archive, deleting and
// exporting an archive, and restoring the database whole or its
// control.ged only, with the files checked on disk.

#include "gui/pages/backup_page.h"

#include "gui/common/control_placing.h"
#include "crash_sweep.h"
#include "database_builder.h"
#include "files_on_disk.h"
#include "gui_test_support.h"
#include "gui/help/help_hook.h"
#include "gui/help/help_window.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include "core/backup/archive_writer.h"
#include "core/platform/file_reading.h"
#include "core/platform/path_text.h"
#include "core/session/session.h"
#include "core/settings/settings.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <ctime>
#include <iostream>
#include <map>
#include <memory>

using vaultix::Answer;
using vaultix::Buttons;
using vaultix::MessageKind;
using vaultix::Session;
using vaultix::Settings;
using vaultix::gui::BackupPage;
using namespace vaultix::support;
namespace fs = std::filesystem;

namespace {

using Request = vaultix::gui::FileRequest;

// Answers the page's folder and file dialogs while it lives, in turn, and
// remembers what each asked; a missing answer cancels.
class AnsweredDialogs {
public:
    // The lambda keeps a pointer to this object in one program-wide place, so the object must stay
    // where it is, which is why copying is deleted. A second object alive at the same time would
    // take over the dialogs of the first.
    explicit AnsweredDialogs(QStringList given = {}) : answers(std::move(given))
    {
        vaultix::gui::dialogResponders().file = [this](const Request& request) {
            requests.push_back(request);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
    // The place is emptied, not set back to a former responder, so the tests let one of these
    // objects end before they need the next.
    ~AnsweredDialogs() { vaultix::gui::dialogResponders().file = {}; }
    AnsweredDialogs(const AnsweredDialogs&) = delete;
    AnsweredDialogs& operator=(const AnsweredDialogs&) = delete;

    QStringList answers;
    std::vector<Request> requests;
};

// A database Test.stx of two record types opened by a session as the
// window opens it, a backup folder, the settings file, and the page; every
// box the page shows is answered.
struct Fixture {
    // Only the builder is filled here. Nothing is on disk until open() writes it, so a test can
    // add faulty records or further types in between. The locale is fixed because the page shows
    // dates with month names, as in "05 Mar 2025".
    explicit Fixture(std::string name = "Test.stx") : databaseName(std::move(name))
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        db.record("Person", {{"Name", "text"}});
        db.record("Family", {{"Who", "Person"}});
        db.add("Person", 1, {{"Name", "Ann"}});
        db.add("Person", 2, {{"Name", "Bob"}});
        db.add("Family", 1, {{"Who", 1}});
        fs::create_directory(backups());
    }

    [[nodiscard]] fs::path folder() const { return dir / vaultix::pathFromUtf8(databaseName); }
    [[nodiscard]] fs::path backups() const { return dir / "backups"; }

    // Writes the builder's content and opens it, so records added after this call do not reach the
    // files. A failed QCOMPARE leaves this function but not the calling test, which then goes on
    // with the failure recorded.
    void open()
    {
        db.write(folder(), 0);
        QCOMPARE(session.openFolder(folder()), vaultix::OpenResult::Open);
        // The window frees the record-type pages before it shows the page.
        session.freeScanners();
    }

    // The folder is stored before the page is built, because the page takes its folder from the
    // settings. Passing false leaves the settings as the test prepared them.
    std::unique_ptr<BackupPage> page(bool withBackupFolder = true)
    {
        if (withBackupFolder)
            settings->writeString("Backup", "Folder", backups().string());
        auto result = std::make_unique<BackupPage>(session, *settings);
        result->show();
        return result;
    }

    // The settings as the next start of the program reads them from disk.
    [[nodiscard]] std::string stored(const std::string& section) const
    {
        vaultix::RealFileSystem disk;
        return Settings::open(disk, settingsFile(), std::cerr)->readString(section, "Folder", "<none>");
    }
    [[nodiscard]] fs::path settingsFile() const { return dir / "settings" / "vaultix.INI"; }

    // The files have no content, which is enough for listing, judging and deleting, as these go by
    // the name. Restoring and verifying need a real archive.
    void emptyArchives(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            writeFile(backups() / name, std::string());
    }

    // The order of the members matters: the session is built from files and ui, and the settings
    // path from dir, so those must be declared earlier. Destruction runs the other way round and
    // ends the session and the settings first.
    std::string databaseName;
    TempFolder dir;
    DatabaseBuilder db;
    RecordingUi ui;
    vaultix::RealFileSystem files;
    Session session{files, ui};
    std::unique_ptr<Settings> settings = Settings::open(files, settingsFile(), std::cerr);
    AnsweredBoxes boxes;
};

QPushButton* button(const BackupPage& page, const char* name)
{
    return control<QPushButton>(page, name);
}

QListWidget* list(const BackupPage& page)
{
    return control<QListWidget>(page, "backupList");
}

QString text(const BackupPage& page, const char* label)
{
    return control<QLabel>(page, label)->text();
}

// Reads the names from the top row down, so comparing the result also checks the order.
QStringList listed(const BackupPage& page)
{
    QStringList names;
    for (int i = 0; i < list(page)->count(); ++i)
        names << list(page)->item(i)->text();
    return names;
}

QListWidgetItem* entry(const BackupPage& page, const QString& name)
{
    // Exactly one match is required. With none there would be no item to click, and with two the
    // click could land on the wrong one, so the program stops with the name.
    const auto found = list(page)->findItems(name, Qt::MatchExactly);
    if (found.size() != 1)
        qFatal("%s is not listed once", qPrintable(name));
    return found.front();
}

// Backs the database up from the page's button; the archive made is the
// one the list then shows.
QString backUp(const BackupPage& page)
{
    // value(0) gives an empty string when the list is empty, so a failed backup shows as an empty
    // name and not as a bad access. Callers start with an empty backup folder, as the first row is
    // taken for the new archive.
    button(page, "backupButton")->click();
    return listed(page).value(0);
}

// Chooses an entry as the user does, with the mouse.
void click(const BackupPage& page, const QString& name)
{
    // Item rectangles are in the coordinates of the list's viewport, which also receives the mouse
    // events, so the click goes there and not to the list widget itself.
    QListWidget* box = list(page);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(entry(page, name)).center());
}

void doubleClick(const BackupPage& page, const QString& name)
{
    // A real double-click arrives as a full click followed by a double-click event, and the page
    // has to cope with both. The point is worked out once, so the second event hits the same place
    // whatever the first one changed.
    QListWidget* box = list(page);
    const QPoint at = box->visualItemRect(entry(page, name)).center();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
}

// Six digits of date, the marker and four digits of time. The marker is the one captured group, so
// Test.stx(250305x1407).zip gives "x" and a fault-free archive gives "-".
const QRegularExpression kArchiveName(QStringLiteral(R"(^Test\.stx\(\d{6}([-x])\d{4}\)\.zip$)"));

}  // namespace

// Each test slot builds its own Fixture, so no folder, setting or answer passes from one to the
// next. A slot whose name ends in _data supplies the rows for the slot of the same name, which
// then runs once per row.
class BackupPageTest : public QObject {
    Q_OBJECT

private slots:
    void controlsAtTheirPlacesWithCaptionsAndHints()
    {
        Fixture fixture;
        fixture.open();
        auto page = fixture.page();
        QCOMPARE(page->windowTitle(), QStringLiteral("Backup and Restore"));
        QCOMPARE(page->size(), QSize(618, 451));
        // The page carries the number of its help page, and the help test below relies on the same
        // 70.
        QCOMPARE(page->property("helpContext").toInt(), 70);

        // Positions inside a group box are within its frame and caption.
        const QPoint sort = vaultix::gui::boxClientOrigin(*control<QGroupBox>(*page, "sortBox"));
        const QPoint box = vaultix::gui::boxClientOrigin(*control<QGroupBox>(*page, "restoreBox"));
        struct Placed {
            const char* name;
            const char* parent;
            QRect geometry;
            QString caption;
        };
        // Positions are relative to the parent named in the row. For children of a group box the
        // origin found above is added, because the frame and the caption take a width that depends
        // on the style.
        const Placed controls[] = {
            {"archiveHeading", "backupPage", {18, 20, 103, 17}, "Backup to Archive"},
            {"directoryEdit", "backupPage", {16, 40, 250, 23}, fixture.backups().string().c_str()},
            {"backupButton", "backupPage", {208, 88, 75, 25}, "Do Back-up"},
            {"sortBox", "backupPage", {328, 40, 213, 40}, "List of Backup Entries"},
            {"alphabeticalButton", "sortBox", {sort + QPoint(16, 0), QSize(106, 19)}, "Alphabetic order"},
            {"byDateButton", "sortBox", {sort + QPoint(128, 0), QSize(75, 19)}, "Date Order"},
            {"backupList", "backupPage", {335, 88, 248, 248}, ""},
            {"helpButton", "backupPage", {368, 360, 75, 25}, "Help"},
            {"deleteArchiveButton", "backupPage", {40, 88, 123, 25}, "Delete archive entry"},
            {"restoreBox", "backupPage", {8, 136, 291, 258}, "Restore Database"},
            {"chosenEntryHeading", "restoreBox", {box + QPoint(16, 0), QSize(170, 13)}, "Chosen back-up entry"},
            {"chosenEntryLabel", "restoreBox", {box + QPoint(15, 24), QSize(256, 21)}, ""},
            {"restoreButton", "restoreBox", {box + QPoint(160, 136), QSize(112, 25)}, "Restore Database"},
            {"browseHeading", "restoreBox", {box + QPoint(16, 64), QSize(170, 18)}, "or browse for other archive"},
            {"judgementLabel", "restoreBox", {box + QPoint(15, 104), QSize(257, 23)}, ""},
            {"browseButton", "restoreBox", {box + QPoint(192, 64), QSize(32, 18)}, QStringLiteral(u"\u00B7\u00B7\u00B7")},
            {"controlGedOnlyBox", "restoreBox", {box + QPoint(15, 136), QSize(115, 21)}, "Control.ged only"},
            {"restoreResultLabel", "restoreBox", {box + QPoint(15, 199), QSize(257, 28)}, ""},
        };
        for (const Placed& expected : controls) {
            // The parent is checked as well as the place: a control put straight on the page could
            // lie at the right spot and still not belong to its box.
            auto* widget = control<QWidget>(*page, expected.name);
            QVERIFY2(placedAsDesigned(*widget, expected.geometry), expected.name);
            QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(expected.parent));
            QString caption;
            if (auto* label = qobject_cast<QLabel*>(widget))
                caption = label->text();
            else if (auto* group = qobject_cast<QGroupBox*>(widget))
                caption = group->title();
            else if (auto* push = qobject_cast<QAbstractButton*>(widget))
                caption = push->text();
            else if (auto* edit = qobject_cast<QLineEdit*>(widget))
                caption = edit->text();
            QCOMPARE(caption, expected.caption);
        }
        // The folder field's dialog button lies at its right, 23 wide.
        QCOMPARE(control<QToolButton>(*page, "directoryButton")->geometry(), QRect(227, 0, 23, 23));

        const std::pair<const char*, const char*> hints[] = {
            {"directoryEdit", "Click on the right to set your backup folder."},
            {"backupButton", "Backup the current database."},
            {"backupList", "Click to select a ZIP Archive for Restore.\nDouble-click to export a copy ZIP Archive."},
            {"browseButton", "Look for a ZIP archive not in the right-hand list."},
            {"controlGedOnlyBox", "Check this to restore only file control.ged."},
        };
        for (const auto& [name, hint] : hints)
            QCOMPARE(control<QWidget>(*page, name)->toolTip(), QString::fromLatin1(hint));

        // Every showing starts afresh.
        QVERIFY(button(*page, "backupButton")->isEnabled());
        // With nothing chosen there is nothing to delete or restore, so both buttons wait for a
        // choice.
        QVERIFY(!button(*page, "deleteArchiveButton")->isEnabled());
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
        QVERIFY(!control<QCheckBox>(*page, "controlGedOnlyBox")->isChecked());
        QVERIFY(control<QRadioButton>(*page, "alphabeticalButton")->isChecked());
        QVERIFY(page->alphaOrder());

        // QFontInfo describes the font really in use, while QFont would merely repeat the request.
        // A missing fixed-pitch font therefore shows up here.
        QVERIFY(QFontInfo(control<QLabel>(*page, "archiveHeading")->font()).fixedPitch());
        QCOMPARE(control<QLabel>(*page, "archiveHeading")->font().pixelSize(), 13);
        QVERIFY(QFontInfo(control<QGroupBox>(*page, "restoreBox")->font()).fixedPitch());
        QVERIFY(control<QLabel>(*page, "judgementLabel")->font().bold());

        // The longest judgement fits its panel.
        QLabel* judgement = control<QLabel>(*page, "judgementLabel");
        // The width is measured in the label's own bold font and compared with the space inside
        // its frame, so a change of font, text or panel size that cuts the sentence off fails
        // here.
        QVERIFY(judgement->fontMetrics().horizontalAdvance(
                    QStringLiteral("Archive not suitable, with various faults.")) <= judgement->contentsRect().width());

        // The keyboard goes through the controls in their designed order.
        const char* const order[] = {"directoryEdit", "directoryButton", "backupButton", "alphabeticalButton", "byDateButton",
                                     "backupList", "helpButton", "deleteArchiveButton", "restoreButton", "browseButton", "controlGedOnlyBox"};
        for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
            // The focus chain also holds widgets that take no focus, such as labels, so those are
            // passed over before the next stop is compared. Eleven names give ten steps, and the
            // last name is checked as a target alone.
            QWidget* next = control<QWidget>(*page, order[i])->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), QString::fromLatin1(order[i + 1]));
        }
    }

    void helpButtonShowsTheBackupPageHelp()
    {
        Fixture fixture;
        fixture.open();
        auto page = fixture.page();
        // The hook is given a pointer to the viewer, so the viewer is declared first and outlives
        // it.
        vaultix::gui::HelpWindow viewer;
        vaultix::gui::HelpHook hook(&viewer);
        button(*page, "helpButton")->click();
        QVERIFY(viewer.isVisible());
        // The last two parts of the address, folder and file, are compared, since the front part
        // depends on where the help files lie.
        QCOMPARE(viewer.currentPage().toString().section(QLatin1Char('/'), -2),
                 vaultix::gui::HelpWindow::pageOfContext(70));
        // Asking from the list finds the page's number too, so help works from a control inside
        // the page and not just from its button.
        QCOMPARE(vaultix::gui::HelpHook::contextOf(list(*page)), 70);
    }

    void theBackupFolderComesFromTheSettingsAndTheDialogStoresIt()
    {
        Fixture fixture;
        fixture.open();
        {
            // Nothing stored: the default folder, and nothing is written.
            auto page = fixture.page(false);
            // The stored value is read back afterwards: showing a default must not turn it into a
            // setting.
            QCOMPARE(control<QLineEdit>(*page, "directoryEdit")->text(), BackupPage::defaultBackupFolder());
            QCOMPARE(fixture.stored("Backup"), std::string("<none>"));
        }
#ifndef Q_OS_WIN
        QCOMPARE(BackupPage::defaultBackupFolder(), QDir::homePath() + QStringLiteral("/Stirpex"));
#endif

        // Each folder gets one archive with a date of its own, so the list alone tells which of
        // the two folders it was read from.
        fixture.emptyArchives({"Test.stx(250305-1407).zip"});
        const fs::path other = fixture.dir / "other";
        fs::create_directory(other);
        writeFile(other / "Test.stx(240101-1200).zip", std::string());
        auto page = fixture.page();
        QCOMPARE(listed(*page), QStringList{"Test.stx(250305-1407).zip"});

        // A cancelled dialog changes nothing; an accepted folder is shown,
        // stored and listed.
        AnsweredDialogs dialogs({QString(), qPath(other)});
        // The first answer is empty and counts as a cancel, so setting, field and list must stay
        // as they are. The second click takes the other answer.
        control<QToolButton>(*page, "directoryButton")->click();
        QCOMPARE(fixture.stored("Backup"), fixture.backups().string());
        QCOMPARE(listed(*page), QStringList{"Test.stx(250305-1407).zip"});
        control<QToolButton>(*page, "directoryButton")->click();
        QCOMPARE(dialogs.requests.size(), std::size_t{2});
        QCOMPARE(dialogs.requests[0].kind, Request::Kind::Folder);
        // The dialog opens at the folder now in use, so the user does not start from scratch.
        QCOMPARE(dialogs.requests[0].folder, qPath(fixture.backups()));
        QCOMPARE(control<QLineEdit>(*page, "directoryEdit")->text(), qPath(other));
        QCOMPARE(fixture.stored("Backup"), other.string());
        QCOMPARE(listed(*page), QStringList{"Test.stx(240101-1200).zip"});

        // A folder typed into the field is backed up into, and not stored.
        const fs::path typed = fixture.dir / "typed";
        fs::create_directory(typed);
        // setText changes the field without a confirmation by the user, yet the backup reads the
        // field as it stands. The archive is counted in the typed folder, while the setting keeps
        // the folder last picked in the dialog.
        control<QLineEdit>(*page, "directoryEdit")->setText(qPath(typed));
        button(*page, "backupButton")->click();
        QCOMPARE(std::distance(fs::directory_iterator(typed), fs::directory_iterator()), 1);
        QCOMPARE(fixture.stored("Backup"), other.string());
    }

    void backingUpAddsTheArchiveAndIsDoneForThisShowing_data()
    {
        // The two rows differ in one broken record, which must change the marker in the archive's
        // name from "-" to "x" and bring up a notice.
        QTest::addColumn<bool>("faulty");
        QTest::addColumn<QString>("marker");
        QTest::newRow("clean") << false << "-";
        QTest::newRow("with errors") << true << "x";
    }

    void backingUpAddsTheArchiveAndIsDoneForThisShowing()
    {
        QFETCH(bool, faulty);
        QFETCH(QString, marker);
        Fixture fixture;
        // The record is stored as 3 but carries the number 9. Opening the folder finds this, so
        // the session has errors before the page is built.
        if (faulty)
            fixture.db.add("Person", 3, {{"Name", "Cy"}}).ownRin = 9;
        fixture.open();
        QCOMPARE(fixture.session.hasErrors(), faulty);
        // The stamp starts with 000101, so this archive sorts before the new one and the new name
        // is sure to be the second row.
        fixture.emptyArchives({"Test.stx(000101-0000).zip"});
        // Making a backup only reads the database. The snapshot taken here is compared at the end
        // to show that no file was changed, added or removed.
        const auto before = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        auto page = fixture.page();

        button(*page, "backupButton")->click();
        // A backup with the fault marker says what it can give back later.
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{faulty ? 1u : 0u});
        if (faulty) {
            QCOMPARE(fixture.boxes.shownMessages[0].kind, MessageKind::Information);
            QVERIFY(fixture.boxes.shownMessages[0].text.contains(QStringLiteral("only its control.ged")));
        }
        QCOMPARE(button(*page, "backupButton")->text(), QStringLiteral("Done!"));
        // One backup per showing: the button stays disabled after success, and its caption tells
        // why.
        QVERIFY(!button(*page, "backupButton")->isEnabled());
        const QStringList names = listed(*page);
        QCOMPARE(names.size(), 2);
        QCOMPARE(names[0], QStringLiteral("Test.stx(000101-0000).zip"));
        const auto match = kArchiveName.match(names[1]);
        QVERIFY2(match.hasMatch(), qPrintable(names[1]));
        QCOMPARE(match.captured(1), marker);
        // A ZIP file without entries is 22 bytes long, so more than 100 bytes shows that files
        // were packed.
        QVERIFY(vaultix::readWholeFile(fixture.backups() / names[1].toStdString()).size() > 100);
        QVERIFY(folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly) == before);
    }

    void aFailedBackupIsShownAndMayBeTriedAgain()
    {
        Fixture fixture;
        fixture.open();
        auto page = fixture.page();
        // The file vanishes after the database was opened, so the fault comes up during the backup
        // itself and not earlier.
        fs::remove(fixture.folder() / "lists.dat");
        button(*page, "backupButton")->click();

        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(fixture.boxes.shownMessages[0].kind, MessageKind::Error);
        QVERIFY2(fixture.boxes.shownMessages[0].text.contains(QStringLiteral("lists.dat")),
                 qPrintable(fixture.boxes.shownMessages[0].text));
        // After a failure the button keeps its caption and stays enabled, unlike after a success,
        // so the user can try again without leaving the page.
        QCOMPARE(button(*page, "backupButton")->text(), QStringLiteral("Do Back-up"));
        QVERIFY(button(*page, "backupButton")->isEnabled());
        QVERIFY(listed(*page).isEmpty());
        // No part of an archive may stay behind, since a later listing would offer it by its name
        // like a whole one.
        QVERIFY(fs::is_empty(fixture.backups()));

        writeFile(fixture.folder() / "lists.dat", std::string());
        button(*page, "backupButton")->click();
        // The count is still one, so the second attempt succeeded without a further box.
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(listed(*page).size(), 1);
    }

    void theListSwitchesBetweenItsTwoOrders()
    {
        Fixture fixture;
        fixture.open();
        // No two names have equal keys: how those two come out depends on
        // the order the file system lists them in (the core's tests hold it).
        fixture.emptyArchives({"Other.stx(240101-1200).zip", "Test.stx(250306-0900).zip", "Test.stx(250305-1407).zip",
                               "Test.stx(250305x1408).zip", "Test.stx.zip", "notes.txt"});
        // A folder may bear an archive's name but is no archive. Like Test.stx.zip, which lacks a
        // stamp, and notes.txt, it must not be listed.
        fs::create_directory(fixture.backups() / "Folder.stx(250101-0000).zip");
        auto page = fixture.page();
        const QStringList alphabetic{"Other.stx(240101-1200).zip", "Test.stx(250305-1407).zip",
                                     "Test.stx(250305x1408).zip", "Test.stx(250306-0900).zip"};
        // For these four the two orders agree. The archive added below tells them apart: by name
        // Aaa.stx comes first, by its date in 2026 it comes last.
        const QStringList byDate{"Other.stx(240101-1200).zip", "Test.stx(250305-1407).zip", "Test.stx(250305x1408).zip",
                                 "Test.stx(250306-0900).zip"};
        QCOMPARE(listed(*page), alphabetic);

        // Another database name sorts after the oldest date.
        fixture.emptyArchives({"Aaa.stx(260101-0000).zip"});
        // Aaa.stx was written after the list was filled, so its appearance shows that changing the
        // order reads the folder again.
        control<QRadioButton>(*page, "byDateButton")->click();
        QVERIFY(!page->alphaOrder());
        QCOMPARE(listed(*page), byDate + QStringList{"Aaa.stx(260101-0000).zip"});
        control<QRadioButton>(*page, "alphabeticalButton")->click();
        QVERIFY(page->alphaOrder());
        QCOMPARE(listed(*page), QStringList{"Aaa.stx(260101-0000).zip"} + alphabetic);
    }

    void choosingAnArchiveShowsItsJudgement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("controlGedOnly");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("judgement");
        QTest::addColumn<bool>("restorable");
        QTest::addColumn<bool>("deletable");
        // A judgement depends on three things: whether the archive's database has the open one's
        // name, whether its marker tells of faults, and whether the control.ged box is ticked. The
        // rows below go through the combinations.
        const QString valid = QStringLiteral("Valid to Restore.");
        const QString faults = QStringLiteral("Archive not suitable, with various faults.");
        const QString notValid = QStringLiteral("Not valid to Restore.");
        const QString onlyControl = QStringLiteral("OK to restore file control.ged.");
        QTest::newRow("own, fault-free") << "Test.stx(250305-1407).zip" << false << "Test.stx 05 Mar 2025 14:07" << valid
                                         << true << true;
        // Names are compared without regard to case. The ticked box changes nothing here, as a
        // fault-free archive of the same database may be restored in either way.
        QTest::newRow("own in other case") << "TEST.STX(250305-1407).zip" << true << "TEST.STX 05 Mar 2025 14:07"
                                           << valid << true << true;
        QTest::newRow("own, with faults") << "Test.stx(250305x1407).zip" << false << "Test.stx 05 Mar 2025 14:07"
                                          << faults << false << true;
        // A capital X counts as the fault marker just as the small one does.
        QTest::newRow("own, marker X") << "Test.stx(250305X1407).zip" << true << "Test.stx 05 Mar 2025 14:07" << faults
                                       << false << true;
        QTest::newRow("other, box clear") << "Other.stx(251231-2359).zip" << false << "Other.stx 31 Dec 2025 23:59"
                                          << notValid << false << true;
        // Another database's archive can give its control.ged, but only if the size-type agrees.
        // The next row has .stg in place of .stx and is turned down.
        QTest::newRow("other, box checked") << "Other.stx(251231-2359).zip" << true << "Other.stx 31 Dec 2025 23:59"
                                            << onlyControl << true << true;
        QTest::newRow("other size-type, box checked") << "Other.stg(250305-1407).zip" << true
                                                      << "Other.stg 05 Mar 2025 14:07" << notValid << false << true;
        // The stamp is well formed, so the file is listed, but .txt is no size-type. The entry is
        // not taken as a choice: the panel stays empty and Delete stays disabled.
        QTest::newRow("no size-type") << "Notes.txt(250101-1200).zip" << false << "" << notValid << false << false;
    }

    void choosingAnArchiveShowsItsJudgement()
    {
        QFETCH(QString, name);
        QFETCH(bool, controlGedOnly);
        QFETCH(QString, shown);
        QFETCH(QString, judgement);
        QFETCH(bool, restorable);
        QFETCH(bool, deletable);
        Fixture fixture;
        fixture.open();
        // A second archive that can be restored is needed for the last part, where Restore is
        // enabled first and must then follow the row's archive.
        fixture.emptyArchives({"Test.stx(250101-0000).zip"});
        writeFile(fixture.backups() / name.toStdString(), std::string());
        auto page = fixture.page();
        // The box is set before the click, because the judgement is made at the moment of
        // choosing.
        control<QCheckBox>(*page, "controlGedOnlyBox")->setChecked(controlGedOnly);

        click(*page, name);
        QCOMPARE(text(*page, "chosenEntryLabel"), shown);
        QCOMPARE(text(*page, "judgementLabel"), judgement);
        QCOMPARE(button(*page, "restoreButton")->isEnabled(), restorable);
        QCOMPARE(button(*page, "deleteArchiveButton")->isEnabled(), deletable);
        // An entry that cannot be deleted is not remembered as the chosen one either, so both
        // sides must be true or false together.
        QCOMPARE(page->chosenEntry() == name.toStdString(), deletable);
        if (deletable)
            QCOMPARE(page->chosenArchive(), fixture.backups() / name.toStdString());
        QVERIFY(fixture.boxes.shownMessages.empty());

        // Restore never stays enabled from the entry chosen before.
        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        // Without this check the last part would prove little: Restore has to be enabled before
        // the second click can be seen to disable it.
        QVERIFY(button(*page, "restoreButton")->isEnabled());
        click(*page, name);
        QCOMPARE(button(*page, "restoreButton")->isEnabled(), restorable);
        QCOMPARE(text(*page, "judgementLabel"), judgement);
    }

    void theArrowKeysChooseAndAClickJudgesAgain()
    {
        Fixture fixture;
        fixture.open();
        // In alphabetic order Other.stx is the upper row and Test.stx the lower, so Down goes from
        // the archive that is not valid to the valid one, and Up goes back.
        fixture.emptyArchives({"Other.stx(250101-0000).zip", "Test.stx(250101-0000).zip"});
        auto page = fixture.page();
        click(*page, QStringLiteral("Other.stx(250101-0000).zip"));
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Not valid to Restore."));

        QTest::keyClick(list(*page), Qt::Key_Down);
        // Moving with the keys chooses at once, without Enter or Space, and the judgement follows
        // the row.
        QCOMPARE(page->chosenEntry(), std::string("Test.stx(250101-0000).zip"));
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Valid to Restore."));
        QTest::keyClick(list(*page), Qt::Key_Up);
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Not valid to Restore."));

        // Ticking the box alone judges nothing; choosing the entry again does.
        control<QCheckBox>(*page, "controlGedOnlyBox")->click();
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Not valid to Restore."));
        // The entry is current already, so this click changes no selection. It must judge again
        // all the same, now with the box ticked.
        click(*page, QStringLiteral("Other.stx(250101-0000).zip"));
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("OK to restore file control.ged."));
        QVERIFY(button(*page, "restoreButton")->isEnabled());
    }

    // With the keyboard alone: the folder button is one Tab after the field
    // (it once took no focus, and the backup folder could not be set), and
    // tabbing into the list chooses nothing (it once judged the first entry
    // and offered it for deletion); Space then chooses.
    void theKeyboardSetsTheFolderAndChoosesOnlyWhenAsked()
    {
        Fixture fixture;
        fixture.open();
        const fs::path other = fixture.dir / "other";
        fs::create_directory(other);
        writeFile(other / "Test.stx(240101-1200).zip", std::string());
        auto page = fixture.page();
        // Focus belongs to the active window. Without this call focusWidget() may stay null, above
        // all on a platform without a window manager.
        QApplication::setActiveWindow(page.get());
        auto* field = control<QLineEdit>(*page, "directoryEdit");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(*page, "directoryButton"));
        AnsweredDialogs dialogs({qPath(other)});
        // Space presses the focused folder button, and the answered dialog stands in for the
        // user's choice. The stored folder and the list show that this is the same path as a mouse
        // click.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(dialogs.requests.size(), std::size_t{1});
        QCOMPARE(fixture.stored("Backup"), other.string());
        QCOMPARE(listed(*page), QStringList{"Test.stx(240101-1200).zip"});

        // The radio button is the stop before the list, so one Tab moves into the list without
        // touching an entry.
        control<QWidget>(*page, "byDateButton")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list(*page));
        QCOMPARE(page->chosenEntry(), std::string());
        QCOMPARE(text(*page, "chosenEntryLabel"), QString());
        QVERIFY(!button(*page, "deleteArchiveButton")->isEnabled());
        // Space on the list takes the current row as the choice, and from then on Delete has
        // something to act on.
        QTest::keyClick(list(*page), Qt::Key_Space);
        QCOMPARE(page->chosenEntry(), std::string("Test.stx(240101-1200).zip"));
        QVERIFY(button(*page, "deleteArchiveButton")->isEnabled());
        QVERIFY(fixture.boxes.shownMessages.empty());
    }

    // An archive name cut off by the list's edge, or by the chosen-archive
    // panel, shows whole as a tooltip; one that fits leaves the list its
    // own tooltip.
    void aLongArchiveNameIsWholeInATooltip()
    {
        Fixture fixture;
        fixture.open();
        // The name must be wider than both the list and the panel. A short one is put beside it to
        // show the case without a tooltip of its own.
        const QString longName = QStringLiteral("A database of a rather long name indeed.stx(250101-0000).zip");
        fixture.emptyArchives({"Test.stx(250101-0000).zip"});
        writeFile(fixture.backups() / longName.toStdString(), std::string());
        auto page = fixture.page();
        // The rectangles and widths measured below are dependable once the window is laid out and
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QListWidget* archives = list(*page);
        const auto tipOf = [&](const QString& name) {
            // The point is 10 pixels from the left, not in the middle, as the middle of a long
            // entry may lie outside the visible part of the list.
            return tooltipAt(*archives->viewport(), QPoint(10, archives->visualItemRect(entry(*page, name)).center().y()));
        };
        QCOMPARE(tipOf(longName), longName);
        QCOMPARE(tipOf(QStringLiteral("Test.stx(250101-0000).zip")), archives->toolTip());

        auto* chosen = control<QLabel>(*page, "chosenEntryLabel");
        click(*page, longName);
        // This makes sure that the text really is cut off. If it fitted, the tooltip checked next
        // would not be needed and the test would say nothing.
        QVERIFY(chosen->fontMetrics().horizontalAdvance(chosen->text()) > chosen->contentsRect().width());
        QCOMPARE(chosen->toolTip(), chosen->text());
        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        // The tooltip is cleared again for a name that fits, so it does not go on showing the
        // archive chosen before.
        QCOMPARE(chosen->toolTip(), QString());
    }

    void aStampThatIsNoDateIsToldAndDisablesRestore()
    {
        Fixture fixture;
        fixture.open();
        // 251301 has the form of a stamp but asks for month 13. The list accepts it by its form,
        // and the fault comes out when the entry is chosen.
        fixture.emptyArchives({"Test.stx(250101-0000).zip", "Test.stx(251301-1200).zip"});
        auto page = fixture.page();
        // A valid archive goes first, so that Restore is enabled and the next click can be seen to
        // disable it.
        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        QVERIFY(button(*page, "restoreButton")->isEnabled());
        click(*page, QStringLiteral("Test.stx(251301-1200).zip"));
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(fixture.boxes.shownMessages[0].kind, MessageKind::Error);
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
    }

    void deletingRemovesTheChosenArchive()
    {
        Fixture fixture;
        fixture.open();
        fixture.emptyArchives({"Test.stx(250101-0000).zip", "Test.stx(250102-0000).zip"});
        auto page = fixture.page();
        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        // One answer is given for two clicks. The first click is cancelled and keeps the archive,
        // and the second, with no answer left over, goes through, as the missing file below shows.
        fixture.boxes.answers = {Answer::Cancel};
        button(*page, "deleteArchiveButton")->click();
        QVERIFY(fs::exists(fixture.backups() / "Test.stx(250101-0000).zip"));
        button(*page, "deleteArchiveButton")->click();

        // One question per click and no further box, so a deletion that succeeds is not announced.
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{2});
        QCOMPARE(fixture.boxes.shownMessages[1].kind, MessageKind::Confirmation);
        // The question names the full path, so the user sees which folder the archive is deleted
        // from.
        QCOMPARE(fixture.boxes.shownMessages[1].text,
                 QStringLiteral("Delete archive %1?").arg(qPath(fixture.backups() / "Test.stx(250101-0000).zip")));
        QVERIFY(!fs::exists(fixture.backups() / "Test.stx(250101-0000).zip"));
        QVERIFY(fs::exists(fixture.backups() / "Test.stx(250102-0000).zip"));
        QCOMPARE(listed(*page), QStringList{"Test.stx(250102-0000).zip"});
        // The list was filled again without a choice, so there is no entry that a second press
        // could delete.
        QVERIFY(!button(*page, "deleteArchiveButton")->isEnabled());
        // The panels go on showing the deleted archive until another is
        // chosen; nothing is restored from it.
        QCOMPARE(text(*page, "chosenEntryLabel"), QStringLiteral("Test.stx 01 Jan 2025 00:00"));
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Valid to Restore."));
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
    }

    // Restore once stayed enabled for an archive deleted meanwhile, and
    // then called it a faulty archive.
    void anArchiveGoneSinceItWasChosenIsSaidToBeGone()
    {
        Fixture fixture;
        fixture.open();
        // Taken before anything is restored, to prove at the end that the database was left as it
        // was.
        const auto original = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        auto page = fixture.page();
        const QString archive = backUp(*page);
        click(*page, archive);
        QVERIFY(button(*page, "restoreButton")->isEnabled());
        // The file goes behind the page's back: the list still shows it and Restore is enabled, so
        // the loss can be noticed only when the button is pressed.
        fs::remove(fixture.backups() / archive.toStdString());
        button(*page, "restoreButton")->click();

        // There is a single box, so the missing file is found before the user is asked to confirm
        // a restore.
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(fixture.boxes.shownMessages[0].kind, MessageKind::Information);
        QCOMPARE(fixture.boxes.shownMessages[0].text,
                 QStringLiteral("The archive %1 is no longer there: nothing was restored.")
                     .arg(qPath(fixture.backups() / archive.toStdString())));
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
        QVERIFY(folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly) == original);
        // Nothing was written, so the session's knowledge of the records still holds and no new
        // scan is called for.
        QVERIFY(!fixture.session.rescanNeeded());
    }

    // Delete, Restore and the export act on the archive the list shows, in
    // the folder it was read from, whatever the field holds meanwhile: Delete
    // once deleted the same-named archive of a folder typed into the field,
    // which the list never showed, and Restore and the export read it. A
    // typed folder is listed once it is confirmed, by Enter or by leaving
    // the field; one that does not exist is said so.
    void theListedFolderIsTheOneActedOn()
    {
        Fixture fixture;
        fixture.open();
        const auto original = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        auto page = fixture.page();
        const QString archive = backUp(*page);
        const std::string name = archive.toStdString();
        // The archive is deleted further down, so its bytes are kept here to compare with the
        // exported copy.
        const std::string bytes = fileText(fixture.backups() / name);
        const fs::path typed = fixture.dir / "typed";
        const fs::path exported = fixture.dir / "exported";
        fs::create_directories(exported);
        fs::create_directory(typed);
        // The same name with other content lies in the typed folder. Whichever folder is read or
        // deleted from can then be told by the bytes or by the file that is gone.
        writeFile(typed / name, std::string("no zip at all"));
        writeFile(typed / "Test.stx(250101-0000).zip", std::string());
        // Typed while the keyboard is elsewhere: not confirmed.
        auto* field = control<QLineEdit>(*page, "directoryEdit");
        QApplication::setActiveWindow(page.get());
        // The keyboard is moved away first, so that setText changes the field without Enter or a
        // loss of focus that would confirm it.
        button(*page, "helpButton")->setFocus();
        field->setText(qPath(typed));

        click(*page, archive);
        AnsweredDialogs dialogs({qPath(exported)});
        doubleClick(*page, archive);
        QCOMPARE(fileText(exported / name), bytes);
        fixture.boxes.answers = {Answer::Ok};
        button(*page, "restoreButton")->click();
        // A restore that reached the typed folder would have met "no zip at all" and failed. The
        // request for a new scan therefore shows that the archive from the listed folder was used.
        QVERIFY(fixture.session.rescanNeeded());
        QVERIFY(folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly) == original);
        fixture.boxes.shownMessages.clear();
        // The restore adds an archive of the former state to the same folder and the list changes,
        // so the entry is chosen again before it is deleted.
        click(*page, archive);
        button(*page, "deleteArchiveButton")->click();
        QCOMPARE(fixture.boxes.shownMessages.front().text,
                 QStringLiteral("Delete archive %1?").arg(qPath(fixture.backups() / name)));
        // The two checks belong together: the archive in the listed folder is gone, and its
        // namesake in the typed folder still has its content.
        QVERIFY(!fs::exists(fixture.backups() / name));
        QCOMPARE(fileText(typed / name), std::string("no zip at all"));
        // What stays listed is the database as it was before the restore.
        QCOMPARE(listed(*page).size(), 1);
        QVERIFY(!listed(*page).contains(archive));

        // Enter lists the typed folder.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        // The names are sorted here so that the comparison holds for the content of the folder
        // alone, whichever order the page is showing.
        QStringList typedArchives = listed(*page);
        typedArchives.sort();
        QCOMPARE(typedArchives, QStringList({"Test.stx(250101-0000).zip", archive}));

        // A folder that is not there lists nothing, and is said so.
        fixture.boxes.shownMessages.clear();
        field->selectAll();
        // The text is typed key by key over the selection, as a user would do it, so the field
        // knows that it was edited.
        QTest::keyClicks(field, qPath(fixture.dir / "nowhere"));
        QTest::keyClick(field, Qt::Key_Return);
        // The box may come up after the key event has been handled, so the count is waited for and
        // not read once.
        QTRY_COMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(fixture.boxes.shownMessages[0].text,
                 QStringLiteral("The backup folder %1 does not exist: no archive is listed.")
                     .arg(qPath(fixture.dir / "nowhere")));
        QVERIFY(listed(*page).isEmpty());

        // Leaving the field lists the folder typed, and the click that left
        // it chooses from that list (the restore's safety archive aside).
        for (const auto& kept : fs::directory_iterator(fixture.backups()))
            fs::remove(kept.path());
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, qPath(fixture.backups()));
        // The archive is written after the path was typed and before the field is left. It can be
        // listed only if leaving the field reads the folder anew.
        writeFile(fixture.backups() / "Test.stx(250303-0303).zip", std::string());
        // The point lies in the first row. The entry cannot be looked up by name beforehand,
        // because it comes into the list through this very click.
        QTest::mouseClick(list(*page)->viewport(), Qt::LeftButton, {}, QPoint(10, 4));
        QCOMPARE(listed(*page), QStringList{"Test.stx(250303-0303).zip"});
        QCOMPARE(text(*page, "chosenEntryLabel"), QStringLiteral("Test.stx 03 Mar 2025 03:03"));
    }

    void anArchiveThatIsGoneCannotBeDeleted()
    {
        Fixture fixture;
        fixture.open();
        fixture.emptyArchives({"Test.stx(250101-0000).zip", "Test.stx(250102-0000).zip"});
        auto page = fixture.page();
        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        // The archive disappears after it was chosen, so the page still asks its question and
        // learns of the loss when it tries to delete.
        fs::remove(fixture.backups() / "Test.stx(250101-0000).zip");
        button(*page, "deleteArchiveButton")->click();

        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{2});  // the question, then
        QCOMPARE(fixture.boxes.shownMessages[1].kind, MessageKind::Information);
        QCOMPARE(fixture.boxes.shownMessages[1].text, QStringLiteral("Delete failed"));
        QCOMPARE(fixture.boxes.shownMessages[1].buttons, Buttons::Ok);
        // After a failure the page leaves the list and the choice alone: both rows stay, though
        // one file is gone, and Delete can be pressed again.
        QVERIFY(button(*page, "deleteArchiveButton")->isEnabled());
        QCOMPARE(listed(*page).size(), 2);
        QVERIFY(fs::exists(fixture.backups() / "Test.stx(250102-0000).zip"));
    }

    // Delete once stayed enabled after a click on an entry that is no
    // database's, or after browsing, and deleted the archive chosen before.
    void deleteActsOnlyOnTheHighlightedChosenEntry()
    {
        Fixture fixture;
        fixture.open();
        fixture.emptyArchives({"Test.stx(250101-0000).zip", "Notes.txt(250101-1200).zip"});
        // This archive lies outside the backup folder. It can be reached by browsing but has no
        // row in the list.
        writeFile(fixture.dir / "Test.stx(250102-0000).zip", std::string());
        auto page = fixture.page();
        const auto listedBefore = listed(*page);

        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        QVERIFY(button(*page, "deleteArchiveButton")->isEnabled());
        click(*page, QStringLiteral("Notes.txt(250101-1200).zip"));
        QVERIFY(!button(*page, "deleteArchiveButton")->isEnabled());
        // click() does nothing on a disabled button. That no box was shown and both files are
        // there at the end confirms that nothing was deleted.
        button(*page, "deleteArchiveButton")->click();

        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        AnsweredDialogs dialogs({qPath(fixture.dir / "Test.stx(250102-0000).zip")});
        button(*page, "browseButton")->click();
        // Browsing replaces the choice by a file that is not in the list, so Delete loses its
        // object although a row was clicked just before.
        QVERIFY(!button(*page, "deleteArchiveButton")->isEnabled());
        button(*page, "deleteArchiveButton")->click();

        QVERIFY(fixture.boxes.shownMessages.empty());
        QCOMPARE(listed(*page), listedBefore);
        QVERIFY(fs::exists(fixture.backups() / "Test.stx(250101-0000).zip"));
        QVERIFY(fs::exists(fixture.dir / "Test.stx(250102-0000).zip"));
    }

    void aMissingBackupFolderIsCreatedWhenTheUserSaysSo()
    {
        Fixture fixture;
        fixture.open();
        const fs::path missing = fixture.dir / "not yet";
        // The setting is written by hand and the page made with false, since the fixture would
        // otherwise store its own, existing folder over it.
        fixture.settings->writeString("Backup", "Folder", missing.string());
        auto page = fixture.page(false);
        fixture.boxes.answers = {Answer::Cancel};
        button(*page, "backupButton")->click();
        QVERIFY(!fs::exists(missing));
        // A cancelled question counts as no backup, so the button stays ready for the second
        // attempt.
        QVERIFY(button(*page, "backupButton")->isEnabled());

        button(*page, "backupButton")->click();
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{2});
        QCOMPARE(fixture.boxes.shownMessages[1].kind, MessageKind::Confirmation);
        QVERIFY(fixture.boxes.shownMessages[1].text.contains(qPath(missing)));
        QCOMPARE(listed(*page).size(), 1);
        // The folder was made and holds one file, so no helper file was left beside the archive.
        QCOMPARE(std::distance(fs::directory_iterator(missing), fs::directory_iterator()), 1);
    }

    void aDoubleClickExportsACopy_data()
    {
        QTest::addColumn<bool>("trailingSeparator");
        // The folder may come with or without a separator at its end. Both must lead to the same
        // copy, and the setting keeps the text as it was given.
        QTest::newRow("folder") << false;
        QTest::newRow("folder ending in a separator") << true;
    }

    void aDoubleClickExportsACopy()
    {
        QFETCH(bool, trailingSeparator);
        Fixture fixture;
        fixture.open();
        const QString name = QStringLiteral("Test.stx(250101-0000).zip");
        writeFile(fixture.backups() / name.toStdString(), std::string("archive bytes"));
        // The archive is dated thirty hours back, so a copy that merely got the time of copying
        // would be found out below.
        const auto time = fs::last_write_time(fixture.backups() / name.toStdString()) - std::chrono::hours(30);
        fs::last_write_time(fixture.backups() / name.toStdString(), time);
        const fs::path exports = fixture.dir / "exports";
        fs::create_directory(exports);
        // The old copy is longer than the new content. Writing over its beginning alone would
        // leave a tail, which the comparison of the bytes would show.
        writeFile(exports / name.toStdString(), std::string("an older copy, longer than the archive"));
        // This folder need not exist. It serves to show that the dialog starts from the stored
        // export folder and not from the backup folder.
        fixture.settings->writeString("Export", "Folder", "/somewhere/before");
        auto page = fixture.page();

        const QString chosen = qPath(exports) + (trailingSeparator ? QStringLiteral("/") : QString());
        AnsweredDialogs dialogs({chosen});
        doubleClick(*page, name);
        QCOMPARE(dialogs.requests.size(), std::size_t{1});
        QCOMPARE(dialogs.requests[0].kind, Request::Kind::Folder);
        QCOMPARE(dialogs.requests[0].title, QStringLiteral("Save ZIP Archive"));
        QCOMPARE(dialogs.requests[0].folder, QStringLiteral("/somewhere/before"));
        QVERIFY(fixture.boxes.shownMessages.empty());
        QCOMPARE(text(*page, "restoreResultLabel"), QStringLiteral("Copy complete"));
        QCOMPARE(fixture.stored("Export"), chosen.toStdString());
        QVERIFY(vaultix::readWholeFile(exports / name.toStdString()) ==
                vaultix::readWholeFile(fixture.backups() / name.toStdString()));
        QCOMPARE(fs::last_write_time(exports / name.toStdString()), time);
        // One file in the folder means that the old copy was replaced and nothing used on the way
        // was left.
        QCOMPARE(std::distance(fs::directory_iterator(exports), fs::directory_iterator()), 1);
    }

    void anExportThatFailsOrIsCancelledShowsNoResult()
    {
        Fixture fixture;
        fixture.open();
        const QString name = QStringLiteral("Test.stx(250101-0000).zip");
        fixture.emptyArchives({"Test.stx(250101-0000).zip"});
        auto page = fixture.page();
        const fs::path exports = fixture.dir / "exports";
        fs::create_directory(exports);
        {
            // A successful export comes first, so that there is a "Copy complete" for the next
            // attempts to clear. The braces end this responder before the next one is set.
            AnsweredDialogs dialogs({qPath(exports)});
            doubleClick(*page, name);
            QCOMPARE(text(*page, "restoreResultLabel"), QStringLiteral("Copy complete"));
        }

        // Cancelled: the result is cleared, nothing else happens.
        {
            // With no answers given, the dialog returns an empty path, which is a cancel.
            AnsweredDialogs dialogs;
            doubleClick(*page, name);
            QCOMPARE(dialogs.requests.size(), std::size_t{1});
            // The dialog starts where the last export went, so the folder was stored by the
            // success above, and the cancel leaves it stored.
            QCOMPARE(dialogs.requests[0].folder, qPath(exports));
            QVERIFY(text(*page, "restoreResultLabel").isEmpty());
            QCOMPARE(fixture.stored("Export"), exports.string());
        }

        // A folder that is not there: the error in a warning box.
        AnsweredDialogs dialogs({qPath(fixture.dir / "missing")});
        // Unlike a missing backup folder, a missing export folder is not offered for creation:
        // there is one warning and no folder afterwards.
        doubleClick(*page, name);
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(fixture.boxes.shownMessages[0].kind, MessageKind::Warning);
        QCOMPARE(fixture.boxes.shownMessages[0].buttons, Buttons::Ok);
        QVERIFY(!fixture.boxes.shownMessages[0].text.isEmpty());
        QVERIFY(text(*page, "restoreResultLabel").isEmpty());
        QVERIFY(!fs::exists(fixture.dir / "missing"));
    }

    void aFullRestoreFromTheButtonPutsBackEveryArchivedFile()
    {
        Fixture fixture;
        fixture.open();
        // The state at the time of the backup. The restore at the end has to bring back exactly
        // these files with these bytes.
        const auto original = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        auto page = fixture.page();
        QSignalSpy restored(page.get(), &BackupPage::restored);
        button(*page, "backupButton")->click();
        const QString archive = listed(*page).value(0);
        QVERIFY(kArchiveName.match(archive).hasMatch());

        // The database changes after its backup; a kept previous version
        // is none of the archive's business.
        writeFile(fixture.folder() / "Person.dat", std::string("damaged"));
        // The three changes cover different cases: one file overwritten, one missing and one with
        // other content. A restore that replaced only existing files would not bring back
        // Family.ind.
        fs::remove(fixture.folder() / "Family.ind");
        writeFile(fixture.folder() / "lists.dat", std::string("other lists"));
        fs::create_directory(fixture.folder() / "vtx$bk");
        writeFile(fixture.folder() / "vtx$bk" / "flag", std::string("kept"));

        click(*page, archive);
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Valid to Restore."));
        // Asked first, naming the archive and its date; told afterwards.
        fixture.boxes.answers = {Answer::Cancel};
        button(*page, "restoreButton")->click();
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(fixture.boxes.shownMessages[0].kind, MessageKind::Confirmation);
        QVERIFY(fixture.boxes.shownMessages[0].text.contains(text(*page, "chosenEntryLabel")));
        // The files still differ from the backup after the cancel, so the restore waits for the
        // answer before it touches them.
        QVERIFY(folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly) != original);  // nothing restored yet
        QVERIFY(!fixture.session.rescanNeeded());
        button(*page, "restoreButton")->click();

        // Two presses gave two questions, and the one that was accepted gave the result as the
        // third box.
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{3});
        QCOMPARE(fixture.boxes.shownMessages[2].kind, MessageKind::Information);
        QVERIFY(fixture.boxes.shownMessages[2].text.contains(QStringLiteral("restored")));
        // The database as it was before is kept, and the box says where.
        QVERIFY(fixture.boxes.shownMessages[2].text.contains(
            QStringLiteral("the database as it was is in %1").arg(qPath(fixture.backups()))));
        // Do Back-up waits for the check of the restored files, and says so.
        QVERIFY(!button(*page, "backupButton")->isEnabled());
        QVERIFY(fixture.boxes.shownMessages[2].text.contains(QStringLiteral("backed up again once it is checked")));
        QCOMPARE(button(*page, "backupButton")->toolTip(),
                 QStringLiteral("The database was restored: check it on the Summary page before the next backup."));
        auto now = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        QCOMPARE(now["vtx$bk/flag"], std::string("kept"));
        // The kept file was not in the database when the snapshot was taken, so it is removed from
        // the new one before the two are compared whole.
        now.erase("vtx$bk/flag");
        QVERIFY(now == original);  // byte for byte, and no Temp left behind
        QVERIFY(!fs::exists(fixture.folder() / "Temp"));
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
        QVERIFY(fixture.session.rescanNeeded());
        // The signal came once for two presses: the cancelled one sends nothing.
        QCOMPARE(restored.count(), 1);
    }

    // A database named in Latin, Greek and Japanese letters: the list, the
    // boxes, the export, the restore and the delete all find its archive
    // by its name, and show the name whole.
    void anArchiveNamedBeyondAsciiIsListedRestoredExportedAndDeleted()
    {
        // Two-byte letters of Latin and Greek and three-byte Japanese ones. The literal is split
        // before "alogie" because its "a" would be read as part of the hex escape.
        Fixture fixture("G\xC3\xA9n\xC3\xA9" "alogie \xCE\xA9 \xE5\xAE\xB6\xE7\xB3\xBB.stx");
        fixture.open();
        const QString databaseName = QString::fromUtf8(fixture.databaseName);
        const auto original = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        auto page = fixture.page();
        const QString archive = backUp(*page);
        QVERIFY2(archive.startsWith(databaseName + QStringLiteral("(")), qPrintable(archive));
        // The name goes back through UTF-8 into a native path. Building the path straight from the
        // narrow string could name another file on Windows.
        QVERIFY(fs::is_regular_file(fixture.backups() / vaultix::pathFromUtf8(archive.toStdString())));

        click(*page, archive);
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Valid to Restore."));
        QVERIFY2(text(*page, "chosenEntryLabel").startsWith(databaseName), qPrintable(text(*page, "chosenEntryLabel")));

        writeFile(fixture.folder() / "Person.dat", std::string("damaged"));
        button(*page, "restoreButton")->click();
        QVERIFY(!fixture.boxes.shownMessages.empty());
        QVERIFY2(fixture.boxes.shownMessages[0].text.contains(databaseName),
                 qPrintable(fixture.boxes.shownMessages[0].text));
        // The damaged Person.dat is as before, so the archive was found, opened and unpacked under
        // its own name.
        QVERIFY(folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly) == original);

        const fs::path exports = fixture.dir / "exports";
        fs::create_directory(exports);
        AnsweredDialogs dialogs({qPath(exports)});
        doubleClick(*page, archive);
        QCOMPARE(text(*page, "restoreResultLabel"), QStringLiteral("Copy complete"));
        QVERIFY(fs::is_regular_file(exports / vaultix::pathFromUtf8(archive.toStdString())));

        click(*page, archive);
        // The restore has left boxes of its own, so they are cleared to make the delete question
        // the first one.
        fixture.boxes.shownMessages.clear();
        button(*page, "deleteArchiveButton")->click();
        QVERIFY(!fixture.boxes.shownMessages.empty());
        QVERIFY2(fixture.boxes.shownMessages[0].text.contains(archive), qPrintable(fixture.boxes.shownMessages[0].text));
        QVERIFY(!fs::exists(fixture.backups() / vaultix::pathFromUtf8(archive.toStdString())));
        // The restore kept the database as it was: that archive alone stays.
        QCOMPARE(listed(*page).size(), 1);
        QVERIFY(!listed(*page).contains(archive));
    }

    // Verify reads the chosen archive whole and shows what it holds where
    // the judgement is; Verify all does so for every listed archive, each
    // entry's line in its tooltip.
    void verifyShowsWhatTheArchivesHold()
    {
        Fixture fixture;
        fixture.open();
        auto page = fixture.page();
        // Verifying reads the chosen archive, so the button has to wait until there is one.
        QVERIFY(!button(*page, "verifyButton")->isEnabled());
        const QString archive = backUp(*page);
        click(*page, archive);
        button(*page, "verifyButton")->click();
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Verified: sound."));
        // The label holds the short result and its tooltip the details, with the columns divided
        // by tabs.
        QVERIFY(control<QLabel>(*page, "judgementLabel")->toolTip().contains(QStringLiteral("\treadable\t")));
        // The progress bar is hidden again when the reading is done, so it does not suggest that
        // work is going on.
        QVERIFY(control<QProgressBar>(*page, "verifyProgress")->isHidden());

        writeFile(fixture.backups() / "Test.stx(250101-0000).zip", std::string("no zip at all"));
        // The file was written past the page, so the list must be filled again before the entry
        // can be clicked.
        page->fillList();
        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        button(*page, "verifyButton")->click();
        QVERIFY2(text(*page, "judgementLabel").startsWith(QStringLiteral("Not readable: ")),
                 qPrintable(text(*page, "judgementLabel")));

        button(*page, "verifyAllButton")->click();
        // The real archive and the one that is no ZIP file make two, of which one is not sound.
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Verified 2 archives: 1 not sound."));
        for (int row = 0; row < list(*page)->count(); ++row)
            QVERIFY(list(*page)->item(row)->toolTip().startsWith(list(*page)->item(row)->text()));
        QVERIFY(fixture.boxes.shownMessages.empty());
    }

    void aFaultyArchiveIsRefusedAndChangesNothing()
    {
        Fixture fixture;
        fixture.open();
        const auto original = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        // The name alone makes this a valid choice, as judging does not open the file. The content
        // is first met when the restore reads it.
        writeFile(fixture.backups() / "Test.stx(250101-0000).zip", std::string("no zip at all"));
        auto page = fixture.page();
        QSignalSpy restored(page.get(), &BackupPage::restored);
        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        button(*page, "restoreButton")->click();

        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{2});  // the question, then
        QCOMPARE(fixture.boxes.shownMessages[1].text, QStringLiteral("Faulty ZIP archive"));
        QCOMPARE(fixture.boxes.shownMessages[1].helpContext, 100);
        // The archive is refused before a file of the database is touched, so the folder is
        // unchanged and no new scan is asked for.
        QVERIFY(folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly) == original);
        // The button stays enabled after this failure, unlike after a restore or when the archive
        // is gone.
        QVERIFY(button(*page, "restoreButton")->isEnabled());
        QVERIFY(!fixture.session.rescanNeeded());
        QCOMPARE(restored.count(), 0);
    }

    void controlGedOnlyTakesTheDefinitionFileOfAnotherDatabase()
    {
        Fixture fixture;
        fixture.open();
        // Another database of the same size-type and record types, with a
        // definition file of its own.
        DatabaseBuilder other;
        // The extra field Note makes this control.ged differ from the open database's, so taking
        // it over can be seen in the bytes.
        other.record("Person", {{"Name", "text"}, {"Note", "text"}});
        other.record("Family", {{"Who", "Person"}});
        other.write(fixture.dir / "Other.stx", 0);
        std::tm time{};
        // Years count from 1900 and months from 0, so 125 and 2 mean March 2025, and the name
        // becomes Other.stx(250305x1407).zip.
        time.tm_year = 125, time.tm_mon = 2, time.tm_mday = 5, time.tm_hour = 14, time.tm_min = 7;
        // The 'x' marks the archive as made with faults. That does not matter for control.ged
        // alone, as the judgement below shows.
        vaultix::backUpDatabase(fixture.dir / "Other.stx", fixture.backups(), time, 'x', fixture.files);
        const auto otherGed = vaultix::readWholeFile(fixture.dir / "Other.stx" / "control.ged");
        // The file gets content so that its being emptied later can be told from its having been
        // empty before.
        writeFile(fixture.folder() / "lists.dat", std::string("some lists"));
        auto original = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        auto page = fixture.page();
        QSignalSpy restored(page.get(), &BackupPage::restored);
        const QString archive = QStringLiteral("Other.stx(250305x1407).zip");

        // Judged with the box ticked, then the box cleared: no full restore
        // of another database.
        control<QCheckBox>(*page, "controlGedOnlyBox")->setChecked(true);
        click(*page, archive);
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("OK to restore file control.ged."));
        control<QCheckBox>(*page, "controlGedOnlyBox")->setChecked(false);
        button(*page, "restoreButton")->click();
        // The box is looked at again when Restore is pressed, so the earlier judgement does not
        // allow a full restore. One box is shown and no file changes.
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QVERIFY(folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly) == original);
        QVERIFY(!fixture.session.rescanNeeded());

        control<QCheckBox>(*page, "controlGedOnlyBox")->setChecked(true);
        button(*page, "restoreButton")->click();
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{3});  // asked, then told
        QVERIFY(fixture.boxes.shownMessages[1].text.contains(QStringLiteral("control.ged")));
        auto now = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        // The archive's definition file is kept byte for byte as control.gbu, while control.ged
        // itself is just required to differ from the old one.
        QVERIFY(now["control.gbu"] == std::string(otherGed.begin(), otherGed.end()));
        QVERIFY(now["control.ged"] != original["control.ged"]);
        QVERIFY(now["lists.dat"].empty());
        // These three are the files expected to change. They are taken out of both snapshots, so
        // what is compared afterwards is the rest, record files included.
        for (const char* changed : {"control.gbu", "control.ged", "lists.dat"})
            now.erase(changed), original.erase(changed);
        QVERIFY(now == original);  // no record file changed
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
        QVERIFY(fixture.session.rescanNeeded());
        QCOMPARE(restored.count(), 1);
    }

    void browsingChoosesAnArchiveOutsideTheList()
    {
        Fixture fixture;
        fixture.open();
        fixture.emptyArchives({"Test.stx(250101-0000).zip"});
        const fs::path elsewhere = fixture.dir / "elsewhere";
        fs::create_directory(elsewhere);
        auto page = fixture.page();
        button(*page, "backupButton")->click();
        // The archive dated 250101 sorts first, so the one just made is the second row. It is
        // moved away to become an archive that the list does not lead to.
        const QString made = listed(*page).value(1);
        fs::rename(fixture.backups() / made.toStdString(), elsewhere / made.toStdString());
        // Taken before the damage below, so it is the state that the browsed archive must bring
        // back.
        const auto original = folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly);
        writeFile(fixture.folder() / "Person.ind", std::string("damaged"));

        // Delete is for list entries only; the dialog starts in the backup
        // folder until an archive was browsed to.
        click(*page, QStringLiteral("Test.stx(250101-0000).zip"));
        const QString browsed = qPath(elsewhere / made.toStdString());
        // The first dialog is answered with the archive and the second is cancelled.
        AnsweredDialogs dialogs({browsed, QString()});
        button(*page, "browseButton")->click();
        QCOMPARE(dialogs.requests[0].kind, Request::Kind::Open);
        QCOMPARE(dialogs.requests[0].title, QStringLiteral("Choose File to Process"));
        QCOMPARE(dialogs.requests[0].filter, QStringLiteral("Archive files (*.zip)"));
        QCOMPARE(dialogs.requests[0].folder, qPath(fixture.backups()));
        // The folder of the archive is stored, not the archive itself, under a section of its own,
        // so the backup folder setting is not affected.
        QCOMPARE(fixture.stored("Restore"), elsewhere.string());
        QCOMPARE(page->chosenArchive(), elsewhere / made.toStdString());
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Valid to Restore."));
        // A list entry had been chosen and Delete was available for it. The browsed file takes its
        // place and must not be open to deletion.
        QVERIFY(!button(*page, "deleteArchiveButton")->isEnabled());

        button(*page, "restoreButton")->click();
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{2});  // asked, then told
        QVERIFY(folderSnapshot(fixture.folder(), SnapshotOf::FilesOnly) == original);
        QVERIFY(fixture.session.rescanNeeded());

        button(*page, "browseButton")->click();
        // The second dialog starts in the folder browsed to before. Its cancel leaves the archive
        // chosen earlier in place.
        QCOMPARE(dialogs.requests[1].folder, qPath(elsewhere));
        QCOMPARE(page->chosenArchive(), elsewhere / made.toStdString());
    }

    void aBrowsedFileWithoutAStampIsNotSuitable()
    {
        Fixture fixture;
        fixture.open();
        // The name has the right database and extension but no stamp, so neither the date nor the
        // fault marker can be read from it.
        writeFile(fixture.dir / "Test.stx.zip", std::string());
        auto page = fixture.page();
        AnsweredDialogs dialogs({qPath(fixture.dir / "Test.stx.zip")});
        button(*page, "browseButton")->click();
        // Without a stamp the panel shows the database name alone, with no date after it, and no
        // box is needed to tell so.
        QCOMPARE(text(*page, "chosenEntryLabel"), QStringLiteral("Test.stx"));
        QCOMPARE(text(*page, "judgementLabel"), QStringLiteral("Archive not suitable, with various faults."));
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
        QVERIFY(!button(*page, "deleteArchiveButton")->isEnabled());
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(BackupPageTest)
#include "backup_page_test.moc"
