#include "gui/window/main_window.h"

#include "gui/common/caption_width.h"
#include "gui/common/control_placing.h"
#include "gui/common/message_boxes.h"
#include "gui/common/path_conversion.h"
#include "gui/common/window_fonts.h"
#include "gui/common/window_jobs.h"
#include "gui/help/help_hook.h"
#include "gui/help/help_window.h"
#include "gui/pages/backup_page.h"
#include "gui/pages/maintenance_page.h"
#include "gui/pages/record_type_page.h"
#include "gui/pickers/directory_list_box.h"
#include "gui/pickers/drive_combo_box.h"
#include "gui/window/double_click_guard.h"
#include "gui/window/summary_table.h"
#include "gui/window/window_buttons.h"

#include "core/text/display_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <iostream>
#include <utility>

namespace vaultix::gui {

namespace {

const std::string kFolder = "Folder";
const std::string kStartFolder = "StartFolder";
const std::string kForm = "Form";
const std::string kLeft = "Left";
const std::string kTop = "Top";
const std::string kAdvanced = "expert";  // the key files on disk already hold

QLabel* label(QWidget* page, const char* name, const char* caption, int left, int top, int width, int height)
{
    return placedLabel(page, name, caption, left, top, width, height);
}

QPushButton* button(QWidget* page, const char* name, const char* caption, int left, int top, int width,
                    int height)
{
    return placedButton(page, name, caption, left, top, width, height);
}

// Whether enough of a window's top lies on a screen to take it there and
// move it: a stretch as wide as a few buttons, of the title bar's height.
bool reachable(const QRect& window)
{
    const QRect top(window.topLeft(), QSize(window.width(), 40));
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(top);
        if (shown.width() >= 100 && shown.height() >= 20)
            return true;
    }
    return false;
}

}  // namespace

MainWindow::MainWindow(Options options, QWidget* parent)
    // A single, fixed border (on Windows a thin one, not a sizing frame),
    // the system menu and a minimise button, no maximise.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      options_(std::move(options)),
      fileSystem_(options_.fileSystem ? *options_.fileSystem : realFileSystem_),
      helpWindow_(std::make_unique<HelpWindow>()),
      observerRelay_(*this, this),
      session_(std::make_unique<Session>(fileSystem_, userInterface_, &observerRelay_))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Stirpex Vaultix"));
    setFont(windowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(336, 110);
    setFixedSize(kWindowClientSize);

    pages = placed(new QTabWidget(this), "pages", 0, 0, kWindowClientSize.width(), kWindowClientSize.height());
    pages->setProperty("helpContext", 10);
    summaryPage = new QWidget;
    summaryPage->setObjectName(QStringLiteral("summaryPage"));
    pages->addTab(summaryPage, QStringLiteral("Summary"));
    buildSummaryPage();
    setTabOrder();
    // The keyboard starts where the work starts: choosing a database.
    folderList->setFocus();
    new DoubleClickGuard(this, pages);
    // A question asked in the middle of a walk is about the record type
    // being scanned: its page is shown behind it.
    userInterface_.setBeforeMessage([this] { showScanningPage(); });
    // The buttons whose pages need an open database wait for one.
    showButtons();

    connectGuarded(exitButton, &QPushButton::clicked, this, &MainWindow::exitButtonClicked);
    connectGuarded(helpButton, &QPushButton::clicked, this, &MainWindow::helpButtonClicked);
    connectGuarded(advancedBox, &QCheckBox::toggled, this, &MainWindow::advancedBoxToggled);
    connectGuarded(maintenanceButton, &QPushButton::clicked, this, &MainWindow::maintenanceButtonClicked);
    connectGuarded(backupButton, &QPushButton::clicked, this, &MainWindow::backupButtonClicked);
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        if (pages->currentWidget() == summaryPage)
            guarded(this, [this] { summaryPageEntered(); });
    });
    // The folder list's change arrives inside the handler that moved the
    // list, and errors go back to that handler's edge.
    connect(folderList, &DirectoryListBox::changed, this, &MainWindow::folderListChanged);
    connect(&WindowJobs::of(this), &WindowJobs::jobEnded, this, &MainWindow::jobEnded);
}

MainWindow::~MainWindow()
{
    // The pages show the session's scanners and read its state: they go
    // first.
    delete backupPage_;
    deleteMaintenancePage();
    deleteRecordTypePages();
}

