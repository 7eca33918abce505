// Every caption of every page shows whole, measured with the font each
// control ends up with against the width it has; and the windows get the
// faces they ask for by name, whatever else the machine has installed.

#include "caption_fit.h"
#include "database_window.h"
#include "gui/dialogs/set_name_dialog.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QListView>

using namespace vaultix::support;

namespace {

// The faces the windows ask for, and those with the same metrics that the
// set-up installs in their place.
const QStringList kWindowFaces = {QStringLiteral("Calibri"), QStringLiteral("Carlito")};
const QStringList kFixedPitchFaces = {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                                      QStringLiteral("Cousine")};

QString faceOf(const QWidget& widget)
{
    return QFontInfo(widget.font()).family();
}

QPushButton* button(const vaultix::gui::MainWindow& window, const char* name)
{
    return control<QPushButton>(window, name);
}

}  // namespace

// Names each control whose caption is cut.
#define VERIFY_CAPTIONS_WHOLE(widget)                                               \
    do {                                                                            \
        const QStringList clipped = clippedCaptions(widget);                        \
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; ")))); \
    } while (false)

class CaptionsTest : public QObject {
    Q_OBJECT

private slots:
    void everyPageShowsEveryCaptionWhole_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("simple") << false;
        QTest::newRow("Advanced") << true;
    }

    void everyPageShowsEveryCaptionWhole()
    {
        QFETCH(bool, advanced);
        DatabaseWindow w;
        w.person(1);
        auto window = w.open(advanced);
        QVERIFY(kWindowFaces.contains(faceOf(*window)));
        VERIFY_CAPTIONS_WHOLE(*control<QWidget>(*window, "summaryPage"));
        VERIFY_CAPTIONS_WHOLE(*recordTypePage(*window));

        button(*window, "maintenanceButton")->click();
        QWidget* maintenance = window->maintenancePage();
        QVERIFY(maintenance);
        VERIFY_CAPTIONS_WHOLE(*maintenance);
        // The share columns hold a full record type's "100%".
        for (int row = 1; row < 8; ++row)
            for (int column : {2, 4}) {
                const QByteArray name = "figureCell" + QByteArray::number(row) + QByteArray::number(column);
                const QLabel* cell = control<QLabel>(*maintenance, name.constData());
                QVERIFY2(cell->fontMetrics().horizontalAdvance(QStringLiteral("100%")) <= cell->contentsRect().width(),
                         name.constData());
            }

        button(*window, "backupButton")->click();
        QWidget* backup = window->backupPage();
        QVERIFY(backup);
        VERIFY_CAPTIONS_WHOLE(*backup);
    }

    // Nothing in a group box touches its frame: the first radio button of a
    // group once stood on the frame's line, in styles that draw the frame
    // under the caption.
    void everyControlOfAGroupBoxStandsClearOfItsFrame()
    {
        DatabaseWindow w;
        w.person(1);
        auto window = w.open(true);
        int boxes = 0;
        // Each page while it is shown: the next takes it away.
        const auto check = [&boxes](const QWidget& page) {
            for (const QGroupBox* box : page.findChildren<QGroupBox*>()) {
                ++boxes;
                const QRect inside = box->contentsRect();
                for (const QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    QVERIFY2(child->y() >= inside.top(), qPrintable(box->title() + QStringLiteral(": ") + child->objectName()));
            }
        };
        check(*control<QWidget>(*window, "summaryPage"));
        check(*recordTypePage(*window));
        button(*window, "maintenanceButton")->click();
        check(*window->maintenancePage());
        button(*window, "backupButton")->click();
        check(*window->backupPage());
        QCOMPARE(boxes, 6);
    }

    void theFixedPitchControlsGetACourierNewFace()
    {
        DatabaseWindow w;
        w.person(1);
        auto window = w.open();
        button(*window, "backupButton")->click();
        QWidget* backup = window->backupPage();
        QVERIFY(backup);
        for (const char* name : {"archiveHeading", "restoreBox"}) {
            const QWidget* widget = control<QWidget>(*backup, name);
            QVERIFY2(kFixedPitchFaces.contains(faceOf(*widget)), qPrintable(name + (": " + faceOf(*widget))));
            QVERIFY2(QFontInfo(widget->font()).fixedPitch(), name);
            QCOMPARE(widget->font().pixelSize(), 13);
        }
    }

    void theSetNameDialogShowsWholeCaptionsAndFolderNames()
    {
        TempFolder parent;
        // Names far wider than the root's item, the first in the list.
        for (const char* name : {"A folder with a rather long name", "Family History 1850-1920 (Smith)", "x"})
            std::filesystem::create_directory(parent / name);
        vaultix::gui::SetNameDialog dialog;
        dialog.setDirectory(qPath(parent.path()));
        dialog.show();
        QVERIFY(kWindowFaces.contains(faceOf(dialog)));
        VERIFY_CAPTIONS_WHOLE(dialog);

        const auto* list = control<QListView>(dialog, "directoryList");
        const QAbstractItemModel* model = list->model();
        QVERIFY(model->rowCount() >= 4);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QString text = index.data().toString();
            const int indent = index.data(Qt::UserRole + 1).toInt();
            // Icon, gap and text from the item's indent.
            const int needed = indent + 16 + 4 + list->fontMetrics().horizontalAdvance(text);
            QVERIFY2(list->visualRect(index).width() >= needed, qPrintable(text));
        }
    }
};

QTEST_MAIN(CaptionsTest)
#include "captions_test.moc"
