// The maintenance page: its layout, the size-types it offers, the figures,
// its two modes, the previous version, and reorganising and resizing from
// its button with the files checked on disk.

#include "gui/pages/maintenance_page.h"

#include "database_builder.h"
#include "gui/dialogs/set_name_dialog.h"
#include "gui_test_support.h"
#include "gui/help/help_hook.h"
#include "gui/help/help_window.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include "core/platform/file_reading.h"
#include "core/session/session.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>

using vaultix::Answer;
using vaultix::Buttons;
using vaultix::MessageKind;
using vaultix::Session;
using vaultix::gui::MaintenancePage;
using vaultix::gui::SetNameDialog;
using namespace vaultix::support;

namespace {

// The order matters: the position is the record type's number in the session's counts, so
// countRecord(1, ...) counts Family, and grid row r shows entry r - 1 because row 0 is the
// heading.
const char* const kTypeNames[] = {"Person", "Family", "Source", "Note", "Place", "Event", "Media", "Task"};

// A database of a few record types, opened by a session as the window opens
// it, and the page over it; every box the page shows is answered.
struct Fixture {
    // Person is there whatever the count; the loop starts at 1 and gives each further type one
    // field tied to Person. recordTypes may be 8 at most, the length of kTypeNames. Nothing
    // reaches the disk until open() writes it, so records and gaps have to be added before that.
    explicit Fixture(int ownSizeType = 0, int recordTypes = 2) : sizeType(ownSizeType)
    {
        db.record("Person", {{"Name", "text"}});
        for (int i = 1; i < recordTypes; ++i)
            db.record(kTypeNames[i], {{"Who", "Person"}});
    }

    void person(int rin, const std::string& name) { db.add("Person", rin, {{"Name", name}}); }

    // The extension follows the size-type, so size-type 0 gives Test.stx and size-type 2 gives
    // Test.sth. Tests that resize rely on the name Test, which the name dialog then suggests.
    [[nodiscard]] std::filesystem::path folder() const
    {
        return dir / ("Test" + std::string(vaultix::SizeTypes[static_cast<std::size_t>(sizeType)].extension));
    }

    // A failed QCOMPARE here returns from this helper alone: the failure is recorded, but the
    // calling test runs on with a session that is not open.
    void open()
    {
        db.write(folder(), sizeType);
        QCOMPARE(session.openFolder(folder()), vaultix::OpenResult::Open);
    }

    // Two records with a gap between them: a reorganisation changes the files.
    void openWithAGap()
    {
        // RIN 2 stays unused. The restore and purge tests need files that a reorganisation really
        // alters, otherwise the old and the new bytes would be equal and prove nothing.
        person(1, "Ann");
        db.gap("Person", 3);
        person(3, "Cy");
        open();
    }

    // The page works on the fixture's session, so the fixture has to outlive it; the tests declare
    // the page after the fixture for that reason. It is shown at once because the progress bar can
    // be visible only inside a shown page.
    std::unique_ptr<MaintenancePage> page()
    {
        auto result = std::make_unique<MaintenancePage>(session);
        result->show();
        return result;
    }

    // Every file of a folder (not its subfolders) with its bytes.
    static std::map<std::string, vaultix::Bytes> files(const std::filesystem::path& folder)
    {
        // Comparing two of these maps compares names as well as bytes, so a file added or lost
        // counts as a difference. Leaving out subfolders keeps vtx$bk from upsetting a comparison
        // of the database's own files.
        std::map<std::string, vaultix::Bytes> result;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                result[entry.path().filename().string()] = vaultix::readWholeFile(entry.path());
        return result;
    }

