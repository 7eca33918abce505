/*
 * Drives the Set Database Name dialog through Qt Test: which characters its name field takes, how
 * typed, pasted and set names are filtered, the results it closes with, and its fixed layout. A
 * test that needs a dialog builds its own and reaches the child widgets by object name, so those
 * names must stay as they are. show() and open() return at once, which leaves the test free to
 * play the user's part. Methods ending in _data fill the table that Qt Test hands row by row to
 * the method of the same name.
 */
#include "gui/dialogs/set_name_dialog.h"

#include "gui_test_support.h"
#include "gui/pickers/directory_list_box.h"
#include "temp_folder.h"

#include "core/platform/user_interface.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using vaultix::gui::SetNameDialog;
using namespace vaultix::support;

namespace {

QLineEdit* nameEdit(SetNameDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit"));
}

}  // namespace

class SetNameDialogTest : public QObject {
    Q_OBJECT

private slots:
    void exactlyTheSeventyEightCharactersAreAllowed()
    {
        const QString allowed = QStringLiteral(" !#$%&'()-0123456789@[]^_`ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        QCOMPARE(allowed.size(), 78);
        int count = 0;
        // The 78 listed characters are distinct, so a count of 78 allowed ones below U+3000, with
        // the listed ones all among them, leaves room for no other in that range.
        for (char16_t u = 0; u < 0x3000; ++u)
            count += SetNameDialog::isAllowed(QChar(u)) ? 1 : 0;
        QCOMPARE(count, 78);
        for (QChar c : allowed)
            QVERIFY2(SetNameDialog::isAllowed(c), qPrintable(QString(c)));
    }

    void typingARefusedCharacterRemovesItAndMovesTheCaretPastIt()
    {
        SetNameDialog dialog;
        dialog.show();
        QLineEdit* edit = nameEdit(dialog);
        QTest::keyClicks(edit, QStringLiteral("ab.c"));
        QCOMPARE(edit->text(), QStringLiteral("abc"));

        edit->setText(QStringLiteral("abcd"));
        // Typing the dot at caret 2 makes "ab.cd" with the caret at 3; taking the dot out again
        // leaves the caret at 3, between c and d, not back at 2.
        edit->setCursorPosition(2);
        QTest::keyClicks(edit, QStringLiteral("."));
        QCOMPARE(edit->text(), QStringLiteral("abcd"));
        QCOMPARE(edit->cursorPosition(), 3);
    }

    void pastingAndSettingTheNameFilterEveryRefusedCharacter_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept");
        // In these rows the caret ends one past the index of the first refused character, but no
        // further than the end of the kept text: "My.Family" has its dot at 2 and gives 3, "name."
        // has it at 4 and stays at 4. With nothing refused it stands at the end, 18 for the last
        // row.
        QTest::addColumn<int>("caret");
        QTest::newRow("a dot") << QStringLiteral("My.Family") << QStringLiteral("MyFamily") << 3;
        QTest::newRow("three refused") << QStringLiteral("a/b:c*d") << QStringLiteral("abcd") << 2;
        QTest::newRow("accents and above 127") << QStringLiteral("M\u00fcller \u00e9t\u00e9 \u20ac") << QStringLiteral("Mller t ")
                                               << 2;
        QTest::newRow("refused at the end") << QStringLiteral("name.") << QStringLiteral("name") << 4;
        QTest::newRow("only refused") << QStringLiteral("..\\") << QString() << 0;
        QTest::newRow("all allowed") << QStringLiteral("Smith (1) & Co_[x]") << QStringLiteral("Smith (1) & Co_[x]")
                                     << 18;
    }

    void pastingAndSettingTheNameFilterEveryRefusedCharacter()
    {
        QFETCH(QString, given);
        QFETCH(QString, kept);
        QFETCH(int, caret);

        SetNameDialog byCaller;
        byCaller.setDatabaseName(given);
        QCOMPARE(byCaller.databaseName(), kept);
        QCOMPARE(nameEdit(byCaller)->cursorPosition(), caret);

        SetNameDialog byPaste;
        byPaste.show();
        QApplication::clipboard()->setText(given);
        nameEdit(byPaste)->paste();
        QCOMPARE(byPaste.databaseName(), kept);
    }

