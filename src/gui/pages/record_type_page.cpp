#include "gui/pages/record_type_page.h"

#include "gui/common/caption_width.h"
#include "gui/common/control_placing.h"
#include "gui/common/message_boxes.h"
#include "gui/common/path_conversion.h"
#include "gui/common/progress_bars.h"
#include "gui/common/window_fonts.h"
#include "gui/common/window_jobs.h"
#include "gui/dialogs/file_dialogs.h"
#include "gui/pages/field_list_model.h"
#include "gui/pages/record_list_model.h"
#include "gui/pages/report_list_view.h"
#include "gui/window/paint_pacer.h"

#include "core/check/record_scanner.h"
#include "core/check/scan_rows.h"
#include "core/platform/file_system.h"
#include "core/records/record_files.h"
#include "core/repair/record_repair.h"
#include "core/session/session.h"
#include "core/text/display_text.h"

#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>

namespace vaultix::gui {

namespace {

// Tabs and line ends stay what they are on the clipboard; every other run of
// bytes is decoded as the lists show it. The first line, the title, is
// `title` as the window shows it: the database's name in it is a file
// name, not a text from the database.
QString clipboardText(const QString& title, const std::string& bytes)
{
    QString result = title;
    std::string::size_type start = bytes.find_first_of("\r\n");
    if (start == std::string::npos)
        return result;
    while (start <= bytes.size()) {
        const auto end = bytes.find_first_of("\t\r\n", start);
        const std::string piece = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        result += QString::fromStdString(displayText(piece));
        if (end == std::string::npos)
            break;
        result += QLatin1Char(bytes[end]);
        start = end + 1;
    }
    return result;
}

// A radio button keeps the given place; where the caption needs more width
// than it was given, it takes what the group box has to offer.
QRadioButton* radioButton(QGroupBox* box, const char* name, const QString& caption, int left, int top, int width,
                          int height)
{
    auto* button = new QRadioButton(caption, box);
    const QPoint origin = boxClientOrigin(*box);
    const int room = box->width() - 2 * origin.x() - left;
    width = std::max(width, std::min(button->sizeHint().width(), room));
    return placed(button, name, origin.x() + left, origin.y() + top, width, height);
}

}  // namespace

RecordTypePage::RecordTypePage(Session& session, PaintPacer& pacer, int recordType, QWidget* parent)
    : QWidget(parent), session_(session), pacer_(pacer), recordType_(recordType), advanced_(session.advanced())
{
    setObjectName(QStringLiteral("recordTypePage%1").arg(recordType));
    setProperty("helpContext", helpContextNumber(HelpContext::RecordTypePage));
    setFont(windowFont());
}

// The scanner belongs to the session, which frees it right after the page.
RecordTypePage::~RecordTypePage() = default;

bool RecordTypePage::event(QEvent* event)
{
    // A widget is polished right before it first shows, whether it is shown
    // itself or with its window; children made now show with it.
    if (event->type() == QEvent::Polish && !built_)
        build();
    // A page that comes to the front is painted as it is, scan or not: its
    // paint is due, or a question is about it.
    if (event->type() == QEvent::Show && !updatesEnabled())
        setUpdatesEnabled(true);
    return QWidget::event(event);
}

void RecordTypePage::build()
{
    built_ = true;
    buildControls();
    setTabOrder();
    connectControls();
    if (scanner_)
        showScanner();
    if (scanRunning_)
        showProgressBar();
}

void RecordTypePage::connectControls()
{
    // While one row is being shown (its error box may be up, and the list's
    // scrolling keeps selecting under it) no other selection is acted on.
    connect(recordList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { showSelectedRecord(); });
    connectGuarded(recordList, &ReportListView::listDoubleClicked, this, &RecordTypePage::recordListDoubleClicked);
    connectGuarded(recordList, &ReportListView::copyRequested, this, [this] { listKeyPressed(recordList); });
    // One scan per switch: only the button that becomes checked acts.
    for (QRadioButton* radio : {errorsOnlyButton, allRecordsButton})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                guarded(this, [this] { listChoiceClicked(); });
        });
    connectGuarded(rescanButton, &QPushButton::clicked, this, &RecordTypePage::rescanClicked);
    connectGuarded(eraseButton, &QPushButton::clicked, this, &RecordTypePage::eraseClicked);
}

