// The Maintenance and Back-up buttons switch between the record-type
// pages, the maintenance page and the backup page, and back.

#include "database_window.h"
#include "directory_list_box.h"

#include "backup_frame.h"
#include "maintenance_sheet.h"

using vaultix::testing::control;

class PageSwitchingTest : public QObject {
    Q_OBJECT

private:
    struct Window {
        vaultix::testing::DatabaseWindow db;
        std::unique_ptr<vaultix::gui::Form1> form;
        QPushButton* maintenance = nullptr;
        QPushButton* backup = nullptr;
        QTabWidget* pages = nullptr;

        Window()
        {
            db.person(1);
            db.person(2);
            form = db.open();
            maintenance = control<QPushButton>(*form, "maintenancebut");
            backup = control<QPushButton>(*form, "backupBut");
            pages = control<QTabWidget>(*form, "pageControl1");
        }
        void enterSummary() { pages->setCurrentIndex(0); }
    };

private slots:
    void maintenanceAndBack()
    {
        Window w;
        QVERIFY(w.maintenance->isEnabled());
        QCOMPARE(w.form->sheets().size(), std::size_t{1});

        w.maintenance->click();
        QVERIFY(w.form->sheets().empty());
        QVERIFY(w.form->maintenanceSheet());
        QCOMPARE(w.pages->currentWidget(), w.form->maintenanceSheet());
        QCOMPARE(w.maintenance->text(), QStringLiteral("Re-scan"));
        QCOMPARE(control<QLabel>(*w.form, "message")->text(), QStringLiteral("Re-scan to update summary"));

        w.maintenance->click();
        QVERIFY(!w.form->maintenanceSheet());
        QCOMPARE(w.maintenance->text(), QStringLiteral("Maintenance"));
        QCOMPARE(w.form->sheets().size(), std::size_t{1});
    }

    void backupPageAndBack()
    {
        Window w;
        w.backup->click();
        QVERIFY(w.form->sheets().empty());
        QVERIFY(w.form->backupFrame());
        QCOMPARE(w.pages->currentWidget(), w.form->backupFrame());
        QCOMPARE(w.pages->tabText(w.pages->currentIndex()), QStringLiteral("Backup and Restore"));
        QVERIFY(!w.maintenance->isEnabled());

        auto* frame = w.form->backupFrame();
        w.backup->click();  // nothing while the page is there
        QCOMPARE(w.form->backupFrame(), frame);

        w.enterSummary();
        QVERIFY(!w.form->backupFrame());
        QCOMPARE(w.backup->text(), QStringLiteral("Re-scan"));
        QVERIFY(w.form->sheets().empty());

        w.backup->click();
        QCOMPARE(w.backup->text(), QStringLiteral("Back-up"));
        QCOMPARE(w.form->sheets().size(), std::size_t{1});
        QVERIFY(w.maintenance->isEnabled());
    }

    void maintenancePageStaysBesideTheBackupPage()
    {
        Window w;
        w.maintenance->click();
        w.backup->click();
        QVERIFY(w.form->maintenanceSheet());
        QVERIFY(w.form->backupFrame());
        QVERIFY(!w.maintenance->isEnabled());
        QCOMPARE(w.maintenance->text(), QStringLiteral("Re-scan"));
    }

    void aRestoreOpensTheDatabaseAgain()
    {
        Window w;
        w.backup->click();
        w.form->session().setRescanNeeded();
        w.enterSummary();
        QVERIFY(!w.form->backupFrame());
        QCOMPARE(w.backup->text(), QStringLiteral("Back-up"));
        QCOMPARE(w.form->sheets().size(), std::size_t{1});
    }

    void openingAnotherFolderFreesTheMaintenancePage()
    {
        Window w;
        w.maintenance->click();
        QVERIFY(w.form->maintenanceSheet());
        control<vaultix::gui::DirectoryListBox>(*w.form, "folderOutline")
            ->setDirectory(QString::fromStdString(w.db.dir.path().string()));
        QVERIFY(!w.form->maintenanceSheet());
        QCOMPARE(w.maintenance->text(), QStringLiteral("Maintenance"));
        QVERIFY(!w.maintenance->isEnabled());
    }
};

QTEST_MAIN(PageSwitchingTest)
#include "page_switching_test.moc"