    // An index into SizeTypes, 0 to 4, the same number that the page's radio buttons and
    // sizeIndex() use.
    int sizeType;
    TempFolder dir;
    DatabaseBuilder db;
    RecordingUi ui;
    vaultix::RealFileSystem disk;
    // Members are built in the order they are declared and destroyed in reverse, so disk and ui
    // have to stand above the session that is given them.
    Session session{disk, ui};
    // Keeps what was shown in shownMessages, which lets a test check that a run passed without any
    // message.
    AnsweredBoxes boxes;
};

// Looks the button up by its object name, sizeTypeButton0 to sizeTypeButton4, where the digit is
// the size-type's index.
QRadioButton* sizeTypeButton(const MaintenancePage& page, int i)
{
    return control<QRadioButton>(page, QStringLiteral("sizeTypeButton%1").arg(i));
}

QPushButton* button(const MaintenancePage& page, const char* name)
{
    return control<QPushButton>(page, QString::fromLatin1(name));
}

// Row and column are simply written one after the other, so row 3, column 1 is figureCell31. That
// stays unambiguous while both are single digits: rows run 0 to 8 and columns 0 to 4.
QLabel* cell(const MaintenancePage& page, int row, int column)
{
    return control<QLabel>(page, QStringLiteral("figureCell%1%2").arg(row).arg(column));
}

QStringList rowTexts(const MaintenancePage& page, int row)
{
    QStringList texts;
    for (int c = 0; c < MaintenancePage::FigureColumns; ++c)
        texts << cell(page, row, c)->text();
    return texts;
}

// The text comes back untrimmed. A kept version reads " complete" or " partial" with a leading
// space, while "none" has no space, and the comparisons depend on it.
QString previousStatus(const MaintenancePage& page)
{
    return control<QLabel>(page, QStringLiteral("previousStatus"))->text();
}

// Asks isHidden() rather than isVisible(), so the answer is whether the page itself hid the group
// and does not depend on the window being on screen.
bool groupShown(const MaintenancePage& page)
{
    return !control<QGroupBox>(page, QStringLiteral("previousVersionBox"))->isHidden();
}

// Reads a 16-bit number, low byte first. RINs count from 1, so RIN 2 is at bytes 2 and 3; bytes 34
// 12 (hex) there give 0x1234. The caller must pass a RIN of at least 1 that lies within the bytes,
// as nothing is checked here.
unsigned indexEntry(const vaultix::Bytes& index, int rin)
{
    const auto at = static_cast<std::size_t>(2 * (rin - 1));
    return index[at] | static_cast<unsigned>(index[at + 1]) << 8;
}

// Answers the Set Database Name dialog while it lives: each answer may fill
// the dialog in before giving its result; a missing one cancels.
class AnsweredNameDialog {
public:
    using Answer = std::function<int(SetNameDialog&)>;

    // Puts itself into the one setName slot of the dialog responders, so two of these cannot be in
    // use at the same time.
    explicit AnsweredNameDialog(std::vector<Answer> given) : answers(std::move(given))
    {
        vaultix::gui::dialogResponders().setName = [this](SetNameDialog& dialog) {
            // The name is noted before the answer runs, so the list holds what the page suggested
            // and not what the answer typed in.
            names << dialog.databaseName();
            // Calls beyond the given answers are counted too: with two answers a third call gets
            // Cancel and leaves calls at 3, so comparing calls with the expected number reveals a
            // dialog too many.
            const std::size_t turn = calls++;
            return turn < answers.size() ? answers[turn](dialog) : SetNameDialog::ResultCancel;
        };
    }
    // The responder holds a pointer to this object; left in place it would be called after the
    // object is gone.
    ~AnsweredNameDialog() { vaultix::gui::dialogResponders().setName = {}; }
    // A copy would not be the object the responder points to, and its destructor would take the
    // responder away from the first one.
    AnsweredNameDialog(const AnsweredNameDialog&) = delete;
    AnsweredNameDialog& operator=(const AnsweredNameDialog&) = delete;

    std::vector<Answer> answers;
    std::size_t calls = 0;
    QStringList names;  // as the dialog showed them, call by call
};

// Shortens the commonest answer: type a name, then press OK.
int okAs(SetNameDialog& dialog, const QString& name)
{
    dialog.setDatabaseName(name);
    return SetNameDialog::ResultOk;
}

}  // namespace

