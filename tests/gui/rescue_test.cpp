// The backup page's rescue: the plan in its dialog, with each record's
// fields in both versions, then the rescue off the window's thread, and
// the database marked to be opened afresh.

#include "gui/dialogs/rescue_plan_dialog.h"
#include "gui/pages/backup_page.h"

#include "database_builder.h"
#include "files_on_disk.h"
#include "gui_test_support.h"
#include "own_temporary_folder.h"
#include "record_damage.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include "core/backup/archive_writer.h"
#include "core/session/session.h"
#include "core/settings/settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <iostream>
#include <memory>

using vaultix::Answer;
using vaultix::MessageKind;
using vaultix::Session;
using vaultix::Settings;
using vaultix::gui::BackupPage;
using vaultix::gui::RescuePlanDialog;
using namespace vaultix::support;
namespace fs = std::filesystem;

namespace {

// Test.stx of one record type, backed up with Person 3 damaged already,
// then Person 2 damaged in place; opened by a session as the window opens
// it; the page over it, every box answered.
struct Fixture {
    // The order of steps decides what each record can show: damage done before the backup is in
    // the archive too, damage done after it is only in the live folder. Records 1 and 4 stay
    // untouched, so a plan of exactly two rows also proves that sound records are left out.
    Fixture()
    {
        // Pins the default locale, so that texts formatted through it, such as an English month
        // name, don't vary with the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        DatabaseBuilder db;
        db.record("Person", {{"Name", "text"}});
        for (int rin = 1; rin <= 4; ++rin)
            db.add("Person", rin, {{"Name", "Person " + std::to_string(rin)}});
        db.write(folder(), 0);
        damageRecord(folder(), "Person", 3, 16, Damage::UnknownField);
        fs::create_directory(backups());
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 125, 2, 5, 14, 7 is 5 March 2025 at
        // 14:07, which the plan's archive name shows as 250305-1407.
        t.tm_year = 125, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 14, t.tm_min = 7;
        backUpDatabase(folder(), backups(), t, '-', files);
        // Done after the backup, so the archive still holds a sound Person 2 for the rescue to
        // take.
        damageRecord(folder(), "Person", 2, 16, Damage::DeletedMark);
        // A constructor can't return a failure to the test, so the run is aborted here.
        if (session.openFolder(folder()) != vaultix::OpenResult::Open)
            qFatal("the database did not open");
        session.freeScanners();
        settings->writeString("Backup", "Folder", backups().string());
        page = std::make_unique<BackupPage>(session, *settings);
        page->show();
    }
    // The responder outlives the fixture and its lambda captures the test's locals by reference;
    // clearing it keeps a later dialog from calling into a finished test.
    ~Fixture() { vaultix::gui::dialogResponders().rescuePlan = {}; }

    [[nodiscard]] fs::path folder() const { return dir / "Test.stx"; }
    [[nodiscard]] fs::path backups() const { return dir / "backups"; }

    // Clicks "Rescue from backups…"; `respond` answers the plan's dialog.
    void rescue(std::function<int(RescuePlanDialog&)> respond)
    {
        // Must be set before the click. The tests check results straight after this method
        // returns, so they rely on the click not returning until the dialog and any rescue are
        // done.
        vaultix::gui::dialogResponders().rescuePlan = std::move(respond);
        control<QPushButton>(*page, "rescueButton")->click();
    }

    // Members are built in this order and destroyed in reverse: the session needs files and ui,
    // the page needs session and settings, so the page comes last and goes first, and the folder
    // outlasts all that uses it.
    TempFolder dir;
    OwnTemporaryFolder temporary{dir / "scratch"};
    RecordingUi ui;
    vaultix::RealFileSystem files{false};
    Session session{files, ui};
    std::unique_ptr<Settings> settings = Settings::open(files, dir / "settings" / "vaultix.INI", std::cerr);
    AnsweredBoxes boxes;
    std::unique_ptr<BackupPage> page;
};

// A check inside the dialog's answer, which cannot stop the test there.
#define EXPECT(condition) expect((condition), #condition)

// The row must exist, as topLevelItem gives null beyond the end; callers check the count first.
QStringList rowTexts(const QTreeWidget& list, int row)
{
    QStringList texts;
    for (int column = 0; column < list.columnCount(); ++column)
        texts << list.topLevelItem(row)->text(column);
    return texts;
}

// The texts of a field list's Text column.
QStringList fieldTexts(const QTreeWidget& list)
{
    QStringList texts;
    // The wanted column is taken to be the last one. A list without rows gives an empty result,
    // which is what a record with no sound copy is expected to show.
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts << list.topLevelItem(row)->text(list.columnCount() - 1);
    return texts;
}

class RescueTest : public QObject {
    Q_OBJECT

private slots:
    void theButtonStandsBelowTheRestoreBox()
    {
        Fixture fixture;
        auto* button = control<QPushButton>(*fixture.page, "rescueButton");
        QCOMPARE(button->geometry(), QRect(16, 400, 140, 25));
        QCOMPARE(button->text(), QStringLiteral(u"Rescue from backups\u2026"));
        // The label must be narrower than the fixed 140 pixels in the font in use, or it would be
        // cut off.
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width());
    }