void RecordTypePage::buildControls()
{
    recordModel_ = new RecordListModel(advanced_, this);
    fieldModel_ = new FieldListModel(advanced_, this);

    recordList = advanced_ ? placed(new ReportListView(this), "recordList", 30, 16, 360, 233)
                         : placed(new ReportListView(this), "recordList", 130, 16, 130, 233);
    recordList->setModel(recordModel_);
    recordList->setColumnWidths(advanced_ ? std::vector<int>{0, 70, 100, 70, 0} : std::vector<int>{0, 70});
    // The two columns fill the narrow list; a scroll bar at its side takes
    // only the blank end of the statuses, which is no reason to scroll
    // sideways.
    if (!advanced_)
        recordList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    recordList->setToolTip(
        QStringLiteral("Click to select and display record, double-click to save text, Ctrl+C to clipboard"));

    listChoiceBox = placed(new QGroupBox(QStringLiteral("&Show in List"), this), "listChoiceBox", 420, 16, 137, 65);
    errorsOnlyButton = radioButton(listChoiceBox, "errorsOnlyButton",
                            advanced_ ? QStringLiteral("Exceptions only") : QStringLiteral("Errors only"), 8, 0, 73, 17);
    errorsOnlyButton->setChecked(true);
    allRecordsButton = radioButton(listChoiceBox, "allRecordsButton", QStringLiteral("All Records"), 8, 24, 81, 17);

    rescanButton = placedButton(this, "rescanButton", "Re-scan", 420, 104, 89, 25);
    eraseButton = placedButton(this, "eraseButton", "&Erase Record", 420, 144, 89, 25);
    eraseButton->setEnabled(false);

    const char* const captions[] = {"Records", "Last RIN", "Errors", "Warnings"};
    for (int i = 0; i < 4; ++i) {
        const int top = 180 + 20 * i;
        const QByteArray captionName = "totalLabel" + QByteArray::number(i);
        const QByteArray valueName = "totalValue" + QByteArray::number(i);
        QLabel* caption = placedLabel(this, captionName.constData(), captions[i], 420, top, 50, 20);
        // A font a little wider than the designed one widens the caption
        // towards its value, never over it.
        growToCaption(caption, 520);
        totalLabels[static_cast<std::size_t>(i)] = caption;
        QLabel* value = placedLabel(this, valueName.constData(), "", 520, top, 50, 20);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        totalLabels[static_cast<std::size_t>(4 + i)] = value;
    }

    progressBar = placed(new QProgressBar(this), "progressBar", 30, 264, 350, 20);
    progressBar->setOrientation(Qt::Horizontal);
    progressBar->setTextVisible(false);
    progressBar->hide();
}

void RecordTypePage::setTabOrder()
{
    QWidget::setTabOrder(recordList, errorsOnlyButton);
    QWidget::setTabOrder(errorsOnlyButton, allRecordsButton);
    QWidget::setTabOrder(allRecordsButton, rescanButton);
    QWidget::setTabOrder(rescanButton, eraseButton);
}

void RecordTypePage::showFieldList()
{
    if (!fieldList) {
        // Built when a record is first shown: most pages are looked at, not
        // into.
        fieldList = advanced_ ? placed(new ReportListView(this), "fieldList", 30, 264, 500, 150)
                              : placed(new ReportListView(this), "fieldList", 30, 264, 400, 150);
        fieldList->setModel(fieldModel_);
        fieldList->setColumnWidths(advanced_ ? std::vector<int>{70, 70, 70, 0, 15, 200}
                                             : std::vector<int>{70, 70, 200});
        fieldList->setToolTip(QStringLiteral("Double-click to save text, Ctrl+C to clipboard"));
        // In its place among the controls, as if built with them.
        fieldList->stackUnder(progressBar);
        QWidget::setTabOrder(eraseButton, fieldList);
        connectGuarded(fieldList, &ReportListView::listDoubleClicked, this, &RecordTypePage::fieldListDoubleClicked);
        connectGuarded(fieldList, &ReportListView::copyRequested, this, [this] { listKeyPressed(fieldList); });
    }
    fieldList->show();
}