// Each test builds its own fixture in its own temporary folder, so none depends on files another
// has left. A slot whose name ends in _data supplies the rows for the slot without that ending,
// which runs once for each row.
class MaintenancePageTest : public QObject {
    Q_OBJECT

private slots:
    void controlsAtTheirPlaces()
    {
        Fixture fixture;
        fixture.open();
        auto page = fixture.page();
        QCOMPARE(page->windowTitle(), QStringLiteral("Maintenance"));
        QCOMPARE(page->property("helpContext").toInt(), 30);

        struct Placed {
            const char* name;
            QRect geometry;
            const char* caption;
        };
        // The rectangles are x, y, width and height within the page, which is why the loop also
        // checks that the page is the direct parent.
        const Placed controls[] = {
            {"sizeTypeBox", {100, 10, 120, 140}, "Database Size"},
            {"previousVersionBox", {228, 10, 200, 129}, "Previous Version"},
            {"proceedButton", {450, 60, 75, 25}, "Reorganize"},
            {"helpButton", {450, 100, 75, 25}, "Help"},
            {"progressBar", {100, 170, 350, 16}, ""},
        };
        for (const Placed& expected : controls) {
            auto* widget = control<QWidget>(*page, QString::fromLatin1(expected.name));
            QCOMPARE(widget->geometry(), expected.geometry);
            QCOMPARE(widget->parentWidget(), page.get());
            // The cast decides which caption is compared, a group's title or a button's text. The
            // progress bar is neither, so its empty caption is not looked at.
            if (auto* box = qobject_cast<QGroupBox*>(widget))
                QCOMPARE(box->title(), QString::fromLatin1(expected.caption));
            if (auto* push = qobject_cast<QPushButton*>(widget))
                QCOMPARE(push->text(), QString::fromLatin1(expected.caption));
        }
        // The bar belongs to a run in progress and has to be out of sight before one starts.
        QVERIFY(control<QProgressBar>(*page, QStringLiteral("progressBar"))->isHidden());

        // The buttons of the group sit inside it, Purge above Restore.
        auto* restore = button(*page, "restoreButton");
        auto* purge = button(*page, "purgeButton");
        QCOMPARE(restore->parentWidget()->objectName(), QStringLiteral("previousVersionBox"));
        QCOMPARE(restore->text(), QStringLiteral("Restore"));
        QCOMPARE(purge->text(), QStringLiteral("Purge"));
        QCOMPARE(restore->size(), QSize(75, 25));
        // A positive difference means Restore is the lower one; with buttons 25 high, 40 leaves 15
        // pixels between them.
        QCOMPARE(restore->y() - purge->y(), 40);

        // A heading row and a row for each of the eight record types a
        // database may have.
        const int widths[] = {70, 55, 25, 55, 25};
        // Column 0 starts at x 100 and column c at 150 + 60 * c, so columns 1 to 4 start at 210,
        // 270, 330 and 390. Rows are 20 apart from y 200, which puts the last one, row 8, at 360.
        for (int r = 0; r < MaintenancePage::FigureRows; ++r)
            for (int c = 0; c < MaintenancePage::FigureColumns; ++c) {
                QLabel* label = cell(*page, r, c);
                QVERIFY(placedAsDesigned(*label, QRect(c == 0 ? 100 : 150 + 60 * c, 200 + 20 * r, widths[c], 15)));
                // The two number columns are right-aligned so that each ends 5 pixels before its
                // percentage: column 1 ends at 210 + 55 = 265 and column 2 starts at 270.
                QCOMPARE(bool(label->alignment() & Qt::AlignRight), c == 1 || c == 3);
            }
        QCOMPARE(MaintenancePage::FigureRows, 9);
        QCOMPARE(rowTexts(*page, 0),
                 QStringList({QStringLiteral("Record-type"), QStringLiteral("Records"), QString(), QStringLiteral("Data"),
                              QString()}));
    }

    // The first, the middle and the last size-type, each row named after its folder extension.
    void radioButtonsMarkTheOwnSizeType_data()
    {
        QTest::addColumn<int>("sizeType");
        QTest::newRow(".stx") << 0;
        QTest::newRow(".sth") << 2;
        QTest::newRow(".stm") << 4;
    }

    void radioButtonsMarkTheOwnSizeType()
    {
        QFETCH(int, sizeType);
        Fixture fixture(sizeType);
        fixture.person(1, "Ann");
        fixture.open();
        auto page = fixture.page();
        const char* const capacities[] = {"1", "3", "4", "6", "9"};
        for (int i = 0; i < 5; ++i) {
            QRadioButton* radio = sizeTypeButton(*page, i);
            const QString caption = QString::fromLatin1(capacities[i]) + QStringLiteral(" Mb");
            // Exactly one caption carries the mark, so a database of size-type 2 shows "4 Mb <<"
            // and the others show their plain capacity.
            QCOMPARE(radio->text(), i == sizeType ? caption + QStringLiteral(" <<") : caption);
            QCOMPARE(radio->isChecked(), i == sizeType);
            QVERIFY(radio->isEnabled());
        }
        QCOMPARE(page->sizeIndex(), sizeType);
        // Resizing means that the chosen size-type differs from the database's own, so a page just
        // opened is not resizing.
        QVERIFY(!page->resizing());

        // The mark stays on the database's own size-type.
        sizeTypeButton(*page, (sizeType + 1) % 5)->click();
        // The click before went to a neighbour, with % 5 wrapping from size-type 4 round to 0. It
        // moves the choice but must leave the mark where it was.
        QVERIFY(sizeTypeButton(*page, sizeType)->text().endsWith(QStringLiteral(" <<")));
    }

