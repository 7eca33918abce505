// The page of a record type: its layout, its rows, what selecting a row
// shows, saving and copying a list, and erasing and reusing records with
// the files checked byte for byte.

#include "database_window.h"

#include "gui/common/control_placing.h"
#include "gui/common/dialog_responders.h"
#include "gui/common/path_conversion.h"
#include "gui/pages/field_list_model.h"
#include "gui/pickers/directory_list_box.h"
#include "gui/window/paint_pacer.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QScrollBar>
#include <QStyle>
#include <QThread>

#include <algorithm>

using vaultix::Answer;
using vaultix::Buttons;
using vaultix::MessageKind;
using vaultix::gui::RecordTypePage;
using vaultix::gui::FileRequest;
using vaultix::gui::dialogResponders;
using namespace vaultix::support;

namespace {

// Chooses file names in place of the user while it lives.
class ChosenFiles {
public:
    // Gives the same file name for every request and keeps the request for the test to look at. An
    // empty name stands for a dialog that was cancelled.
    explicit ChosenFiles(QString file)
    {
        dialogResponders().file = [this, file](const FileRequest& request) {
            requests.push_back(request);
            return file;
        };
    }
    // Takes the answer away, since the lambda points to this object. It clears the responder and
    // does not restore an earlier one, so two of these must not be nested. Copying is ruled out
    // for the same reason: the lambda would still point to the first object.
    ~ChosenFiles() { dialogResponders().file = {}; }
    ChosenFiles(const ChosenFiles&) = delete;
    ChosenFiles& operator=(const ChosenFiles&) = delete;

    // One entry for each time a file name was asked for, in order.
    std::vector<FileRequest> requests;
};

// Clicks close to the bottom left corner of the view and not on a certain row, so it also works on
// an empty list.
void doubleClick(QAbstractItemView* list)
{
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 5));
}

// The clipboard is emptied first. If the key copies nothing, the result is empty and not the text
// of an earlier copy.
QString copied(QWidget* list)
{
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

// Returns a copy of the index file's bytes with one entry replaced. Each RIN has two bytes, low
// byte first, and RIN 1 is at offset 0. Entry 0x7000 for RIN 2 puts 00 at offset 2 and 70 at
// offset 3. The RIN must be at least 1 and already have its two bytes in the file, as nothing is
// appended.
std::string withEntry(std::string index, int rin, std::uint16_t entry)
{
    const auto at = static_cast<std::size_t>(2 * (rin - 1));
    index[at] = static_cast<char>(entry & 0xFF);
    index[at + 1] = static_cast<char>(entry >> 8);
    return index;
}

QString headerText(QAbstractItemView* list, int column)
{
    return list->model()->headerData(column, Qt::Horizontal).toString();
}

}  // namespace