void RecordTypePage::hideFieldList()
{
    if (fieldList)
        fieldList->hide();
}

void RecordTypePage::attach(RecordScanner& scanner)
{
    scanner_ = &scanner;
    scanRunning_ = false;
    if (built_)
        showScanner();
}

void RecordTypePage::showScanner()
{
    RecordScanner& scanner = *scanner_;
    {
        // The page starts as the scan did; setting the button is no click.
        const QSignalBlocker blockAll(allRecordsButton);
        const QSignalBlocker blockErrors(errorsOnlyButton);
        (scanner.showAll() ? allRecordsButton : errorsOnlyButton)->setChecked(true);
    }
    rescanButton->setEnabled(scanner.reScanEnabled());
    recordModel_->setScanner(scanner_);
    scanEnded();
}

void RecordTypePage::showProgress(int position, int maximum)
{
    progressPosition_ = position;
    progressMaximum_ = maximum;
    if (!scanRunning_) {
        scanRunning_ = true;
        if (built_)
            showProgressBar();
    }
    if (!pacer_.due())
        return;
    if (!isVisible())
        emit showRequested();
    if (!built_)
        return;  // nobody shows it
    const int steps = std::max(maximum, 1);
    if (pagePainted_ && progressBar->value() == position && progressBar->maximum() == steps)
        return;  // the bar shows this already
    setProgress(*progressBar, position, maximum);
    // The page itself is painted once per scan: it has just become the
    // active page, or its list was emptied.
    if (!pagePainted_) {
        setUpdatesEnabled(true);
        repaint();
    } else {
        progressBar->repaint();
    }
    pagePainted_ = true;
}

void RecordTypePage::showProgressBar()
{
    hideFieldList();
    setProgress(*progressBar, progressPosition_, progressMaximum_);
    progressBar->show();
    pagePainted_ = false;
    // The window paints while the scan runs; a scan that ends before a
    // paint is due leaves the page as it was until then, never painted
    // half done.
    setUpdatesEnabled(false);
}

void RecordTypePage::showSelectedRecord()
{
    if (selecting_ || dropping_)
        return;
    selecting_ = true;
    guarded(this, [this] { listItemSelected(); });
    selecting_ = false;
}

void RecordTypePage::listItemSelected()
{
    hideFieldList();
    eraseButton->setEnabled(false);
    const int row = selectedRow();
    if (row < 0 || !scanner_)
        return;
    const RecordRow selected = *recordModel_->rowAt(row);
    RecordDisplay display;
    try {
        display = scanner_->selectRow(selected);
    } catch (...) {
        // A row that cannot be read is told about once: it leaves the
        // selection, so that nothing selects it again behind the box.
        dropping_ = true;
        recordList->clearSelection();
        recordList->selectionModel()->clearCurrentIndex();
        dropping_ = false;
        throw;
    }
    // The "space" and "RINs" rows leave the button's mode as it was.
    if (selected.key >= 0 || (selected.key == rowkey::Missing && selected.rin > 0))
        setUseMode(display.useMode);
    eraseButton->setEnabled(display.eraseEnabled);
    fieldModel_->show(std::move(display.fields), display.title);
    if (display.showFields)
        showFieldList();
}

void RecordTypePage::recordListDoubleClicked()
{
    saveListAsText(recordList);
}

void RecordTypePage::fieldListDoubleClicked()
{
    saveListAsText(fieldList);
}

void RecordTypePage::listKeyPressed(const ReportListView* list)
{
    if (!scanner_)
        return;
    const QString title = QString::fromStdString(session_.caption()) + QStringLiteral(": ") +
                          QString::fromStdString(displayText(scanner_->name()));
    QGuiApplication::clipboard()->setText(clipboardText(title, copiedListText(listText(list))));
}