    void aSizeTypeThatARecordTypeOverflowsIsNeverOfferedAgain()
    {
        // The database has size-type 1, so the size-type that becomes too small, 0, is not its
        // own.
        Fixture fixture(1);
        fixture.open();
        // 2500 records of 448 bytes: 70000 blocks of 16 bytes, 25000 of 48.
        vaultix::RecordCounts& totals = fixture.session.recordCounts();
        // Replaces the totals from the scan, which spares writing 2500 records to disk. A record
        // of 448 bytes takes 28 blocks of 16 or 10 of 48; 70000 blocks are more than a 16-bit
        // block number can address, 25000 are not. It has to happen before the page is made,
        // because the page reads the totals as it opens.
        totals.resetCounts(1);
        for (int i = 0; i < 2500; ++i)
            totals.countRecord(1, 448);
        auto page = fixture.page();
        QVERIFY(!sizeTypeButton(*page, 0)->isEnabled());
        for (int i = 1; i < 5; ++i)
            QVERIFY(sizeTypeButton(*page, i)->isEnabled());

        // Totals that would fit again do not bring the size-type back.
        totals.resetCounts(1);
        // Choosing a size-type makes the page work its figures out again. The "0 kb" below proves
        // that it saw the emptied totals and still kept size-type 0 disabled.
        sizeTypeButton(*page, 2)->click();
        QVERIFY(!sizeTypeButton(*page, 0)->isEnabled());
        QCOMPARE(cell(*page, 2, 3)->text(), QStringLiteral("0 kb"));
    }