void MainWindow::buildSummaryPage()
{
    QWidget* page = summaryPage;
    databaseBox = placed(new QGroupBox(QStringLiteral("Database"), page), "databaseBox", 20, 16, 256, 386);
    const QPoint inBox = boxClientOrigin(*databaseBox);
    driveBox = placed(new DriveComboBox(databaseBox), "driveBox", inBox.x() + 106, inBox.y() + 7, 116, 21);
    folderList = placed(new DirectoryListBox(databaseBox), "folderList", inBox.x() + 11, inBox.y() + 47, 211, 307);
    driveBox->setDirList(folderList);

    maintenanceButton = button(page, "maintenanceButton", "Maintenance", 416, 64, 83, 25);
    maintenanceButton->setToolTip(QStringLiteral("Click to go to maitenace."));
    backupButton = button(page, "backupButton", "Back-up", 512, 64, 75, 25);
    backupButton->setToolTip(QStringLiteral("Open the backup and Restore Sheet."));

    advancedBox = placed(new QCheckBox(QStringLiteral("Advanced"), page), "advancedBox", 318, 70, 68, 19);
    // The box keeps its fixed width; a narrower gap after the tick keeps
    // its caption whole in styles with wide indicators.
    advancedBox->setStyleSheet(QStringLiteral("QCheckBox { spacing: 3px; }"));
    growToCaption(advancedBox, 416);
    advancedBox->setToolTip(QStringLiteral(
        "Check this to allow more information on Record-type sheets. Uncheck for less information."));
    helpButton = button(page, "helpButton", "&Help", 316, 104, 75, 25);
    exitButton = button(page, "exitButton", "E&xit", 416, 104, 83, 25);

    summaryHeading = label(page, "summaryHeading", "Summary", 308, 154, 51, 15);
    typeHeading = label(page, "typeHeading", "Type", 308, 176, 24, 15);
    recordsHeading = label(page, "recordsHeading", "Records", 372, 176, 44, 15);
    recordsHeading->setAlignment(Qt::AlignRight | Qt::AlignTop);
    errorsHeading = label(page, "errorsHeading", "Errors", 424, 176, 34, 15);
    warningsHeading = label(page, "warningsHeading", "Warnings", 468, 176, 62, 14);
    // The headings share one line: each text stands at its label's top,
    // whatever the label's height ("Warnings" is a pixel lower).
    for (QLabel* heading : {typeHeading, errorsHeading, warningsHeading})
        heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    growToCaption(typeHeading, recordsHeading->x());
    summaryTable_ = placed(new SummaryTable(page), "summaryTable", 308, 199, 298, 171);
    summaryTable_->setSummaryFont(summaryFont());
    summaryTable_->clearSummary();
    statusLabel = label(page, "statusLabel", "Message", 311, 389, 292, 15);
}

void MainWindow::setTabOrder()
{
    QWidget::setTabOrder(exitButton, maintenanceButton);
    QWidget::setTabOrder(maintenanceButton, helpButton);
    QWidget::setTabOrder(helpButton, folderList);
    QWidget::setTabOrder(folderList, driveBox);
    QWidget::setTabOrder(driveBox, backupButton);
    QWidget::setTabOrder(backupButton, advancedBox);
}

bool MainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && !started_)
        startUpOnce();
    // A window manager may show the window without activating it; start-up
    // then follows the first showing, once the window is on screen.
    if (e->type() == QEvent::Show && !started_)
        QMetaObject::invokeMethod(this, [this] { startUpOnce(); }, Qt::QueuedConnection);
    return QWidget::event(e);
}

void MainWindow::startUpOnce()
{
    if (started_)
        return;
    started_ = true;
    // Start-up is an event handler's work like any other, whoever calls it:
    // an error (a start folder that cannot be read) is shown, and the window
    // then says what it shows.
    guarded(this, [this] { startUp(); });
    showSessionState();
}

void MainWindow::startUp()
{
    session_->setAdvanced(false);
    showButtons();

    settings_ = Settings::openForProgram(fileSystem_, options_.settingsLocation, options_.programFile, std::cerr);

    // Left and Top are the client area's, on both sides: a window manager
    // may not have framed the window yet, and a frame position read at close
    // but put back as the client's would creep by the title bar's height.
    const QRect screenArea = screen()->geometry();
    const QPoint centred((screenArea.width() - width()) / 2, (screenArea.height() - height()) / 2);
    const long left = settings_->readInteger(kForm, kLeft, centred.x());
    const long top = settings_->readInteger(kForm, kTop, centred.y());
    QRect placed(QPoint(static_cast<int>(left), static_cast<int>(top)), size());
    // A position on a screen that is gone (the laptop left its monitor
    // behind) would put the window where nobody can reach it.
    if (!reachable(placed))
        placed.moveTopLeft(centred);
    setGeometry(placed);

    // Ticking the box runs its change handler, which finds no recordTypePages yet.
    advancedBox->setChecked(settings_->readInteger(kForm, kAdvanced, 0) > 0);
    session_->setAdvanced(advancedBox->isChecked());

    summaryTable_->setSummaryFont(summaryFont());

    helpHook_ = std::make_unique<HelpHook>(helpWindow_.get());

    // The command line's folder, else the saved one, else the default; a
    // folder that is missing gives way to the system drive's root (Windows)
    // or the home folder.
    QString start = options_.startFolder;
    if (start.isEmpty())
        start = QString::fromStdString(settings_->readString(kFolder, kStartFolder, Settings::defaultStartFolder()));
    if (!QFileInfo(start).isDir())
        start = QString::fromStdString(Settings::fallbackStartFolder());
    const int changesBefore = folderChanges_;
    folderList->setDirectory(start);
    // The list may already show the start folder (the program started in
    // it); the folder is opened all the same.
    if (folderChanges_ == changesBefore)
        folderListChanged();
}