void RecordTypePage::listChoiceClicked()
{
    if (!scanner_)
        return;
    scanner_->setShowAll(allRecordsButton->isChecked());
    scanRecords();
}

void RecordTypePage::rescanClicked()
{
    if (!scanner_)
        return;
    if (scanner_->reScanEnabled())
        scanRecords();
    else
        rescanButton->setEnabled(false);
}

void RecordTypePage::eraseClicked()
{
    const int row = selectedRow();
    if (row < 0 || !scanner_)
        return;
    const RecordRow selected = *recordModel_->rowAt(row);
    const std::size_t rowsBefore = scanner_->recordRows().size();
    try {
        if (useMode_) {
            useSpareRecord(*scanner_, session_, selected);
        } else {
            // The user sees the record as the index leads to it now, before
            // being asked.
            eraseRecord(*scanner_, session_, selected, [this](const RecordDisplay& display) {
                fieldModel_->show(display.fields, display.title);
                showFieldList();
            });
        }
    } catch (...) {
        dropRow(row, rowsBefore);
        throw;
    }
    dropRow(row, rowsBefore);
}

void RecordTypePage::dropRow(int row, std::size_t rowsBefore)
{
    if (scanner_->recordRows().size() == rowsBefore)
        return;
    dropping_ = true;
    recordModel_->rowDropped(row);
    recordList->clearSelection();
    dropping_ = false;
    showDeselected();
}

std::string RecordTypePage::listText(const ReportListView* list) const
{
    if (list == fieldList)
        return session_.fieldListText(*scanner_, RecordDisplay{fieldModel_->title(), fieldModel_->fields()});
    return session_.recordListText(*scanner_);
}

void RecordTypePage::saveListAsText(const ReportListView* list)
{
    if (!scanner_)
        return;
    const auto parentFolder = session_.database().path.parent_path();
    const QString file = FileDialogs::ask(this, {FileRequest::Kind::Save, QStringLiteral("Save List as text"), qtPath(parentFolder),
                                                QStringLiteral("Text files (*.txt)"), QStringLiteral("txt")});
    if (file.isEmpty())
        return;
    const std::string text = savedListText(listText(list));
    try {
        const std::filesystem::path path = stdPath(file);
        replaceFile(session_.fileSystem(), path, Bytes(text.begin(), text.end()), withExtension(path, "$"));
    } catch (const std::exception& error) {
        MessageBoxes::show(this, MessageKind::Error,
                           QStringLiteral("The list was not saved.\n") + messageText(error.what()), Buttons::Ok,
                           HelpContext::ReadWriteFailure);
    }
}

void RecordTypePage::scanRecords()
{
    pacer_.restart();
    recordModel_->beginScan();
    showDeselected();
    try {
        WindowJobs::of(this).run([this] { scanner_->scanRecords(); });
    } catch (...) {
        recordModel_->endScan();
        scanEnded();
        throw;
    }
    recordModel_->endScan();
    scanEnded();
}

void RecordTypePage::scanEnded()
{
    scanRunning_ = false;
    progressBar->hide();
    setUpdatesEnabled(true);
    showDeselected();
    showTotals();
}

void RecordTypePage::showTotals()
{
    const ScanTotals& totals = scanner_->totals();
    const int values[] = {totals.records, totals.lastRin, totals.errors, totals.warnings};
    for (std::size_t i = 0; i < 4; ++i)
        totalLabels[4 + i]->setText(QString::number(values[i]));
}

void RecordTypePage::setUseMode(bool useMode)
{
    useMode_ = useMode;
    eraseButton->setText(useMode ? QStringLiteral("&Use Record") : QStringLiteral("&Erase Record"));
}

void RecordTypePage::showDeselected()
{
    hideFieldList();
    eraseButton->setEnabled(false);
}

int RecordTypePage::selectedRow() const
{
    const QModelIndexList rows = recordList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

}  // namespace vaultix::gui