    // The percentages are shares of 32768 RINs and 65536 blocks, rounded to the nearest, and a kb
    // is 1000 bytes. 16384 records of one 16-byte block are 262144 bytes, so 262 kb and 25%; 1000
    // blocks are 1.5%, shown as 2%. A record of 60 bytes needs two blocks of 48, so 1000 of them
    // take 96000 bytes and 2000 blocks, 3%.
    void figuresOfARecordType_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("sizeIndex");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no records") << 0 << 16 << 0 << QStringList{"0", "0%", "0 kb", "0%"};
        QTest::newRow("half the RINs") << 16384 << 16 << 0 << QStringList{"16384", "50%", "262 kb", "25%"};
        QTest::newRow("1000 blocks of 16") << 1000 << 16 << 0 << QStringList{"1000", "3%", "16 kb", "2%"};
        QTest::newRow("1000 blocks of 144") << 1000 << 16 << 4 << QStringList{"1000", "3%", "144 kb", "2%"};
        QTest::newRow("two blocks each of 48") << 1000 << 60 << 1 << QStringList{"1000", "3%", "96 kb", "3%"};
    }

    void figuresOfARecordType()
    {
        QFETCH(int, records);
        QFETCH(int, length);
        QFETCH(int, sizeIndex);
        QFETCH(QStringList, texts);
        Fixture fixture;
        fixture.open();
        // The counts are set by hand before the page is made, so the figures depend on the row's
        // numbers and not on any records on disk.
        vaultix::RecordCounts& totals = fixture.session.recordCounts();
        totals.resetCounts(1);
        for (int i = 0; i < records; ++i)
            totals.countRecord(1, length);
        auto page = fixture.page();
        // The page opens on size-type 0, the fixture's own, so row 0 checks the figures as first
        // shown and the other rows check them after a change of choice.
        if (sizeIndex != 0)
            sizeTypeButton(*page, sizeIndex)->click();
        QCOMPARE(rowTexts(*page, 2), QStringList{QStringLiteral("Family")} + texts);
    }

    void everyRecordTypeHasItsRowEvenAnEighth()
    {
        Fixture fixture(0, 8);
        fixture.open();
        auto page = fixture.page();
        for (int r = 1; r <= 8; ++r)
            QCOMPARE(cell(*page, r, 0)->text(), QString::fromLatin1(kTypeNames[r - 1]));

        Fixture two;
        two.open();
        auto smaller = two.page();
        // With two record types row 3 has nothing to show, and all five of its cells have to be
        // empty rather than hold a zero.
        QCOMPARE(rowTexts(*smaller, 3), QStringList(5, QString()));
    }

    void choosingAnotherSizeTypeSwitchesToResizingAndBack()
    {
        Fixture fixture;
        fixture.person(1, "Ann");
        fixture.open();
        auto page = fixture.page();
        // With no previous version there is nothing to restore or purge, and Reorganize is free to
        // run.
        QVERIFY(groupShown(*page));
        QCOMPARE(previousStatus(*page), QStringLiteral("none"));
        QVERIFY(button(*page, "proceedButton")->isEnabled());
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
        QVERIFY(!button(*page, "purgeButton")->isEnabled());

        // The arrow keys choose as a click does.
        QApplication::setActiveWindow(page.get());
        // Keyboard focus needs an active window, hence the call before this one. Down then moves
        // the choice from size-type 0 to 1 within the group of radio buttons.
        sizeTypeButton(*page, 0)->setFocus();
        QTest::keyClick(sizeTypeButton(*page, 0), Qt::Key_Down);
        QVERIFY(sizeTypeButton(*page, 1)->isChecked());
        QCOMPARE(page->sizeIndex(), 1);

        sizeTypeButton(*page, 3)->click();
        QCOMPARE(page->sizeIndex(), 3);
        QVERIFY(page->resizing());
        QVERIFY(!groupShown(*page));
        QCOMPARE(button(*page, "proceedButton")->text(), QStringLiteral("New Size"));
        QVERIFY(button(*page, "proceedButton")->isEnabled());

        // A previous version turns up meanwhile: going back finds it.
        const auto kept = fixture.folder() / "vtx$bk";
        // Builds a previous version by hand: a .dat, .ind and .spc file for each of the two record
        // types. Each holds a single letter, so the page's " complete" rests on which files are
        // there and not on what is in them.
        std::filesystem::create_directory(kept);
        for (const char* name : {"Person.dat", "Person.ind", "Person.spc", "Family.dat", "Family.ind", "Family.spc"})
            writeFile(kept / name, std::string("x"));
        sizeTypeButton(*page, 0)->click();
        QVERIFY(!page->resizing());
        QVERIFY(groupShown(*page));
        QCOMPARE(button(*page, "proceedButton")->text(), QStringLiteral("Reorganize"));
        QCOMPARE(previousStatus(*page), QStringLiteral(" complete"));
        // Reorganize is withheld while a previous version is kept; it has to be restored or purged
        // first.
        QVERIFY(!button(*page, "proceedButton")->isEnabled());
        QVERIFY(button(*page, "restoreButton")->isEnabled());
        QVERIFY(button(*page, "purgeButton")->isEnabled());

        // Partial: only Purge is offered.
        std::filesystem::remove(kept / "Family.spc");
        // Going to another size-type and back makes the page look at the folder again, which it
        // would not otherwise do after a file is removed behind it.
        sizeTypeButton(*page, 1)->click();
        sizeTypeButton(*page, 0)->click();
        QCOMPARE(previousStatus(*page), QStringLiteral(" partial"));
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
        QVERIFY(button(*page, "purgeButton")->isEnabled());
        QVERIFY(!button(*page, "proceedButton")->isEnabled());
    }

    void aDatabaseWithErrorsMayBeResizedButNotReorganised()
    {
        Fixture fixture;
        fixture.person(1, "Ann");
        // The record is entered under RIN 2 but says of itself that it is 7, a contradiction the
        // scan reports as an error.
        fixture.db.add("Person", 2, {{"Name", "Bob"}}).ownRin = 7;
        fixture.open();
        QVERIFY(fixture.session.hasErrors());
        auto page = fixture.page();
        QCOMPARE(previousStatus(*page), QStringLiteral("none"));
        QVERIFY(!button(*page, "proceedButton")->isEnabled());
        // The button serves both modes and its state is worked out anew at each switch, so the
        // check goes there and back again.
        sizeTypeButton(*page, 1)->click();
        QVERIFY(button(*page, "proceedButton")->isEnabled());
        sizeTypeButton(*page, 0)->click();
        QVERIFY(!button(*page, "proceedButton")->isEnabled());
    }

    void helpButtonShowsTheMaintenanceTopic()
    {
        Fixture fixture;
        fixture.open();
        auto page = fixture.page();
        vaultix::gui::HelpWindow viewer;
        // The hook is given the viewer by pointer, so the viewer is declared first and is
        // destroyed last.
        vaultix::gui::HelpHook hook(&viewer);
        button(*page, "helpButton")->click();
        QVERIFY(viewer.isVisible());
        QVERIFY(viewer.currentPage().toString().endsWith(QStringLiteral("html/vxma01.htm")));
        // The question is put to a button, not to the page, and still gives the page's help
        // context of 30.
        QCOMPARE(vaultix::gui::HelpHook::contextOf(button(*page, "proceedButton")), 30);
    }

    void reorganisingInPlaceCompactsAndKeepsThePreviousVersion()
    {
        Fixture fixture;
        fixture.person(1, "Ann");
        fixture.db.gap("Person", 5);
        fixture.person(2, "Bob");
        // Makes the index longer than its two records need, for two reasons: the bar gets several
        // steps to go through, and there is something to cut off when the file is rewritten.
        fixture.db.indexLength("Person", 300);
        fixture.open();
        // Taken before the run, as the bytes that vtx$bk has to hold afterwards.
        const auto before = Fixture::files(fixture.folder());
        auto page = fixture.page();
        QSignalSpy finished(page.get(), &MaintenancePage::reorganised);

        // While Person is processed the bar steps through its 300 entries
        // and the grid names it.
        auto* bar = control<QProgressBar>(*page, QStringLiteral("progressBar"));
        QList<int> steps;
        QStringList personRows;
        // Row 1 reads "processing" only during Person's turn, so steps made for Family are left
        // out. A QVERIFY that fails in here ends this call of the lambda and not the test.
        connect(bar, &QProgressBar::valueChanged, page.get(), [&](int value) {
            if (cell(*page, 1, 1)->text() == QStringLiteral("processing")) {
                steps << value;
                personRows << cell(*page, 1, 0)->text();
                QVERIFY(bar->isVisible());
                // A maximum of 3 for 300 entries fits one step for each hundred.
                QCOMPARE(bar->maximum(), 3);
            }
        });
        // The whole run takes place inside this click, so the checks can follow directly without
        // waiting for a signal.
        button(*page, "proceedButton")->click();

        QCOMPARE(steps, QList<int>({0, 1, 2, 3}));
        QCOMPARE(personRows, QStringList(steps.size(), QStringLiteral("Person")));
        QVERIFY(bar->isHidden());
        QVERIFY(fixture.boxes.shownMessages.empty());
        QCOMPARE(rowTexts(*page, 1), QStringList({"Person", "OK", "", "", ""}));
        QCOMPARE(rowTexts(*page, 2), QStringList({"Family", "OK", "", "", ""}));
        // The results are not figures, so the headings over the figure columns are blank while
        // they are shown.
        QCOMPARE(rowTexts(*page, 0), QStringList({"Record-type", "", "", "", ""}));
        QCOMPARE(finished.count(), 1);
        // The argument of the signal tells whether the run succeeded for the whole database.
        QCOMPARE(finished.front().front().toBool(), true);
        QVERIFY(fixture.session.reorganised());

        // Packed from block 0 with the gap gone, the index cut to 128
        // entries; the old files kept beside.
        const vaultix::Bytes index = vaultix::readWholeFile(fixture.folder() / "Person.ind");
        // 128 entries of 2 bytes each make 256 bytes, although just two RINs are in use.
        QCOMPARE(index.size(), std::size_t{256});
        const vaultix::Bytes data = vaultix::readWholeFile(fixture.folder() / "Person.dat");
        QCOMPARE(indexEntry(index, 1), 0u);
        // The first record starts at block 0, so the second starts at the block whose number is
        // the first one's length. That length is the second 16-bit number of the data file, which
        // indexEntry() reads as if it were RIN 2.
        QCOMPARE(indexEntry(index, 2), indexEntry(data, 2));  // the first record's block count
        // 0xFFFF marks a RIN without a record.
        QCOMPARE(indexEntry(index, 3), 0xFFFFu);
        // at() throws if a name was not in the folder before, so a missing original cannot pass as
        // equal to a missing copy.
        for (const char* name : {"Person.dat", "Person.ind", "Person.spc", "Family.dat", "Family.ind", "Family.spc"})
            QVERIFY(Fixture::files(fixture.folder() / "vtx$bk")[name] == before.at(name));
        QVERIFY(previousStatus(*page).endsWith(QStringLiteral(" complete")));
        QVERIFY(!button(*page, "proceedButton")->isEnabled());
        QVERIFY(button(*page, "restoreButton")->isEnabled());

        // The reorganised database scans clean with the same records.
        RecordingUi ui;
        // A second session with its own ui reads everything from disk, independent of what the
        // first one still holds in memory.
        Session again(fixture.disk, ui);
        QCOMPARE(again.openFolder(fixture.folder()), vaultix::OpenResult::Open);
        QVERIFY(!again.hasErrors());
        QCOMPARE(again.recordCounts().recordCount(0), 2);

        // The figures come back with the next choice of size-type.
        sizeTypeButton(*page, 0)->click();
        // Clicking the size-type that is already chosen is enough to replace the results with
        // figures.
        QCOMPARE(rowTexts(*page, 1).mid(0, 2), QStringList({"Person", "2"}));
    }

    void restoreGivesTheOriginalFilesBackAndPurgeKeepsTheNewOnes_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restore") << true;
        QTest::newRow("purge") << false;
    }

    void restoreGivesTheOriginalFilesBackAndPurgeKeepsTheNewOnes()
    {
        QFETCH(bool, restore);
        Fixture fixture;
        fixture.openWithAGap();
        const auto before = Fixture::files(fixture.folder());
        auto page = fixture.page();
        button(*page, "proceedButton")->click();
        const auto reorganised = Fixture::files(fixture.folder());
        // If the run had changed nothing, the comparison after Restore or Purge would hold
        // whichever button did the work.
        QVERIFY(reorganised != before);

        button(*page, restore ? "restoreButton" : "purgeButton")->click();
        QVERIFY(!std::filesystem::exists(fixture.folder() / "vtx$bk"));
        // The two buttons differ in which set of files stays; both remove vtx$bk, and with it gone
        // Reorganize is offered again.
        QVERIFY(Fixture::files(fixture.folder()) == (restore ? before : reorganised));
        QCOMPARE(previousStatus(*page), QStringLiteral("none"));
        QVERIFY(!button(*page, "restoreButton")->isEnabled());
        QVERIFY(!button(*page, "purgeButton")->isEnabled());
        QVERIFY(button(*page, "proceedButton")->isEnabled());
        QVERIFY(fixture.boxes.shownMessages.empty());
    }

    void aRestoreThatFailsIsShownAndCanBeFinishedLater()
    {
        Fixture fixture;
        fixture.openWithAGap();
        const auto before = Fixture::files(fixture.folder());
        auto page = fixture.page();
        button(*page, "proceedButton")->click();

        // A folder where the index goes back makes its rename fail.
        std::filesystem::remove(fixture.folder() / "Person.ind");
        // The folder has something in it on purpose: a rename cannot replace a folder that is not
        // empty, whereas an empty one might give way on some platforms.
        std::filesystem::create_directories(fixture.folder() / "Person.ind" / "in the way");
        button(*page, "restoreButton")->click();
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(fixture.boxes.shownMessages[0].kind, vaultix::MessageKind::Error);
        QVERIFY(fixture.boxes.shownMessages[0].text.contains(QStringLiteral("not wholly restored")));
        QVERIFY2(button(*page, "restoreButton")->isEnabled(), "an unfinished restore is offered again");

        std::filesystem::remove_all(fixture.folder() / "Person.ind");
        button(*page, "restoreButton")->click();
        // Still one message, so the second attempt added none. The files compared next include
        // those the first attempt had already put back.
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QVERIFY(Fixture::files(fixture.folder()) == before);
        QCOMPARE(previousStatus(*page), QStringLiteral("none"));
    }

    void aFailingRecordTypeIsReportedAndTheRunGoesOn()
    {
        // Three record types, so that one comes after the failing Family and can show that the run
        // did not stop there.
        Fixture fixture(0, 3);
        fixture.person(1, "Ann");
        fixture.open();
        auto page = fixture.page();
        QSignalSpy finished(page.get(), &MaintenancePage::reorganised);
        // Removed after the database was opened, so that the scan still finds the file and the
        // failure comes in the run itself.
        std::filesystem::remove(fixture.folder() / "Family.dat");
        button(*page, "proceedButton")->click();

        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{1});
        QCOMPARE(fixture.boxes.shownMessages[0].kind, MessageKind::Error);
        QVERIFY(fixture.boxes.shownMessages[0].text.startsWith(QStringLiteral("Error in ProcessRecordType: ")));
        QCOMPARE(cell(*page, 1, 1)->text(), QStringLiteral("OK"));
        QCOMPARE(cell(*page, 2, 1)->text(), QStringLiteral("error"));
        QCOMPARE(cell(*page, 3, 1)->text(), QStringLiteral("OK"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.front().front().toBool(), false);
        QVERIFY(!fixture.session.reorganised());
        QCOMPARE(fixture.session.statusLine(), std::string("Reorganisation failed"));
        // A complete version has three files for each record type, nine here, and Family.dat was
        // no longer there to be kept.
        QVERIFY2(previousStatus(*page).endsWith(QStringLiteral(" partial")), qPrintable(previousStatus(*page)));
    }

    void resizingAsksAgainWhileTheFolderExists()
    {
        Fixture fixture;
        fixture.person(1, "Ann");
        fixture.db.gap("Person", 2);
        fixture.person(2, "Bob");
        fixture.open();
        const auto before = Fixture::files(fixture.folder());
        // Takes the very name the page will suggest for size-type 2, so that the first OK runs
        // into an existing folder.
        std::filesystem::create_directory(fixture.dir / "Test.sth");
        auto page = fixture.page();
        QSignalSpy finished(page.get(), &MaintenancePage::reorganised);
        sizeTypeButton(*page, 2)->click();

        const QString parent = canonicalFolder(fixture.dir.path());
        AnsweredNameDialog dialog({
            [&](SetNameDialog& shown) {
                // Set up as the database suggests: its folder, its name, the
                // new extension.
                [&] {
                    // A failing QCOMPARE expands to a plain return, which a lambda that returns an
                    // int would not compile. The checks therefore sit in an inner lambda that
                    // returns nothing.
                    QCOMPARE(shown.directory(), parent);
                    QCOMPARE(control<QLabel>(shown, QStringLiteral("extension"))->text(), QStringLiteral(".sth"));
                }();
                // OK without changing the name leads to Test.sth, which exists; the page says so
                // and opens the dialog again.
                return SetNameDialog::ResultOk;
            },
            [](SetNameDialog& shown) { return okAs(shown, QStringLiteral("Big")); },
        });
        button(*page, "proceedButton")->click();

        QCOMPARE(dialog.calls, std::size_t{2});
        // The second dialog starts from the database's name once more.
        QCOMPARE(dialog.names, QStringList({"Test", "Test"}));
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{2});
        QCOMPARE(fixture.boxes.shownMessages[0].kind, MessageKind::Information);
        QCOMPARE(fixture.boxes.shownMessages[0].buttons, Buttons::Ok);
        QCOMPARE(fixture.boxes.shownMessages[0].text,
                 QStringLiteral("Database %1 exists - please change").arg(qPath(std::filesystem::path(parent.toStdString()) / "Test.sth")));
        // At the end the user learns where the new database went.
        QCOMPARE(fixture.boxes.shownMessages[1].kind, MessageKind::Information);
        QCOMPARE(fixture.boxes.shownMessages[1].buttons, Buttons::Ok);
        QCOMPARE(fixture.boxes.shownMessages[1].text,
                 QStringLiteral("The resized database is %1").arg(qPath(std::filesystem::path(parent.toStdString()) / "Big.sth")));

        // The open database is as it was; the new one holds the same records
        // at 64 bytes a block.
        QVERIFY(Fixture::files(fixture.folder()) == before);
        // The folder that was in the way has to be left as it was found, with nothing written into
        // it.
        QVERIFY(std::filesystem::is_empty(fixture.dir / "Test.sth"));
        const auto big = fixture.dir / "Big.sth";
        // control.ged does not depend on the block size and goes over byte for byte.
        QVERIFY(Fixture::files(big)["control.ged"] == before.at("control.ged"));
        QVERIFY(std::filesystem::exists(big / "lists.dat"));
        // 8064 bytes are 126 blocks of 64; the size would not come out as a multiple of the old
        // 16-byte layout by chance alone.
        QCOMPARE(vaultix::readWholeFile(big / "Person.dat").size(), std::size_t{8064});
        RecordingUi ui;
        Session resized(fixture.disk, ui);
        QCOMPARE(resized.openFolder(big), vaultix::OpenResult::Open);
        QVERIFY(!resized.hasErrors());
        QCOMPARE(resized.database().sizeType, 2);
        QCOMPARE(resized.recordCounts().recordCount(0), 2);

        QCOMPARE(rowTexts(*page, 1).mid(0, 2), QStringList({"Person", "OK"}));
        QCOMPARE(finished.count(), 1);
        QVERIFY(fixture.session.reorganised());
        // After the run the page stays on the chosen size-type, so it is still in resizing mode
        // and the group for the previous version stays hidden.
        QVERIFY(!groupShown(*page));
    }

    void cancellingTheDialogChangesNothing_data()
    {
        QTest::addColumn<bool>("afterExisting");
        QTest::newRow("at once") << false;
        QTest::newRow("after a name that exists") << true;
    }

    void cancellingTheDialogChangesNothing()
    {
        QFETCH(bool, afterExisting);
        Fixture fixture;
        fixture.person(1, "Ann");
        fixture.open();
        // Made for both rows, but it matters just when the first answer is OK: Test.stg is the
        // suggested name for size-type 1.
        std::filesystem::create_directory(fixture.dir / "Test.stg");
        const auto before = Fixture::files(fixture.folder());
        auto page = fixture.page();
        QSignalSpy finished(page.get(), &MaintenancePage::reorganised);
        sizeTypeButton(*page, 1)->click();
        // Read after the choice of size-type, because the choice itself changes the figures.
        const QStringList figures = rowTexts(*page, 1);

        std::vector<AnsweredNameDialog::Answer> answers;
        if (afterExisting)
            answers.push_back([](SetNameDialog&) { return SetNameDialog::ResultOk; });
        // Types a new name and then cancels, to show that a name left in a cancelled dialog is not
        // used.
        answers.push_back([](SetNameDialog& shown) {
            shown.setDatabaseName(QStringLiteral("Elsewhere"));
            return SetNameDialog::ResultCancel;
        });
        AnsweredNameDialog dialog(answers);
        button(*page, "proceedButton")->click();

        QCOMPARE(dialog.calls, answers.size());
        // The one message is the notice that the name exists; cancelling adds none of its own.
        QCOMPARE(fixture.boxes.shownMessages.size(), std::size_t{afterExisting ? 1u : 0u});
        QVERIFY(Fixture::files(fixture.folder()) == before);
        QVERIFY(!std::filesystem::exists(fixture.dir / "Elsewhere.stg"));
        QVERIFY(std::filesystem::is_empty(fixture.dir / "Test.stg"));
        // The row still holds figures, so it was not overwritten with the progress or result of a
        // run that never began.
        QCOMPARE(rowTexts(*page, 1), figures);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!fixture.session.reorganised());
    }
};

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the moc output has to
// be included here, after the class.
QTEST_MAIN(MaintenancePageTest)
#include "maintenance_page_test.moc"
