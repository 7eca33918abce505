/*
 * Checks that help contexts map to pages in the resources, that links between those pages resolve,
 * and that help requests reach the viewer. HelpHook's static calls act through the hook alive at
 * that moment, so a test builds a HelpWindow first and then a HelpHook over it; the hook's scope
 * decides whether a request is answered. Pages are compared by the end of their address only. The
 * last test covers how message texts are decoded for display.
 */
#include "gui/common/message_boxes.h"
#include "gui/help/help_hook.h"
#include "gui/help/help_window.h"

#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

using vaultix::gui::HelpHook;
using vaultix::gui::HelpWindow;

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void everyHelpContextHasItsPage()
    {
        const int contexts[] = {0, 10, 20, 30, 40, 50, 55, 70, 100, 110, 115, 120};
        for (int context : contexts) {
            const QString page = HelpWindow::pageOfContext(context);
            QVERIFY2(!page.isEmpty(), qPrintable(QString::number(context)));
            QVERIFY2(QFile::exists(QStringLiteral(":/help/") + page), qPrintable(page));
        }
        // A number without a page must give an empty string, not some default page.
        QVERIFY(HelpWindow::pageOfContext(7).isEmpty());
        QVERIFY(QFile::exists(QStringLiteral(":/help/html/vxma01.htm")));
        QVERIFY(QFile::exists(QStringLiteral(":/help/html/index.html")));
    }

    void everyLinkBetweenPagesLeadsToAPage()
    {
        // Capture 1 is the file part alone: "a.htm#b" yields "a.htm". Links within a page ("#b")
        // and links with a scheme ("http:...") do not match, since neither '#' nor ':' may occur
        // in it.
        const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
        QDirIterator pages(QStringLiteral(":/help/html"));
        int checked = 0;
        while (pages.hasNext()) {
            const QString page = pages.next();
            QFile file(page);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            QVERIFY2(text.contains(QStringLiteral("<title>")), qPrintable(page));
            auto matches = link.globalMatch(text);
            while (matches.hasNext()) {
                const QString target = QStringLiteral(":/help/html/") + matches.next().captured(1);
                QVERIFY2(QFile::exists(target), qPrintable(page + QStringLiteral(" -> ") + target));
                ++checked;
            }
        }
        // Without this the test would pass on an empty folder or a pattern that matches nothing.
        QVERIFY(checked > 0);
    }

    void requestsGoToTheActiveHookAndF1FindsTheNearestContext()
    {
        // No hook exists yet, so the request must be refused.
        QVERIFY(!HelpHook::showContext(10));
        HelpWindow viewer;
        {
            HelpHook hook(&viewer);
            QVERIFY(HelpHook::showTopic(QStringLiteral("html/vxma01.htm")));
            QVERIFY(viewer.isVisible());
            QVERIFY(viewer.currentPage().toString().endsWith(QStringLiteral("html/vxma01.htm")));

            QWidget page;
            // Only the parent carries the context; the key goes to the child, so the search has to
            // climb from the focused widget to reach 40.
            page.setProperty("helpContext", 40);
            QWidget inner(&page);
            inner.setFocusPolicy(Qt::StrongFocus);
            page.show();
            QTest::keyClick(&inner, Qt::Key_F1);
            QVERIFY(viewer.currentPage().toString().endsWith(HelpWindow::pageOfContext(40)));

            // Back returns to the page before.
            viewer.findChild<QTextBrowser*>()->backward();
            QVERIFY(viewer.currentPage().toString().endsWith(QStringLiteral("html/vxma01.htm")));
        }
        // The viewer still lives here; it is the end of the hook that makes requests fail.
        QVERIFY(!HelpHook::showContents());
    }

    void theTitleNamesThePageShownOnce()
    {
        HelpWindow viewer;
        viewer.showContents();
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Stirpex Vaultix Help"));
        viewer.showContext(vaultix::helpContextNumber(vaultix::HelpContext::BackupPage));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Stirpex Vaultix Help: The Backup and Restore page"));
        // Going back to the contents must drop the page name that the title gained.
        viewer.showContents();
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Stirpex Vaultix Help"));
    }

    void aBoxsHelpButtonShowsItsPageAndTheBoxStaysForItsAnswer()
    {
        HelpWindow viewer;
        HelpHook hook(&viewer);
        bool stayedOpen = false;
        // show() blocks until the box is answered, so the clicks are queued beforehand and run
        // inside the box's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(box->button(QMessageBox::Help));
            box->button(QMessageBox::Help)->click();
            // Read before No is clicked, because that click closes the box whatever Help did.
            stayedOpen = box->isVisible();
            box->button(QMessageBox::No)->click();
        });
        const vaultix::Answer answer = vaultix::gui::MessageBoxes::show(
            nullptr, vaultix::MessageKind::Warning, QStringLiteral("File Lists.dat missing"),
            vaultix::Buttons::YesNo, vaultix::HelpContext::ListsFile);
        QCOMPARE(answer, vaultix::Answer::No);
        QVERIFY(stayedOpen);
        QVERIFY(viewer.currentPage().toString().endsWith(HelpWindow::pageOfContext(115)));
    }

    void coreTextsKeepTheirLineBreaksAndShowControlBytes()
    {
        QCOMPARE(vaultix::gui::messageText("No record-types defined\nPossible corrupt control.ged?"),
                 QStringLiteral("No record-types defined\nPossible corrupt control.ged?"));
        // UTF-8, as every message of the core: a name from the database is
        // decoded where the message is made.
        QCOMPARE(vaultix::gui::messageText("M\xc3\xbcller\x01"), QStringLiteral("M\u00fcller\u2401"));
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