void MainWindow::runJob(const std::function<void()>& job)
{
    WindowJobs::of(this).run(job);
}

void MainWindow::folderListChanged()
{
    ++folderChanges_;
    dbFolder_ = folderList->directory();
    // An error while opening (control.ged unreadable) still leaves the
    // window showing how far the opening came.
    struct StateShownAtEnd {
        MainWindow* window;
        ~StateShownAtEnd() { window->showSessionState(); }
    } stateShownAtEnd{this};
    backupLeft_ = false;
    delete backupPage_;
    deleteMaintenancePage();
    runJob([this] { session_->openFolder(stdPath(dbFolder_)); });
}

void MainWindow::deleteMaintenancePage()
{
    delete maintenancePage_;
}

PageSet MainWindow::pageSet() const
{
    if (backupPage_)
        return PageSet::Backup;
    if (maintenancePage_)
        return PageSet::Maintenance;
    return backupLeft_ ? PageSet::BackupLeft : PageSet::RecordTypes;
}

void MainWindow::showButtons()
{
    const WindowButtons buttons = windowButtons(*session_, pageSet());
    maintenanceButton->setText(buttons.maintenanceCaption);
    maintenanceButton->setEnabled(buttons.maintenanceEnabled);
    backupButton->setText(buttons.backupCaption);
    backupButton->setEnabled(buttons.backupEnabled);
    advancedBox->setEnabled(buttons.advancedEnabled);
}

void MainWindow::maintenanceButtonClicked()
{
    if (maintenancePage_) {
        // The walk takes the maintenance page away before it builds the
        // record-type pages.
        runJob([this] { session_->scanRecordTypes(); });
        showButtons();
        return;
    }
    leaveRecordTypePages();
    session_->setReorganised(false);
    maintenancePage_ = new MaintenancePage(*session_, pages);
    connect(maintenancePage_, &MaintenancePage::reorganised, this,
            [this](bool) { statusLabel->setText(messageText(session_->statusLine())); });
    showPage(maintenancePage_, maintenancePage_->windowTitle());
    showButtons();
    statusLabel->setText(QStringLiteral("Re-scan to update summary"));
}

void MainWindow::backupButtonClicked()
{
    if (backupPage_)
        return;
    if (backupLeft_) {
        runJob([this] { session_->scanRecordTypes(); });
        showButtons();
        return;
    }
    // The backup page restores into the files that the maintenance page
    // shows: the two are never open side by side.
    leaveRecordTypePages();
    deleteMaintenancePage();
    backupPage_ = new BackupPage(*session_, *settings_, pages);
    showPage(backupPage_, backupPage_->windowTitle());
    showButtons();
}

void MainWindow::leaveRecordTypePages()
{
    session_->freeScanners();
    backupLeft_ = false;
}

void MainWindow::addPage(QWidget* page, const QString& title)
{
    page->setGeometry(summaryPage->geometry());
    pages->addTab(page, title);
}

void MainWindow::showPage(QWidget* page, const QString& title)
{
    addPage(page, title);
    pages->setCurrentWidget(page);
}

void MainWindow::summaryPageEntered()
{
    if (!backupPage_)
        return;
    delete backupPage_;
    // A restore replaced the database's files: it is opened from scratch.
    if (session_->rescanNeeded()) {
        folderListChanged();
        return;
    }
    backupLeft_ = true;
    showButtons();
}

void MainWindow::showSessionState()
{
    setWindowTitle(QString::fromStdString(session_->caption()));
    statusLabel->setText(messageText(session_->statusLine()));
    showButtons();
}

void MainWindow::advancedBoxToggled()
{
    session_->setAdvanced(advancedBox->isChecked());
    // Each page is built again at the new level of detail; there are none
    // before a database opens.
    if (!session_->scanners().empty())
        runJob([this] { session_->scanRecordTypes(); });
    showButtons();
}

void MainWindow::startFolderChanged(const std::string& folder)
{
    if (settings_)
        settings_->writeString(kFolder, kStartFolder, folder);
}

void MainWindow::walkStarted()
{
    // The record-type pages about to be built read the files afresh; no
    // page that works on the files as they were stays beside them.
    delete backupPage_;
    deleteMaintenancePage();
    backupLeft_ = false;
    pacer_.restart();
    rememberedPage_ = pages->currentWidget();
}