// Each test fills a DatabaseWindow with records, opens the window on them and works the page
// through its controls, found by object name. Records are added before the window opens, because
// opening scans the files. Changes made after that go straight to the files, as another program
// would make them.
class RecordTypePageTest : public QObject {
    Q_OBJECT

private slots:
    void layoutOfBothKinds_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("advanced") << true;
        QTest::newRow("plain") << false;
    }

    void layoutOfBothKinds()
    {
        QFETCH(bool, advanced);
        DatabaseWindow w;
        w.person(1);
        AnsweredBoxes boxes;
        auto window = w.open(advanced);
        RecordTypePage* page = recordTypePage(*window);
        QCOMPARE(control<QTabWidget>(*window, "pages")->tabText(1), QStringLiteral("Person"));
        QCOMPARE(page->property("helpContext").toInt(), 20);

        struct Control {
            const char* name;
            QRect geometry;
            const char* caption;
        };
        // Positions are relative to the page, and a null caption means that there is no text to
        // compare. The record list is wider in advanced mode because it has five columns: they
        // take 50 + 70 + 100 + 70 + 50 = 340 of its 360 pixels, against 120 of 130 in the plain
        // list.
        const Control controls[] = {
            {"recordList", advanced ? QRect(30, 16, 360, 233) : QRect(130, 16, 130, 233), nullptr},
            {"listChoiceBox", {420, 16, 137, 65}, "&Show in List"},
            {"rescanButton", {420, 104, 89, 25}, "Re-scan"},
            {"eraseButton", {420, 144, 89, 25}, "&Erase Record"},
            {"totalLabel0", {420, 180, 50, 20}, "Records"},
            {"totalLabel1", {420, 200, 50, 20}, "Last RIN"},
            {"totalLabel2", {420, 220, 50, 20}, "Errors"},
            {"totalLabel3", {420, 240, 50, 20}, "Warnings"},
            {"totalValue0", {520, 180, 50, 20}, "1"},
            {"totalValue1", {520, 200, 50, 20}, "1"},
            {"totalValue2", {520, 220, 50, 20}, "0"},
            {"totalValue3", {520, 240, 50, 20}, "0"},
            {"progressBar", {30, 264, 350, 20}, nullptr},
        };
        for (const auto& c : controls) {
            auto* widget = control<QWidget>(*page, c.name);
            QVERIFY2(placedAsDesigned(*widget, c.geometry), c.name);
            // A group box keeps its caption in "title", the labels and buttons in "text". Reading
            // it as a property lets one loop serve all these classes.
            if (c.caption)
                QCOMPARE(widget->property(widget->inherits("QGroupBox") ? "title" : "text").toString(),
                         QString::fromLatin1(c.caption));
        }
        QCOMPARE(control<QLabel>(*page, "totalValue0")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Nothing is selected yet, so there are no fields to show and nothing to erase, and the
        // scan made on opening has put its bar away.
        QVERIFY(!fieldListShown(page));
        QVERIFY(control<QProgressBar>(*page, "progressBar")->isHidden());
        QVERIFY(!eraseButton(page)->isEnabled());
        QVERIFY(control<QPushButton>(*page, "rescanButton")->isEnabled());

        auto* errorsOnly = control<QRadioButton>(*page, "errorsOnlyButton");
        auto* allRecords = control<QRadioButton>(*page, "allRecordsButton");
        QCOMPARE(errorsOnly->text(), advanced ? QStringLiteral("Exceptions only") : QStringLiteral("Errors only"));
        QCOMPARE(allRecords->text(), QStringLiteral("All Records"));
        QVERIFY(errorsOnly->isChecked());
        QCOMPARE(errorsOnly->parentWidget(), control<QWidget>(*page, "listChoiceBox"));
        // The buttons are children of the group box, so their positions count from its corner.
        // Where the contents begin depends on the style's frame and title, hence the origin is
        // asked for and not written as a number.
        const QPoint inBox = vaultix::gui::boxClientOrigin(*control<QGroupBox>(*page, "listChoiceBox"));
        QCOMPARE(errorsOnly->geometry().topLeft(), inBox + QPoint(8, 0));
        QCOMPARE(allRecords->geometry().topLeft(), inBox + QPoint(8, 24));
        QVERIFY(errorsOnly->width() >= 73);

        QCOMPARE(recordList(page)->toolTip(),
                 QStringLiteral("Click to select and display record, double-click to save text, Ctrl+C to clipboard"));

        // The field list, as a record's fields show it.
        allRecords->click();
        // The click on All Records has to come first: with errors only, a sound record has no row
        // that could be clicked.
        clickRow(recordList(page), 0);
        QVERIFY(fieldListShown(page));
        // The field list begins at the same point as the progress bar, (30, 264), so the two can
        // never be shown together.
        QVERIFY(placedAsDesigned(*fieldList(page), advanced ? QRect(30, 264, 500, 150) : QRect(30, 264, 400, 150)));
        QCOMPARE(fieldList(page)->toolTip(), QStringLiteral("Double-click to save text, Ctrl+C to clipboard"));

        // Columns: captions, widths (50 where none is given) and alignments;
        // the fields' text column is titled with the record shown.
        struct Column {
            const char* caption;
            int width;
            bool right;
        };
        const std::vector<Column> recordColumns =
            advanced ? std::vector<Column>{{"RIN", 50, true}, {"Status", 70, false}, {"Remarks", 100, false},
                                         {"Start", 70, true}, {"Size", 50, true}}
                   : std::vector<Column>{{"RIN", 50, true}, {"Status", 70, false}};
        // Advanced mode puts Start, Length and "!" before the text, which moves the text column
        // from index 2 to 5. Other tests here read its title by these indexes.
        const std::vector<Column> fieldColumns =
            advanced ? std::vector<Column>{{"Field", 70, false}, {"Type", 70, false}, {"Start", 70, true},
                                         {"Length", 50, true}, {"!", 15, false}, {"Text for RIN 1", 200, false}}
                   : std::vector<Column>{{"Field", 70, false}, {"Type", 70, false}, {"Text for RIN 1", 200, false}};
        // Both lists go through the same checks, each paired with the columns expected of it.
        for (auto [list, columns] : {std::pair{recordList(page), recordColumns}, std::pair{fieldList(page), fieldColumns}}) {
            QCOMPARE(list->model()->columnCount(), static_cast<int>(columns.size()));
            for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
                const Column& c = columns[static_cast<std::size_t>(i)];
                QCOMPARE(headerText(list, i), QString::fromLatin1(c.caption));
                QCOMPARE(list->columnWidth(i), c.width);
                const auto align = list->model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
                QCOMPARE(bool(align & Qt::AlignRight), c.right);
            }
        }

        QStringList order;
        const QStringList named = {"recordList", "errorsOnlyButton", "allRecordsButton", "rescanButton", "eraseButton", "fieldList"};
        QWidget* widget = recordList(page);
        // The focus chain is a ring, so the walk ends when it is back at the record list, and
        // testing at the end lets it take the first step. The ring also holds widgets that are not
        // of interest, so only the named ones are noted, in the order met.
        do {
            if (named.contains(widget->objectName()))
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != recordList(page));
        QCOMPARE(order, named);
    }

    void rowsAreShownAsTheScanKeepsThemAndAFullTypeShowsAtOnce()
    {
        DatabaseWindow w;
        // 32767 is the highest RIN, so this fills the type completely and leaves "0 left".
        for (int rin = 1; rin <= 32767; ++rin)
            w.db.add("Person", rin, {{"Name", "x"}});
        AnsweredBoxes boxes;
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        // Few RINs are left: the warning row comes after every numbered one.
        QCOMPARE(cells(recordList(page)), (QList<QStringList>{{"RINs", "0 left"}}));
        QCOMPARE(control<QLabel>(*page, "totalValue0")->text(), QStringLiteral("32767"));
        control<QRadioButton>(*page, "allRecordsButton")->click();
        auto* list = recordList(page);
        // 32767 records and one warning make 32768 rows. Row numbers begin at 0, so RIN 32767 is
        // in row 32766 and the warning in row 32767.
        QCOMPARE(list->model()->rowCount(), 32768);
        // RINs are padded with blanks to five characters, which the comparison has to include.
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("    1"));
        QCOMPARE(list->model()->index(32766, 0).data().toString(), QStringLiteral("32767"));
        QCOMPARE(list->model()->index(32766, 1).data().toString(), QStringLiteral("OK"));
        QCOMPARE(list->model()->index(32767, 0).data().toString(), QStringLiteral("RINs"));
        QVERIFY(control<QProgressBar>(*page, "progressBar")->isHidden());
        // The row about the RINs left is counted as a warning.
        QCOMPARE(control<QLabel>(*page, "totalValue3")->text(), QStringLiteral("1"));
    }

    void theSimpleRecordListNeedsNoSidewaysScrolling()
    {
        DatabaseWindow w;
        for (int rin = 1; rin <= 40; ++rin)
            w.person(rin);
        // A record that is missing and a space file that is absent bring longer words than "OK"
        // into the status column, which is where text could be cut off.
        w.db.indexEntry("Person", 41, 0x7000);
        w.db.withoutSpaceFile("Person");
        AnsweredBoxes boxes;
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        control<QRadioButton>(*page, "allRecordsButton")->click();
        auto* list = recordList(page);
        // The list lays itself out, then shows its scroll bars, each in an
        // event of its own.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        // More rows than the list shows: the scroll bar at its side takes
        // room from the two columns.
        QVERIFY(list->verticalScrollBar()->isVisible());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // What is cut off is blank: every status shows whole.
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex status = list->model()->index(row, 1);
            // The text ends at the cell's left edge plus a margin on each side plus its own width.
            // A cell at 50 with margins of 3 and a text of 40 pixels would end at 96, which must
            // not lie beyond the viewport. The fonts and margins differ between systems, so they
            // are measured.
            const int textEnd = list->visualRect(status).left() + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                                list->fontMetrics().horizontalAdvance(status.data().toString());
            QVERIFY2(textEnd <= list->viewport()->width(), qPrintable(status.data().toString()));
        }
    }

    // Selecting a row whose record the files no longer hold once brought
    // "Cannot read posn ..." back after every Return.
    void aRowTheFilesNoLongerHoldIsToldOfOnce()
    {
        DatabaseWindow w;
        w.person(1);
        w.person(2, "Bob");
        w.person(3, "Cy");
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        control<QRadioButton>(*page, "allRecordsButton")->click();
        auto* list = recordList(page);
        QCOMPARE(rowWithStatus(list, QStringLiteral("OK")), 0);
        // Another program empties the data file behind the page's back.
        std::filesystem::resize_file(w.file("Person.dat"), 0);

        // The boxes are real ones, each answered with Return as a user
        // would.
        QStringList shown;
        // A modal box runs an event loop of its own, so the key press below does not return before
        // the box is closed. A timer still fires inside that loop and can answer from there.
        QTimer answering;
        answering.setInterval(0);
        connect(&answering, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A tick may come while there is no box, or before the box is on the screen. It is
            // passed over and the next tick looks again.
            if (!box || !box->isVisible())
                return;
            shown << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Must run before the key press that brings the box, or nothing would ever close it and
        // the test would hang.
        answering.start();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        // Further presses of Return go to whatever has the focus, or to the list if nothing has.
        // If Return on the list read the record again, more boxes would come up and be noted in
        // shown.
        for (int press = 0; press < 5; ++press) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : list, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        answering.stop();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith(QStringLiteral("Cannot read posn ")));
    }

    void selectionRules()
    {
        DatabaseWindow w;
        w.person(1);
        w.person(2);
        // Neither of these two records has an entry in the index. RIN 1 has another record that is
        // indexed, so its second one is listed as "spare". RIN 3 has no other and is listed as
        // "deleted".
        w.person(1, "old copy").indexed = false;
        w.person(3, "erased").indexed = false;
        w.db.gap("Person", 1);
        w.db.indexEntry("Person", 4, 0x7000);
        // The highest RIN in use sets how many are left: 32767 - 32760 = 7, hence the row "7
        // left".
        w.person(32760);
        w.db.withoutSpaceFile("Person");
        AnsweredBoxes boxes;
        auto window = w.open(true);
        RecordTypePage* page = recordTypePage(*window);
        auto* list = recordList(page);

        struct Step {
            const char* status;  // of the row clicked
            const char* caption;
            bool enabled;
            bool useMode;
            bool fieldsShown;
            const char* title;   // of the "Text" column
            int fieldRows;
        };
        // A spare row is clicked between the others, so that the button has to change from one
        // mode to the other and back. "no file" and "7 left" are notices and not records: the
        // button is disabled and the fields are hidden, while the caption is the same as in the
        // step before. A missing record can be erased, though it has no fields to list.
        const Step steps[] = {
            {"spare", "&Use Record", true, true, true, "Text for RIN 1", 2},
            {"missing", "&Erase Record", true, false, true, "RIN 4 missing", 0},
            {"spare", "&Use Record", true, true, true, "Text for RIN 1", 2},
            {"no file", "&Use Record", false, true, false, "", 0},
            {"deleted", "&Erase Record", false, false, true, "Text for RIN 3", 2},
            {"spare", "&Use Record", true, true, true, "Text for RIN 1", 2},
            {"7 left", "&Use Record", false, true, false, "", 0},
        };
        for (const Step& s : steps) {
            // Rows are looked up by status, since their positions depend on how the scan orders
            // its findings. A negative row means that none was found and is caught before the
            // click.
            const int row = rowWithStatus(list, QString::fromLatin1(s.status));
            QVERIFY2(row >= 0, s.status);
            clickRow(list, row);
            QVERIFY2(eraseButton(page)->text() == QString::fromLatin1(s.caption), s.status);
            QVERIFY2(eraseButton(page)->isEnabled() == s.enabled, s.status);
            QVERIFY2(page->useMode() == s.useMode, s.status);
            QVERIFY2(fieldListShown(page) == s.fieldsShown, s.status);
            // The title and the number of rows are compared only when the list is shown, so the
            // empty title in the other steps is never used.
            if (s.fieldsShown) {
                auto* fields = fieldList(page);
                QVERIFY2(headerText(fields, 5) == QString::fromLatin1(s.title), qPrintable(headerText(fields, 5)));
                QVERIFY2(fields->model()->rowCount() == s.fieldRows, s.status);
            }
        }
        // Selecting a row, whatever its status, neither asks nor reports anything.
        QVERIFY(boxes.shownMessages.empty());
    }

    void ctrlCCopiesEitherListWithCrLf()
    {
        DatabaseWindow w;
        w.person(1, "Ann /Ingham/");
        // An entry counts blocks of 16 bytes, so 0x7000 leads to 0x7000 * 16 = 70000h, which is
        // the Start in the copied text. Nothing is there to be measured, and the size is given as
        // -1.
        w.db.indexEntry("Person", 2, 0x7000);
        AnsweredBoxes boxes;
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        control<QRadioButton>(*page, "allRecordsButton")->click();
        // A row carries its Start and Size though the plain list has no
        // columns for them.
        QCOMPARE(copied(recordList(page)), QStringLiteral("Stirpex Vaultix: Test.stx: Person\r\n\r\nRIN\tStatus\r\n"
                                                          "    1\tOK\t0h\t22\r\n    2\tmissing\t70000h\t-1\r\n"));
        // The field list has content only once a record is selected, and its last column then
        // bears that record's RIN.
        clickRow(recordList(page), 0);
        QCOMPARE(copied(fieldList(page)), QStringLiteral("Stirpex Vaultix: Test.stx: Person\r\n\r\n"
                                                         "Field\tType\tText for RIN 1\r\n"
                                                         "Name\ttext\tAnn /Ingham/\r\nSex\tSex\tFemale\r\n"));
    }

    void theCopiedTitleNamesTheDatabaseAsTheCaptionDoes()
    {
        DatabaseWindow w;
        w.person(1, "Ann");
        // The folder's name as the file system holds it (text in any script),
        // the record type's name as control.ged holds it (one byte a letter).
        const QString name = QStringLiteral(u"G\u00E9n\u00E9alogie M\u00FCller \u03A9 \u5BB6\u7CFB.stx");
        const auto folder = w.dir / vaultix::gui::stdPath(name);
        // The database is written to the folder with this name, and the same folder is opened
        // below, so the name makes the whole way through the file system and back.
        w.db.write(folder, 0);
        AnsweredBoxes boxes;
        auto window = w.window(false, folder);
        QCOMPARE(window->windowTitle(), QStringLiteral("Stirpex Vaultix: ") + name);
        // The title is the first line of the copy; the rows after it do not matter here.
        const QStringList lines = copied(recordList(recordTypePage(*window))).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.front(), QStringLiteral("Stirpex Vaultix: ") + name + QStringLiteral(": Person"));
    }

    void savingAListWithNoFindings()
    {
        DatabaseWindow w;
        w.person(1);
        AnsweredBoxes boxes;
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        const auto saved = w.dir / "Person list.txt";
        {
            // Lives only for this block, so the double-click below the block gets its answer from
            // another object.
            ChosenFiles chosen(qPath(saved));
            doubleClick(recordList(page));
            QCOMPARE(chosen.requests.size(), std::size_t{1});
            const FileRequest& request = chosen.requests[0];
            QCOMPARE(request.title, QStringLiteral("Save List as text"));
            QCOMPARE(request.filter, QStringLiteral("Text files (*.txt)"));
            QCOMPARE(request.defaultSuffix, QStringLiteral("txt"));
            // The folder suggested is the one that holds the database, not the database folder
            // itself.
            QCOMPARE(request.folder, qPath(w.dir.path()));
        }
        // With errors only and nothing wrong the list has no rows, yet the title and the column
        // captions are still written.
        QCOMPARE(fileText(saved), std::string("Stirpex Vaultix: Test.stx: Person\r\rRIN\tStatus\r\n"));

        // Cancelled: nothing is written.
        std::filesystem::remove(saved);
        {
            // An empty name is the answer of a cancelled dialog.
            ChosenFiles cancelled({});
            doubleClick(recordList(page));
        }
        QVERIFY(!std::filesystem::exists(saved));
        QVERIFY(boxes.shownMessages.empty());
    }

    void aListThatCannotBeSavedIsReportedAndNothingElseChanges()
    {
        DatabaseWindow w;
        w.person(1);
        w.db.indexEntry("Person", 2, 0x7000);
        AnsweredBoxes boxes;
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        // With errors only, row 0 is RIN 2, the missing one. Selecting it shows the field list,
        // whose saving is tried next, and enables the erase button, so the checks at the end have
        // a state that could be lost.
        clickRow(recordList(page), 0);
        const auto rows = cells(recordList(page));
        {
            // The folder does not exist, so the file cannot be created.
            ChosenFiles chosen(qPath(w.dir / "no such folder" / "list.txt"));
            doubleClick(fieldList(page));
        }
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].kind, MessageKind::Error);
        // Only the first line and the file's name are compared, because the rest of the message
        // may differ between systems.
        QVERIFY2(boxes.shownMessages[0].text.startsWith(QStringLiteral("The list was not saved.\n")) &&
                     boxes.shownMessages[0].text.contains(QStringLiteral("list.txt")),
                 qPrintable(boxes.shownMessages[0].text));
        QCOMPARE(cells(recordList(page)), rows);
        QVERIFY(fieldList(page)->isVisible());
        QVERIFY(eraseButton(page)->isEnabled());
    }

    void erasingARecord_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << QStringLiteral("OK") << true;
        QTest::newRow("cancelled") << QStringLiteral("OK") << false;
        QTest::newRow("missing, confirmed") << QStringLiteral("missing") << true;
    }

    void erasingARecord()
    {
        QFETCH(QString, status);
        QFETCH(bool, confirm);
        DatabaseWindow w;
        w.person(1);
        w.person(2, "Bea");
        w.person(3);
        w.db.indexEntry("Person", 4, 0x7000);
        // The files are written before the window is opened, so that their bytes can be kept and
        // compared with what erasing leaves.
        w.db.write(w.folder(), 0);
        const std::string index = fileText(w.file("Person.ind"));
        const std::string data = fileText(w.file("Person.dat"));
        // The first sound record with another before and after it is RIN 2, and the missing one is
        // RIN 4. Erasing in the middle shows that the neighbours stay as they are.
        const int rin = status == QLatin1String("OK") ? 2 : 4;

        AnsweredBoxes boxes;
        auto window = w.window(false);
        RecordTypePage* page = recordTypePage(*window);
        control<QRadioButton>(*page, "allRecordsButton")->click();
        auto* list = recordList(page);
        // All four RINs are listed in order from row 0, so RIN 4 is in row 3. The next check
        // confirms it before anything is erased.
        const int row = rin - 1;
        QCOMPARE(list->model()->index(row, 1).data().toString(), status);
        const auto rowsBefore = cells(list);
        clickRow(list, row);

        // What the field list shows when the question comes.
        bool shown = false;
        QString title;
        // Takes the place of the usual answer in order to look at the page at the moment of the
        // question. It still adds the box to shownMessages, which the checks after the click read.
        dialogResponders().message = [&](const vaultix::gui::ShownMessage& box) {
            boxes.shownMessages.push_back(box);
            shown = fieldListShown(page);
            title = shown ? headerText(fieldList(page), 2) : QString();
            return confirm ? Answer::Ok : Answer::Cancel;
        };
        QTest::mouseClick(eraseButton(page), Qt::LeftButton);
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        const auto& question = boxes.shownMessages[0];
        QCOMPARE(question.text, QStringLiteral("Erase record RIN %1?\n(Note: Re-scan to update record-counts)").arg(rin));
        QCOMPARE(question.kind, MessageKind::Confirmation);
        QCOMPARE(question.buttons, Buttons::OkCancel);
        QCOMPARE(question.helpContext, 55);
        QVERIFY(shown);
        // The record in question stays on view while the user decides, or the notice that it is
        // missing.
        QCOMPARE(title, rin == 2 ? QStringLiteral("Text for RIN 2") : QStringLiteral("RIN 4 missing"));

        // Erasing never touches the data file, whether confirmed or not: only the index entry
        // changes.
        QCOMPARE(fileText(w.file("Person.dat")), data);
        // After a refusal the index, the rows and the session's note of changes must all be as
        // before, and the rest of the test does not apply.
        if (!confirm) {
            QCOMPARE(fileText(w.file("Person.ind")), index);
            QCOMPARE(cells(list), rowsBefore);
            QVERIFY(!window->session().recordsChanged());
            return;
        }
        // The entry 0xFFFF means that the RIN is free. For RIN 2 the bytes at offsets 2 and 3
        // become FF and the others stay.
        QCOMPARE(fileText(w.file("Person.ind")), withEntry(index, rin, 0xFFFF));
        auto rowsAfter = rowsBefore;
        // The row goes at once, without a new scan, and the remaining rows keep their order and
        // text.
        rowsAfter.removeAt(row);
        QCOMPARE(cells(list), rowsAfter);
        QVERIFY(!fieldListShown(page));
        QVERIFY(!eraseButton(page)->isEnabled());
        // The selection must not pass to the row that moved up, or another click on the button
        // would be aimed at a record the user never chose.
        QVERIFY(list->selectionModel()->selectedRows().isEmpty());
        // The totals stay as scanned until the user scans again.
        QCOMPARE(control<QLabel>(*page, "totalValue0")->text(), QStringLiteral("4"));
        QVERIFY(window->session().recordsChanged());

        // Leaving the database tells what was done (it still has the error
        // of RIN 4 as far as the scan knows).
        control<vaultix::gui::DirectoryListBox>(*window, "folderList")->setDirectory(qPath(w.dir.path()));
        QCOMPARE(boxes.shownMessages.back().text, QStringLiteral("Record(s) have been erased or added, but you needed\n"
                                                                 "to remove all errors before proceeding."));
    }

    void erasingARecordThatIsAlreadyErasedChangesNothing()
    {
        DatabaseWindow w;
        w.person(1);
        w.person(2);
        AnsweredBoxes boxes;
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        control<QRadioButton>(*page, "allRecordsButton")->click();
        // Another program frees the RIN after the scan.
        const std::string index = withEntry(fileText(w.file("Person.ind")), 2, 0xFFFF);
        // The list was filled before this and still shows RIN 2 as sound, so the page can learn of
        // the change only from the file.
        writeFile(w.file("Person.ind"), index);
        const std::string data = fileText(w.file("Person.dat"));
        const auto rows = cells(recordList(page));

        clickRow(recordList(page), 1);
        QTest::mouseClick(eraseButton(page), Qt::LeftButton);
        // The one message is the error, so the entry was looked at before any question was asked.
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].text, QStringLiteral("Record already erased"));
        QCOMPARE(boxes.shownMessages[0].kind, MessageKind::Error);
        QCOMPARE(boxes.shownMessages[0].helpContext, 100);
        QCOMPARE(fileText(w.file("Person.ind")), index);
        QCOMPARE(fileText(w.file("Person.dat")), data);
        QCOMPARE(cells(recordList(page)), rows);
        // Nothing was written, so leaving the database has no change to speak of.
        QVERIFY(!window->session().recordsChanged());
    }

    void reusingASpareRecord_data()
    {
        QTest::addColumn<bool>("erasedFirst");  // the RIN has no entry: one question
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("written");
        // The first answer is for using the spare record, the second for replacing the one that
        // its RIN leads to now. The second question comes only after a yes to the first, so a
        // cancelled row has one answer.
        QTest::newRow("two questions, both yes") << false << QList<Answer>{Answer::Ok, Answer::Yes} << true;
        QTest::newRow("two questions, replace no") << false << QList<Answer>{Answer::Ok, Answer::No} << false;
        QTest::newRow("first question cancelled") << false << QList<Answer>{Answer::Cancel} << false;
        QTest::newRow("one question") << true << QList<Answer>{Answer::Ok} << true;
    }

    void reusingASpareRecord()
    {
        QFETCH(bool, erasedFirst);
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, written);
        DatabaseWindow w;
        w.person(1);
        w.person(2);
        // A second record of RIN 1 that has no index entry and bears the deleted mark. The marks
        // have to be set before the window opens and the files are scanned.
        auto& copy = w.person(1, "old copy");
        copy.indexed = false;
        copy.deleted = true;
        AnsweredBoxes boxes;
        auto window = w.open(true);
        RecordTypePage* page = recordTypePage(*window);
        auto* list = recordList(page);
        control<QRadioButton>(*page, "allRecordsButton")->click();

        // Erasing RIN 1 frees its entry, so using the spare record replaces nothing and needs no
        // second question. The box of the erasing is dropped, to leave only those of the reuse for
        // comparison.
        if (erasedFirst) {
            clickRow(list, rowWithStatus(list, QStringLiteral("OK")));
            QTest::mouseClick(eraseButton(page), Qt::LeftButton);
            boxes.shownMessages.clear();
        }
        // Read after the erasing, if there was one, so that the comparison shows what the reuse
        // alone changes.
        const std::string index = fileText(w.file("Person.ind"));
        const std::string data = fileText(w.file("Person.dat"));

        const int row = rowWithStatus(list, QStringLiteral("spare"));
        QVERIFY(row >= 0);
        QCOMPARE(list->model()->index(row, 2).data().toString(), QStringLiteral("marked deleted"));
        bool ok = false;
        // The Start column, present only in advanced mode, is a hexadecimal offset into the data
        // file with an "h" at its end. "20h" loses its last character and is read as 0x20 = 32.
        const int key = list->model()->index(row, 3).data().toString().chopped(1).toInt(&ok, 16);
        QVERIFY(ok);
        const auto rowsBefore = cells(list);
        clickRow(list, row);
        QCOMPARE(eraseButton(page)->text(), QStringLiteral("&Use Record"));

        // The answers are used up in this order, one for each question.
        boxes.answers.assign(answers.begin(), answers.end());
        QTest::mouseClick(eraseButton(page), Qt::LeftButton);
        QStringList texts;
        for (const auto& box : boxes.shownMessages)
            texts << box.text;
        QStringList expected{QStringLiteral("Use spare record, Rin 1?\n(Note: Re-scan to update display)")};
        // The question about replacing is expected only when RIN 1 still has an entry and the
        // first question was not cancelled.
        if (!erasedFirst && answers.size() > 1)
            expected << QStringLiteral("Replace existing record, Rin 1?");
        QCOMPARE(texts, expected);
        QCOMPARE(boxes.shownMessages[0].buttons, Buttons::OkCancel);
        QCOMPARE(boxes.shownMessages[0].helpContext, -1);
        if (expected.size() > 1)
            QCOMPARE(boxes.shownMessages[1].buttons, Buttons::YesNo);

        // One refusal is enough to leave both files and the list alone, even when the first
        // question was answered with yes.
        if (!written) {
            QCOMPARE(fileText(w.file("Person.ind")), index);
            QCOMPARE(fileText(w.file("Person.dat")), data);
            QCOMPARE(cells(list), rowsBefore);
            return;
        }
        // The entry leads to the copy (16-byte blocks), whose deleted mark
        // (bit 7 of the byte at +3) is cleared; nothing else changes.
        QCOMPARE(fileText(w.file("Person.ind")), withEntry(index, 1, static_cast<std::uint16_t>(key / 16)));
        std::string expectedData = data;
        // The mark must be set to begin with, or clearing it would prove nothing. A byte 0x81
        // becomes 0x01: bit 7 goes and the other seven stay.
        QVERIFY(static_cast<std::uint8_t>(expectedData[static_cast<std::size_t>(key + 3)]) & 0x80);
        expectedData[static_cast<std::size_t>(key + 3)] =
            static_cast<char>(static_cast<std::uint8_t>(expectedData[static_cast<std::size_t>(key + 3)]) & 0x7F);
        QCOMPARE(fileText(w.file("Person.dat")), expectedData);
        auto rowsAfter = rowsBefore;
        // Only the spare row leaves the list. The other rows still show the last scan, which is
        // why the question mentions a new one.
        rowsAfter.removeAt(row);
        QCOMPARE(cells(list), rowsAfter);
        QVERIFY(window->session().recordsChanged());

        // Scanned again, RIN 1 is the copy and sound.
        boxes.shownMessages.clear();
        QTest::mouseClick(control<QPushButton>(*page, "rescanButton"), Qt::LeftButton);
        const int first = rowWithStatus(list, QStringLiteral("OK"));
        QCOMPARE(list->model()->index(first, 0).data().toString(), QStringLiteral("    1"));
        // The offset is written as the list shows it, in capital hexadecimal digits with an "h":
        // 32 gives "20h". It equals the place of the former spare record, so the entry was
        // followed.
        QCOMPARE(list->model()->index(first, 3).data().toString(), QString::number(key, 16).toUpper() + 'h');
        QVERIFY(boxes.shownMessages.empty());
    }

    void reScanAndTheRadioButtonsScanTheFilesAsTheyAreNow()
    {
        DatabaseWindow w;
        w.person(1);
        w.person(2);
        AnsweredBoxes boxes;
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        auto* list = recordList(page);
        // The page begins with errors only, and a sound database gives it no rows.
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(control<QPushButton>(*window, "maintenanceButton")->isEnabled());

        // Another program points RIN 2 past the end of the data file.
        writeFile(w.file("Person.ind"), withEntry(fileText(w.file("Person.ind")), 2, 0x7000));
        QTest::mouseClick(control<QPushButton>(*page, "rescanButton"), Qt::LeftButton);
        // RIN 2 no longer leads to its record, so that record's space belongs to nobody. The two
        // records are alike in size, hence half of the data counts as lost.
        QCOMPARE(cells(list), (QList<QStringList>{{"    2", "missing"}, {"space", "end wrong"}, {"space", "50% lost"}}));
        // The total is 1 although three rows are listed, so the two rows about space are not
        // counted as errors.
        QCOMPARE(control<QLabel>(*page, "totalValue2")->text(), QStringLiteral("1"));
        // The summary follows the page's own scans.
        QCOMPARE(control<QLabel>(*window, "statusLabel")->text(), QStringLiteral("Errors must be removed"));

        control<QRadioButton>(*page, "allRecordsButton")->click();
        // RIN 1 joins the three findings. Going back to errors only takes it away again, which
        // makes three.
        QCOMPARE(cells(list).size(), 4);
        QCOMPARE(cells(list)[0], (QStringList{"    1", "OK"}));
        control<QRadioButton>(*page, "errorsOnlyButton")->click();
        QCOMPARE(cells(list).size(), 3);
        QVERIFY(boxes.shownMessages.empty());
    }

    void theProgressBarTakesTheFieldListsPlaceWhileAScanRuns()
    {
        DatabaseWindow w;
        w.person(1);
        AnsweredBoxes boxes;
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        control<QRadioButton>(*page, "allRecordsButton")->click();
        clickRow(recordList(page), 0);
        QVERIFY(fieldList(page)->isVisible());

        auto* bar = control<QProgressBar>(*page, "progressBar");
        // The scan runs inside the click and is over when the click returns, so the test cannot
        // look at the page in between. The filter looks for it, at the moment the bar receives its
        // Show event. It returns false to let each event go on to the bar.
        struct Watch : QObject {
            QWidget* fields = nullptr;
            int shown = 0;
            // Begins as true, so the test fails if the bar is never shown and nothing is noted.
            bool fieldsVisible = true;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Show) {
                    ++shown;
                    fieldsVisible = fields->isVisible();
                }
                return false;
            }
        } watch;
        // Set before the filter is installed, because the filter uses the pointer on the first
        // Show event.
        watch.fields = fieldList(page);
        bar->installEventFilter(&watch);
        QTest::mouseClick(control<QPushButton>(*page, "rescanButton"), Qt::LeftButton);
        QCOMPARE(watch.shown, 1);
        QVERIFY(!watch.fieldsVisible);
        QVERIFY(bar->isHidden());
        // The list was scanned again: nothing is selected, nothing shown.
        QVERIFY(fieldList(page)->isHidden());
        QVERIFY(!eraseButton(page)->isEnabled());
        bar->removeEventFilter(&watch);
    }

    // A scan that lasts shows its progress by painting, the bar at the
    // position reached; a short one goes from before to after, never
    // painted half done.
    void theProgressBarIsPaintedWhereTheScanIs()
    {
        DatabaseWindow w;
        for (int rin = 1; rin <= 2000; ++rin)
            w.person(rin);
        AnsweredBoxes boxes;
        auto window = w.open(false);
        // A window that is not on the screen gets no paint events, and the second half of the test
        // would then find none.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        RecordTypePage* page = recordTypePage(*window);
        auto* bar = control<QProgressBar>(*page, "progressBar");
        struct Watch : QObject {
            QProgressBar* bar = nullptr;
            bool slow = false;
            // The bar's value at each paint, in the order of painting.
            std::vector<int> painted;
            bool eventFilter(QObject*, QEvent* event) override
            {
                // The bar shows as the scan begins; the scan then lasts
                // longer than the screen waits.
                if (event->type() == QEvent::Show && slow)
                    QThread::msleep(vaultix::gui::PaintPacer::IntervalMs + 10);
                if (event->type() == QEvent::Paint)
                    painted.push_back(bar->value());
                return false;
            }
        } watch;
        watch.bar = bar;
        bar->installEventFilter(&watch);
        // Only a scan that was in fact shorter than the interval tells (under
        // Wine, beside other tests, even this one may not be).
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(control<QPushButton>(*page, "rescanButton"), Qt::LeftButton);
        if (took.elapsed() < vaultix::gui::PaintPacer::IntervalMs)
            QVERIFY(watch.painted.empty());
        // If the first scan took longer than the interval it may have painted, and those values
        // must not mix with the ones of the slow scan.
        watch.painted.clear();
        QVERIFY(bar->isHidden());

        watch.slow = true;
        QTest::mouseClick(control<QPushButton>(*page, "rescanButton"), Qt::LeftButton);
        // Removed before the checks, so that a later repaint adds nothing to the list.
        bar->removeEventFilter(&watch);
        QVERIFY(!watch.painted.empty());
        // The bar never goes back. Equal neighbours are allowed, since one position may be painted
        // more than once.
        QVERIFY(std::is_sorted(watch.painted.begin(), watch.painted.end()));
        QVERIFY(watch.painted.back() <= 20);
        QVERIFY(bar->isHidden());
        // The bar paints itself again on the next scan.
        QVERIFY(bar->updatesEnabled());
    }

    // The walk leaves its pages hidden behind the one that was active, and
    // a list is laid out for its rows only when its page shows: it can be
    // scrolled through them at once, before any event is handled.
    void aListHiddenWhileItsRowsCameIsScrollableWhenShown()
    {
        DatabaseWindow w;
        // A second record type gives the window a second page, so that one can be hidden behind
        // the other.
        w.db.record("Family", {{"Husband", "Person"}});
        for (int rin = 1; rin <= 200; ++rin)
            w.person(rin);
        w.db.add("Family", 1, {{"Husband", 1}});
        AnsweredBoxes boxes;
        auto window = w.open(true);
        auto* tabs = control<QTabWidget>(*window, "pages");
        // Everything is read straight after the page is made current, with no events handled in
        // between. The list must have a range to scroll, a header with a height, and its first row
        // at the top left corner.
        auto shownAndScrollable = [&](RecordTypePage* page) {
            tabs->setCurrentWidget(page);
            auto* list = recordList(page);
            return list->verticalScrollBar()->maximum() > 0 && list->header()->height() > 0 &&
                   list->indexAt(QPoint(1, 1)) == list->model()->index(0, 0);
        };
        // Rows that came with the walk.
        window->session().setShowAllRecords(true);
        // Changing the mode makes the window go through the files again. The page is asked for
        // anew after each change and not kept from before.
        control<QCheckBox>(*window, "advancedBox")->setChecked(false);
        // The page of a record type is not the one in front now, so its rows came while it was
        // hidden.
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(shownAndScrollable(window->recordTypePages().at(0)));
        // Rows of a scan of the page shown, which then went behind another.
        control<QCheckBox>(*window, "advancedBox")->setChecked(true);
        RecordTypePage* person = window->recordTypePages().at(0);
        tabs->setCurrentWidget(person);
        // The list is emptied of its sound records and filled again while its page is shown. The
        // page is then hidden before any event is handled, so the layout for the new rows may
        // still be waiting.
        control<QRadioButton>(*person, "errorsOnlyButton")->click();
        control<QRadioButton>(*person, "allRecordsButton")->click();
        tabs->setCurrentWidget(window->recordTypePages().at(1));
        QVERIFY(shownAndScrollable(person));
    }

    void aScanThatFailsIsReportedAndThePageStays()
    {
        DatabaseWindow w;
        w.person(1);
        AnsweredBoxes boxes;
        auto window = w.open(false);
        RecordTypePage* page = recordTypePage(*window);
        // Removed after the scan made on opening, so that the failure comes from the page's own
        // scan.
        std::filesystem::remove(w.file("Person.dat"));
        QTest::mouseClick(control<QPushButton>(*page, "rescanButton"), Qt::LeftButton);
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(boxes.shownMessages[0].kind, MessageKind::Error);
        QVERIFY2(boxes.shownMessages[0].text.contains(QStringLiteral("Person.dat")),
                 qPrintable(boxes.shownMessages[0].text));
        // The scan ended early, and the bar must be put away on that path as well.
        QVERIFY(control<QProgressBar>(*page, "progressBar")->isHidden());
        // The failure is reported and the page stays in the window, so the user can scan again
        // once the file is back.
        QCOMPARE(window->recordTypePages().size(), std::size_t{1});
    }
};

// As in any Qt Test program of widgets, this supplies main and the application object, and the moc
// file has to follow the class it was generated from.
QTEST_MAIN(RecordTypePageTest)
#include "record_type_page_test.moc"
