#include "gui/pages/maintenance_page.h"

#include "gui/common/control_placing.h"
#include "gui/common/dialog_responders.h"
#include "gui/common/path_conversion.h"
#include "gui/common/progress_bars.h"
#include "gui/common/window_fonts.h"
#include "gui/common/window_jobs.h"
#include "gui/dialogs/set_name_dialog.h"
#include "gui/help/help_hook.h"

#include "core/maintenance/database_name.h"
#include "core/maintenance/maintenance_figures.h"
#include "core/maintenance/previous_version.h"
#include "core/platform/user_interface.h"
#include "core/session/session.h"
#include "core/text/display_text.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>

#include <algorithm>

namespace vaultix::gui {

namespace {


QString extensionOf(int sizeType)
{
    // sizeType indexes the table unchecked. The length is passed on because a string_view need not
    // end in a null character.
    const std::string_view extension = SizeTypes[static_cast<std::size_t>(sizeType)].extension;
    return QString::fromLatin1(extension.data(), static_cast<qsizetype>(extension.size()));
}

// A control in a group box keeps its designed place; where its caption
// needs more width than it was given, it takes what the box has to offer.
template <class Widget>
void fitWidth(Widget* widget, const QGroupBox* box)
{
    // widget->x() already counts from the box's left edge; the client origin is taken off once
    // more to leave an equal margin on the right.
    const int room = box->width() - kBoxClientOrigin.x() - widget->x();
    // Never narrows the widget. With a width of 70 and a room of 100, a caption needing 90 gives
    // 90 and one needing 130 gives 100; with a room of 60 the width stays 70.
    widget->resize(std::max(widget->width(), std::min(widget->sizeHint().width(), room)), widget->height());
}

constexpr int kFigureWidths[MaintenancePage::FigureColumns] = {70, 55, 25, 55, 25};

}  // namespace

MaintenancePage::MaintenancePage(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), ownSizeIndex_(session.database().sizeType), sizeIndex_(ownSizeIndex_)
{
    setObjectName(QStringLiteral("maintenancePage"));
    setWindowTitle(QStringLiteral("Maintenance"));
    setFont(windowFont());
    buildControls();
    setTabOrder();

    // Every click counts, also one on the size-type already chosen: it
    // brings the figures back after a run.
    for (QRadioButton* radio : sizeTypeButtons)
        connectGuarded(radio, &QRadioButton::clicked, this, &MaintenancePage::sizeTypeClicked);
    connectGuarded(helpButton, &QPushButton::clicked, this, &MaintenancePage::helpClicked);
    connectGuarded(proceedButton, &QPushButton::clicked, this, &MaintenancePage::proceedClicked);
    connectGuarded(restoreButton, &QPushButton::clicked, this, &MaintenancePage::restoreClicked);
    connectGuarded(purgeButton, &QPushButton::clicked, this, &MaintenancePage::purgeClicked);

    building_ = false;
    showPreviousStatus();
    showFigures();
    setProperty("helpContext", helpContextNumber(HelpContext::MaintenancePage));
}

MaintenancePage::~MaintenancePage() = default;

void MaintenancePage::buildControls()
{
    sizeTypeBox = placed(new QGroupBox(QStringLiteral("Database Size"), this), "sizeTypeBox", 100, 10, 120, 140);
    for (int i = 0; i < SizeTypeCount; ++i) {
        const int capacity = SizeTypes[static_cast<std::size_t>(i)].capacityMb;
        // The mark stays on the database's own size-type whichever is chosen.
        const QString caption = i == ownSizeIndex_ ? QStringLiteral("%1 Mb <<").arg(capacity)
                                                   : QStringLiteral("%1 Mb").arg(capacity);
        const QByteArray name = "sizeTypeButton" + QByteArray::number(i);
        const QPoint inBox = boxClientOrigin(*sizeTypeBox);
        auto* radio =
            placed(new QRadioButton(caption, sizeTypeBox), name.constData(), inBox.x() + 8, inBox.y() + 24 * i, 70, 17);
        fitWidth(radio, sizeTypeBox);
        radio->setChecked(i == ownSizeIndex_);
        sizeTypeButtons[static_cast<std::size_t>(i)] = radio;
    }

    previousVersionBox = placed(new QGroupBox(QStringLiteral("Previous Version"), this), "previousVersionBox", 228, 10, 200, 129);
    const QPoint inBox = boxClientOrigin(*previousVersionBox);
    previousStatus = placedLabel(previousVersionBox, "previousStatus", "previous status", inBox.x() + 10, inBox.y() + 4, 90, 25);
    restoreButton = placedButton(previousVersionBox, "restoreButton", "Restore", inBox.x() + 32, inBox.y() + 72, 75, 25);
    restoreButton->setEnabled(false);
    purgeButton = placedButton(previousVersionBox, "purgeButton", "Purge", inBox.x() + 32, inBox.y() + 32, 75, 25);
    purgeButton->setEnabled(false);

    for (int r = 0; r < FigureRows; ++r) {
        for (int c = 0; c < FigureColumns; ++c) {
            const QByteArray name = "figureCell" + QByteArray::number(r) + QByteArray::number(c);
            QLabel* label = placedLabel(this, name.constData(), r == 0 && c == 0 ? "Record-type" : "",
                                        c == 0 ? 100 : 150 + 60 * c, 200 + 20 * r, kFigureWidths[c], 15);
            if (c == 1 || c == 3)
                label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A share reaches "100%"; the cell grows to the right, where
            // the next column keeps its distance.
            if (c == 2 || c == 4)
                label->resize(std::max(label->width(), label->fontMetrics().horizontalAdvance(QStringLiteral("100%"))), 15);
            figureCells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = label;
        }
    }

    progressBar = placed(new QProgressBar(this), "progressBar", 100, 170, 350, 16);
    progressBar->setTextVisible(false);
    progressBar->hide();

    proceedButton = placedButton(this, "proceedButton", "Reorganize", 450, 60, 75, 25);
    helpButton = placedButton(this, "helpButton", "Help", 450, 100, 75, 25);
}

void MaintenancePage::setTabOrder()
{
    QWidget* previous = sizeTypeButtons.front();
    // The list names the size-type buttons one by one, so a change to SizeTypeCount has to be
    // followed here.
    for (QWidget* next : {static_cast<QWidget*>(sizeTypeButtons[1]), static_cast<QWidget*>(sizeTypeButtons[2]),
                          static_cast<QWidget*>(sizeTypeButtons[3]), static_cast<QWidget*>(sizeTypeButtons[4]),
                          static_cast<QWidget*>(restoreButton), static_cast<QWidget*>(purgeButton),
                          static_cast<QWidget*>(proceedButton), static_cast<QWidget*>(helpButton)}) {
        // The qualifier is needed because this class's own setTabOrder() hides the static one.
        // Each call links one pair, so the pairs must run from first to last.
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

QLabel* MaintenancePage::cell(int row, int column) const
{
    return figureCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void MaintenancePage::showFigures()
{
    const MaintenanceFigures figures = maintenanceFigures(session_.defs(), session_.recordCounts(), sizeIndex_);
    // A size-type that some record type overflows stays closed for the
    // page's life, even when the totals change.
    for (int j = 0; j < SizeTypeCount; ++j)
        if (!figures.fits[static_cast<std::size_t>(j)])
            sizeTypeButtons[static_cast<std::size_t>(j)]->setEnabled(false);

    cell(0, 1)->setText(QStringLiteral("Records"));
    cell(0, 3)->setText(QStringLiteral("Data"));
    // Row 0 is taken by the headings, so one row fewer is available. With 10 grid rows and 12
    // figure rows, the first 9 are shown and the others left out.
    const int shown = std::min(static_cast<int>(figures.rows.size()), FigureRows - 1);
    for (int i = 0; i < shown; ++i) {
        const FigureRow& row = figures.rows[static_cast<std::size_t>(i)];
        const int r = i + 1;
        cell(r, 0)->setText(QString::fromStdString(displayText(row.name)));
        cell(r, 1)->setText(QString::fromStdString(row.records));
        cell(r, 2)->setText(QString::fromStdString(row.recordShare));
        cell(r, 3)->setText(QString::fromStdString(row.dataKb));
        cell(r, 4)->setText(QString::fromStdString(row.dataShare));
    }

    if (resizing_) {
        previousVersionBox->hide();
        proceedButton->setText(QStringLiteral("New Size"));
        // The state of the previous version plays no part here: a resize writes to another folder,
        // so only a different size-type that holds the records is needed.
        proceedButton->setEnabled(sizeIndex_ != ownSizeIndex_ && !figures.overflow);
    } else {
        previousVersionBox->show();
        // This also sets whether Reorganize is enabled, which replaces the state left by the
        // branch above when the user goes back to the own size-type.
        showPreviousStatus();
        proceedButton->setText(QStringLiteral("Reorganize"));
    }
}

// Empties the grid for the run's status lines. The "Record-type" heading stays, as it is set only
// in buildControls(); showFigures() puts the other two headings back.
void MaintenancePage::clearFigures()
{
    cell(0, 1)->clear();
    cell(0, 3)->clear();
    for (int r = 1; r < FigureRows; ++r)
        for (int c = 0; c < FigureColumns; ++c)
            cell(r, c)->clear();
}

void MaintenancePage::showPreviousStatus()
{
    const PreviousVersion previous(session_.database(), session_.defs(), session_.fileSystem());
    const PreviousVersion::Status status = previous.status();
    // The flag's date and time come in the user's own format and encoding.
    previousStatus->setText(QString::fromStdString(previous.statusText(status)));
    fitWidth(previousStatus, previousVersionBox);
    const bool restoreUnderway = previous.restoreUnderway();
    restoreButton->setEnabled(previous.restoreEnabled(status));
    purgeButton->setEnabled(status != PreviousVersion::Status::None && !restoreUnderway);
    // A second in-place run would find its record types' kept files taken;
    // a database with errors would carry them into the new files.
    proceedButton->setEnabled(!resizing_ && status == PreviousVersion::Status::None && !restoreUnderway &&
                           !session_.hasErrors());
}

void MaintenancePage::sizeTypeClicked()
{
    // Checking the own size-type while the page is built is no choice.
    if (building_)
        return;
    // The button's position in the array is the size-type index: the third button gives 2, which
    // counts as resizing unless ownSizeIndex_ is also 2.
    const auto checked = std::find_if(sizeTypeButtons.begin(), sizeTypeButtons.end(),
                                      [](const QRadioButton* radio) { return radio->isChecked(); });
    if (checked != sizeTypeButtons.end())
        sizeIndex_ = static_cast<int>(checked - sizeTypeButtons.begin());
    resizing_ = sizeIndex_ != ownSizeIndex_;
    showFigures();
}

void MaintenancePage::helpClicked()
{
    HelpHook::showTopic(QStringLiteral("html/vxma01.htm"));
}

bool MaintenancePage::askNewFolder(std::filesystem::path& newFolder)
{
    const std::filesystem::path& database = session_.database().path;
    SetNameDialog dialog(this);
    dialog.setDirectory(qtPath(database.parent_path()));
    dialog.setDatabaseName(qtName(database.stem().string()));
    dialog.setNewExtension(extensionOf(sizeIndex_));
    // The same dialog comes back, with what the user gave, until the name
    // is free.
    for (;;) {
        const int result = dialogResponders().setName ? dialogResponders().setName(dialog) : dialog.exec();
        if (result != SetNameDialog::ResultOk)
            return false;
        newFolder = resizedDatabaseFolder(stdPath(dialog.directory()), dialog.databaseName().toStdString(), sizeIndex_);
        if (!session_.fileSystem().exists(newFolder))
            return true;
        MessageBoxes::show(this, MessageKind::Information,
                           QStringLiteral("Database %1 exists - please change").arg(qtPath(newFolder)), Buttons::Ok,
                           HelpContext::None);
    }
}

void MaintenancePage::proceedClicked()
{
    std::filesystem::path newFolder;
    if (resizing_ && !askNewFolder(newFolder))
        return;

    clearFigures();
    Reorganiser run(session_.database(), session_.defs(), session_.fileSystem(), userInterface_, this);
    bool allOk = false;
    WindowJobs::of(this).run([&] { allOk = resizing_ ? run.resize(newFolder, sizeIndex_) : run.reorganise(); });
    progressBar->hide();
    if (resizing_ && run.rows().empty()) {
        // The new folder could not be made (the user was told): no record
        // type was touched, and the figures come back.
        showFigures();
        return;
    }
    if (!resizing_)
        showPreviousStatus();
    session_.reorganisationFinished(allOk);
    emit reorganised(allOk);
    // The open database stays as it was; the user is told where the new
    // one is, to open it from the folder list.
    if (resizing_ && allOk)
        MessageBoxes::show(this, MessageKind::Information,
                           QStringLiteral("The resized database is %1").arg(qtPath(newFolder)), Buttons::Ok,
                           HelpContext::MaintenancePage);
}

// A failure is shown by the handler's guard; the status shows what is
// left either way.
void MaintenancePage::restoreClicked()
{
    const auto refresh = qScopeGuard([this] { showPreviousStatus(); });
    WindowJobs::of(this).run(
        [this] { PreviousVersion(session_.database(), session_.defs(), session_.fileSystem()).restore(); });
}

void MaintenancePage::purgeClicked()
{
    const auto refresh = qScopeGuard([this] { showPreviousStatus(); });
    WindowJobs::of(this).run(
        [this] { PreviousVersion(session_.database(), session_.defs(), session_.fileSystem()).purge(); });
}

// A run tells from its worker; the grid and the bar are shown on the
// window's thread, the run waiting for each status but not for progress.
void MaintenancePage::statusChanged(int recordType, const std::string& name, RunStatus status)
{
    onWindowThread([&] { showStatus(recordType, name, status); });
}

void MaintenancePage::progress(int position, int maximum)
{
    postToWindowThread(this, [this, position, maximum] { showProgress(position, maximum); });
}

void MaintenancePage::showStatus(int recordType, const std::string& name, RunStatus status)
{
    const int r = recordType + 1;
    if (r < FigureRows) {
        cell(r, 0)->setText(QString::fromStdString(displayText(name)));
        cell(r, 1)->setText(QString::fromLatin1(runStatusText(status)));
    }
    if (status != RunStatus::Processing)
        progressBar->hide();
    repaint();
}

void MaintenancePage::showProgress(int position, int maximum)
{
    const bool starting = progressBar->isHidden();
    progressBar->show();
    setProgress(*progressBar, position, maximum);
    if (starting)
        repaint();
    else
        progressBar->repaint();
}

}  // namespace vaultix::gui