void MainWindow::walkEnded(bool restorePage)
{
    if (restorePage)
        pages->setCurrentWidget(rememberedPage_ ? rememberedPage_.data() : summaryPage);
    else
        pages->setCurrentIndex(pages->count() - 1);  // where the walk stopped
}

void MainWindow::aboutToFreeScanners()
{
    deleteRecordTypePages();
}

void MainWindow::deleteRecordTypePages()
{
    // Deleted at once, not later: their scanners are freed right after.
    for (auto it = recordTypePages_.rbegin(); it != recordTypePages_.rend(); ++it)
        delete *it;
    recordTypePages_.clear();
    delete scanning_;
    scanning_ = nullptr;
}

void MainWindow::recordTypeStarted(int code)
{
    // The page is added, not shown: most walks end before anything is due
    // to be painted, and a page is built when it first shows. It comes to
    // the front when its progress is to be painted or it has a question.
    auto* page = new RecordTypePage(*session_, pacer_, code, pages);
    scanning_ = page;
    connect(page, &RecordTypePage::showRequested, this, [this, page] { pages->setCurrentWidget(page); });
    addPage(page, QString::fromStdString(displayText(session_->defs().typeName(code))));
}

void MainWindow::showScanningPage()
{
    if (scanning_)
        pages->setCurrentWidget(scanning_);
}

void MainWindow::recordTypeFinished(int code, bool kept)
{
    RecordTypePage* page = std::exchange(scanning_, nullptr);
    if (!page || page->recordType() != code)
        return;
    if (kept) {
        page->attach(*session_->scanners().back());
        recordTypePages_.push_back(page);
        return;
    }
    delete page;
}

RecordTypePage* MainWindow::recordTypePageOf(int code) const
{
    if (scanning_ && scanning_->recordType() == code)
        return scanning_;
    for (RecordTypePage* page : recordTypePages_)
        if (page->recordType() == code)
            return page;
    return nullptr;
}

void MainWindow::summaryChanged()
{
    drawSummary();
    statusLabel->setText(messageText(session_->statusLine()));
    showButtons();
}

void MainWindow::stateChanged()
{
    showSessionState();
}

void MainWindow::drawSummary()
{
    std::vector<SummaryTable::Row> rows;
    for (const auto& row : session_->summaryRows()) {
        if (!row)
            continue;
        const std::string& name = session_->defs().typeName(row->recordType);
        rows.push_back({row->recordType, QString::fromStdString(displayText(name)), row->records, row->errors,
                        row->warnings, QString::fromStdString(displayText(row->remark))});
    }
    summaryTable_->showRows(rows);
}

void MainWindow::scanProgress(int code, int position, int maximum)
{
    if (RecordTypePage* page = recordTypePageOf(code))
        page->showProgress(position, maximum);
}

void MainWindow::exitButtonClicked()
{
    close();
}

void MainWindow::helpButtonClicked()
{
    helpWindow_->showContents();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    if (closed_) {
        e->accept();
        return;
    }
    if (WindowJobs::of(this).running()) {
        // A job is never left halfway: the window closes once it has ended.
        e->ignore();
        closeAfterJob();
        return;
    }
    guarded(this, [this] { confirmClose(); });
    closed_ = true;
    guarded(this, [this] { closeDatabase(); });
    e->accept();
}

void MainWindow::closeAfterJob()
{
    if (closeAfterJob_)
        return;
    closeAfterJob_ = true;
    auto* closing = new QLabel(QStringLiteral("Closing when this job has finished"), pages);
    closing->setObjectName(QStringLiteral("closingLabel"));
    closing->setContentsMargins(0, 0, 6, 0);
    pages->setCornerWidget(closing, Qt::TopRightCorner);
    closing->show();
}

void MainWindow::jobEnded()
{
    if (!closeAfterJob_)
        return;
    // Not at once: the handler that ran the job goes on to its end first
    // (it may still show what the job did). A deferred deletion happens
    // once control is back in the event loop that the handler was called
    // from, never in a loop of a box the handler shows.
    auto* closing = new QObject;
    connect(closing, &QObject::destroyed, this, [this] { close(); });
    closing->deleteLater();
}

void MainWindow::confirmClose()
{
    helpHook_.reset();
    helpWindow_->close();
}

void MainWindow::closeDatabase()
{
    session_->showAdvice();
    if (settings_) {
        settings_->writeInteger(kForm, kLeft, geometry().x());
        settings_->writeInteger(kForm, kTop, geometry().y());
        settings_->writeInteger(kForm, kAdvanced, session_->advanced() ? 1 : 0);
    }
    settings_.reset();
    session_->freeScanners();
}

}  // namespace vaultix::gui