    void aNameHoldsAtMostOneHundredCharacters()
    {
        SetNameDialog dialog;
        dialog.show();
        const QString hundred(100, QLatin1Char('x'));
        dialog.setDatabaseName(hundred);
        QCOMPARE(dialog.databaseName(), hundred);
        // The field is full, so the key must change nothing; a letter other than x would show up
        // wherever it got in.
        QTest::keyClicks(nameEdit(dialog), QStringLiteral("y"));
        QCOMPARE(dialog.databaseName(), hundred);
    }

    void okGivesOneCancelAndACloseRequestGiveTwo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << QStringLiteral("okButton") << 1;
        // 2 is not QDialog's own Rejected, which is 0, so a caller has to compare with the number
        // itself.
        QTest::newRow("Cancel") << QStringLiteral("cancelButton") << 2;
        QTest::newRow("close request") << QString() << 2;
        QTest::newRow("Escape") << QStringLiteral("escape") << 2;
    }

    void okGivesOneCancelAndACloseRequestGiveTwo()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        SetNameDialog dialog;
        dialog.setDatabaseName(QStringLiteral("Family"));
        dialog.open();
        // A word that is neither empty nor "escape" is taken as the object name of the button to
        // click.
        if (action.isEmpty())
            dialog.close();
        else if (action == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton*>(action), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), result);
        // The caller reads the input either way, and may show the dialog again.
        QCOMPARE(dialog.databaseName(), QStringLiteral("Family"));
    }

    // An empty name once made a database folder of the extension alone
    // (".stg"), which is hidden and which the folder list did not show.
    void okTakesNoEmptyNameAndSaysWhy()
    {
        AnsweredBoxes boxes;
        SetNameDialog dialog;
        dialog.setDatabaseName(QString());
        dialog.open();
        // QApplication::focusWidget() gives the focus of the active window, so the dialog is made
        // active before the focus is checked below.
        QApplication::setActiveWindow(&dialog);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].kind, vaultix::MessageKind::Information);
        QCOMPARE(boxes.shownMessages[0].text,
                 QStringLiteral("Type a name for the new database: its folder is named after it."));
        QCOMPARE(boxes.shownMessages[0].helpContext, 40);
        QCOMPARE(QApplication::focusWidget(), nameEdit(dialog));

        QTest::keyClicks(nameEdit(dialog), QStringLiteral("Family"));
        // Return in the name field must act as OK does, and now that a name is there no second
        // message may appear.
        QTest::keyClick(nameEdit(dialog), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), 1);
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
    }

    void layoutAndTheDirectoryItShows()
    {
        TempFolder temp;
        SetNameDialog dialog;
        dialog.setDirectory(qPath(temp.path()));
        dialog.setNewExtension(QStringLiteral(".sth"));
        // The expected path is made canonical too, since a link on the way to the temporary folder
        // would make the plain path differ.
        QCOMPARE(dialog.directory(), canonicalFolder(temp.path()));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Database Name"));
        // The window manager test expects the same 404 by 368 in the size hints, so a new size has
        // to be changed in both.
        QCOMPARE(dialog.size(), QSize(404, 368));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowSystemMenuHint));
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("extension"))->text(), QStringLiteral(".sth"));
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("directoryList"))->geometry(), QRect(16, 25, 358, 226));
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("nameEdit"))->geometry(), QRect(16, 286, 359, 23));
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("okButton"))->geometry(), QRect(224, 323, 72, 25));
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("cancelButton"))->geometry(), QRect(315, 323, 73, 26));
    }
};

// Q_OBJECT in a .cpp file needs its .moc included after the class, or the test does not link.
QTEST_MAIN(SetNameDialogTest)
#include "set_name_dialog_test.moc"