    void thePlanShowsEachRecordAndItsFieldsInBothVersions()
    {
        Fixture fixture;
        const auto before = folderSnapshot(fixture.folder());
        // The flag belongs to the test object, which all slots share, so a failure left from an
        // earlier slot has to be cleared.
        checked = true;
        // Without this, a dialog that never opened would pass, since no EXPECT would have run.
        bool shown = false;
        fixture.rescue([&](RescuePlanDialog& dialog) {
            shown = true;
            const auto* plan = control<QTreeWidget>(dialog, "planList");
            EXPECT(plan->topLevelItemCount() == 2);
            if (plan->topLevelItemCount() != 2)
                return static_cast<int>(QDialog::Rejected);
            EXPECT(rowTexts(*plan, 0) == (QStringList{"Person", "2", "marked deleted",
                                                      "Test.stx(250305-1407).zip 05 Mar 2025 14:07", "Person 2",
                                                      "Person 2"}));
            // Person 3 was damaged before the backup, so its archived copy is no better and both
            // name columns stay empty.
            EXPECT(rowTexts(*plan, 1) == (QStringList{"Person", "3", "unknown field, code 63", "no sound copy", "", ""}));
            // The first row is chosen: its fields now (the error first) and
            // in the copy.
            EXPECT(fieldTexts(*control<QTreeWidget>(dialog, "fieldsNowList")) ==
                   (QStringList{"marked deleted", "Person 2"}));
            EXPECT(fieldTexts(*control<QTreeWidget>(dialog, "fieldsCopyList")) == QStringList{"Person 2"});
            auto* list = control<QTreeWidget>(dialog, "planList");
            // Moving to Person 3 must empty the copy's field list, not leave Person 2's fields
            // standing.
            list->setCurrentItem(list->topLevelItem(1));
            EXPECT(fieldTexts(*control<QTreeWidget>(dialog, "fieldsCopyList")).isEmpty());
            // One record with a sound copy is enough to allow the rescue, even with another that
            // has none.
            EXPECT(control<QPushButton>(dialog, "rescueButton")->isEnabled());
            EXPECT(control<QCheckBox>(dialog, "dropUnrescuedBox")->isEnabled());
            return static_cast<int>(QDialog::Rejected);
        });
        QVERIFY(shown);
        QVERIFY(checked);
        // Cancelled: nothing written, nothing to open afresh.
        QCOMPARE(folderSnapshot(fixture.folder()), before);
        QVERIFY(!fixture.session.rescanNeeded());
    }

    void theRescueMarksTheDatabaseToBeOpenedAfresh()
    {
        // Each pass needs a fresh fixture: a rescue leaves vtx$bk behind, and a kept previous
        // version disables the next rescue.
        for (const bool drop : {false, true}) {
            Fixture fixture;
            // The spy must be connected before the click, or the signal would be missed.
            QSignalSpy restored(fixture.page.get(), &BackupPage::restored);
            fixture.rescue([&](RescuePlanDialog& dialog) {
                dialog.setDropUnrescued(drop);
                return static_cast<int>(QDialog::Accepted);
            });
            QCOMPARE(restored.count(), 1);
            QVERIFY(fixture.session.rescanNeeded());
            QVERIFY(!control<QPushButton>(*fixture.page, "backupButton")->isEnabled());
            // Person 2 comes back sound; Person 3 is kept, or left out.
            const Bytes person2 = storedRecord(fixture.folder(), "Person", 2, 16);
            QCOMPARE(person2[3] & 0x80, 0);
            QVERIFY(fs::exists(fixture.folder() / "vtx$bk" / "Person.dat"));
            QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
            const auto& told = fixture.boxes.shownMessages[0];
            QCOMPARE(told.kind, MessageKind::Information);
            // The count is 1 although the plan has two rows, because only Person 2 had a sound
            // copy.
            QVERIFY2(told.text.startsWith(QStringLiteral("1 record of database Test.stx taken back from the backups")),
                     qPrintable(told.text));
            // The expected value is the flag itself: the sentence must appear when dropping was
            // chosen and be absent otherwise.
            QCOMPARE(told.text.contains(QStringLiteral("1 record left out")), drop);
            QVERIFY(told.text.contains(QStringLiteral("previous version")));
            QVERIFY(told.text.endsWith(QStringLiteral("Use Stirpview to check this database and correct any faulty links.")));
        }
    }

    void aKeptPreviousVersionAllowsNoRescue()
    {
        Fixture fixture;
        fs::create_directories(fixture.folder() / "vtx$bk");
        for (const char* name : {"Person.dat", "Person.ind", "Person.spc"})
            fs::copy_file(fixture.folder() / name, fixture.folder() / "vtx$bk" / name);
        // Taken after vtx$bk is filled, so the comparison covers the kept files as well.
        const auto before = folderSnapshot(fixture.folder());
        QString reason;
        // Starts as true so that the test fails if the dialog never opens.
        bool enabled = true;
        fixture.rescue([&](RescuePlanDialog& dialog) {
            enabled = control<QPushButton>(dialog, "rescueButton")->isEnabled();
            reason = control<QLabel>(dialog, "reasonLabel")->text();
            return static_cast<int>(QDialog::Rejected);
        });
        QVERIFY(!enabled);
        QVERIFY2(reason.contains(QStringLiteral("previous version")), qPrintable(reason));
        QCOMPARE(folderSnapshot(fixture.folder()), before);
    }

private:
    // Reports and carries on, so one run names every failed condition. It only ever lowers the
    // flag; the test must verify it once the dialog has closed.
    void expect(bool holds, const char* what)
    {
        if (!holds) {
            qWarning("failed: %s", what);
            checked = false;
        }
    }
    bool checked = true;
};

}  // namespace

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(RescueTest)
#include "rescue_test.moc"
