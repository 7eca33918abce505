#include "main_window.h"

#include "backup_frame.h"
#include "caption_width.h"
#include "control_placing.h"
#include "directory_list_box.h"
#include "drive_combo_box.h"
#include "help_hook.h"
#include "help_window.h"
#include "maintenance_sheet.h"
#include "message_boxes.h"
#include "record_tab_sheet.h"
#include "summary_image.h"
#include "window_buttons.h"
#include "window_fonts.h"

#include "text/display_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <iostream>
#include <utility>

namespace vaultix::gui {

namespace {

constexpr int kClientWidth = 618;
constexpr int kClientHeight = 451;

const std::string kFolder = "Folder";
const std::string kStartFolder = "StartFolder";
const std::string kForm = "Form";
const std::string kLeft = "Left";
const std::string kTop = "Top";
const std::string kExpert = "expert";

QLabel* label(QWidget* page, const char* name, const char* caption, int left, int top, int width, int height)
{
    return placedLabel(page, name, caption, left, top, width, height);
}

QPushButton* button(QWidget* page, const char* name, const char* caption, int left, int top, int width,
                    int height)
{
    return placedButton(page, name, caption, left, top, width, height);
}

}  // namespace

Form1::Form1(Options options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      options_(std::move(options)),
      helpWindow_(std::make_unique<HelpWindow>()),
      session_(std::make_unique<Session>(userInterface_, static_cast<SessionObserver*>(this)))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Stirpex Vaultix"));
    setFont(windowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(336, 110);
    setFixedSize(kClientWidth, kClientHeight);

    pageControl1 = placed(new QTabWidget(this), "pageControl1", 0, 0, kClientWidth, kClientHeight);
    pageControl1->setProperty("helpContext", help::MainPages);
    tabSheet1 = new QWidget;
    tabSheet1->setObjectName(QStringLiteral("tabSheet1"));
    pageControl1->addTab(tabSheet1, QStringLiteral("Summary"));
    buildSummaryPage();
    setTabOrder();

    connect(exitButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { exitButtonClick(); }); });
    connect(helpButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { helpButtonClick(); }); });
    connect(expertBox, &QCheckBox::toggled, this, [this] { guarded(this, [this] { expertBoxChange(); }); });
    connect(maintenancebut, &QPushButton::clicked, this, [this] { guarded(this, [this] { maintenancebutClick(); }); });
    connect(backupBut, &QPushButton::clicked, this, [this] { guarded(this, [this] { backupButClick(); }); });
    connect(pageControl1, &QTabWidget::currentChanged, this, [this] {
        if (pageControl1->currentWidget() == tabSheet1)
            guarded(this, [this] { tabSheet1Enter(); });
    });
    // The folder list's change arrives inside the handler that moved the
    // list, and errors go back to that handler's edge.
    connect(folderOutline, &DirectoryListBox::changed, this, &Form1::folderOutlineChange);
}

Form1::~Form1()
{
    // The pages show the session's scanners and read its state: they go
    // first.
    delete backupFrame_;
    deleteMaintenanceSheet();
    deleteSheets();
}

void Form1::buildSummaryPage()
{
    QWidget* page = tabSheet1;
    groupBox1 = placed(new QGroupBox(QStringLiteral("Database"), page), "groupBox1", 20, 16, 256, 386);
    driveComboBox1 = placed(new DriveComboBox(groupBox1), "driveComboBox1", kBoxClientOrigin.x() + 106,
                            kBoxClientOrigin.y() + 7, 116, 21);
    folderOutline = placed(new DirectoryListBox(groupBox1), "folderOutline", kBoxClientOrigin.x() + 11,
                           kBoxClientOrigin.y() + 47, 211, 307);
    driveComboBox1->setDirList(folderOutline);

    maintenancebut = button(page, "maintenancebut", "Maintenance", 416, 64, 83, 25);
    maintenancebut->setToolTip(QStringLiteral("Click to go to maitenace."));
    backupBut = button(page, "backupBut", "Back-up", 512, 64, 75, 25);
    backupBut->setToolTip(QStringLiteral("Open the backup and Restore Sheet."));
    // Their pages need an open database.
    maintenancebut->setEnabled(false);
    backupBut->setEnabled(false);

    expertBox = placed(new QCheckBox(QStringLiteral("Advanced"), page), "expertBox", 318, 70, 68, 19);
    // The box keeps its fixed width; a narrower gap after the tick keeps
    // its caption whole in styles with wide indicators.
    expertBox->setStyleSheet(QStringLiteral("QCheckBox { spacing: 3px; }"));
    growToCaption(expertBox, 416);
    expertBox->setToolTip(QStringLiteral(
        "Check this to allow more information on Record-type sheets. Uncheck for less information."));
    helpButton = button(page, "helpButton", "&Help", 316, 104, 75, 25);
    exitButton = button(page, "exitButton", "E&xit", 416, 104, 83, 25);

    label3 = label(page, "label3", "Summary", 308, 154, 51, 15);
    label1 = label(page, "label1", "Type", 308, 176, 24, 15);
    label2 = label(page, "label2", "Records", 372, 176, 44, 15);
    label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label5 = label(page, "label5", "Errors", 424, 176, 34, 15);
    label4 = label(page, "label4", "Warnings", 468, 176, 62, 14);
    // The headings share one line: each text stands at its label's top,
    // whatever the label's height ("Warnings" is a pixel lower).
    for (QLabel* heading : {label1, label5, label4})
        heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    growToCaption(label1, label2->x());
    image1 = placed(new SummaryImage(page), "image1", 308, 199, 298, 171);
    image1->setSummaryFont(summaryFont());
    image1->clearSummary();
    message = label(page, "message", "Message", 311, 389, 292, 15);
}

void Form1::setTabOrder()
{
    QWidget::setTabOrder(exitButton, maintenancebut);
    QWidget::setTabOrder(maintenancebut, helpButton);
    QWidget::setTabOrder(helpButton, folderOutline);
    QWidget::setTabOrder(folderOutline, driveComboBox1);
    QWidget::setTabOrder(driveComboBox1, backupBut);
    QWidget::setTabOrder(backupBut, expertBox);
}

QString Form1::defaultStartFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Stirpex");
#else
    return QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/Stirpex"));
#endif
}

QString Form1::fallbackFolder()
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QDir::rootPath());
#else
    return QDir::toNativeSeparators(QDir::homePath());
#endif
}

bool Form1::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && !started_)
        formActivate();
    // A window manager may show the window without activating it; start-up
    // then follows the first showing, once the window is on screen.
    if (e->type() == QEvent::Show && !started_)
        QMetaObject::invokeMethod(this, [this] { formActivate(); }, Qt::QueuedConnection);
    return QWidget::event(e);
}

void Form1::formActivate()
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

void Form1::startUp()
{
    expert_ = false;
    session_->setExpert(false);
    backupBut->setEnabled(false);

    settings_ = Settings::openForProgram(options_.settingsLocation, options_.programFile, std::cerr);

    // Left and Top are the client area's, on both sides: a window manager
    // may not have framed the window yet, and a frame position read at close
    // but put back as the client's would creep by the title bar's height.
    const QRect screenArea = screen()->geometry();
    const long left = settings_->readInteger(kForm, kLeft, (screenArea.width() - width()) / 2);
    const long top = settings_->readInteger(kForm, kTop, (screenArea.height() - height()) / 2);
    setGeometry(QRect(QPoint(static_cast<int>(left), static_cast<int>(top)), size()));

    // Ticking the box runs its change handler, which finds no sheets yet.
    expertBox->setChecked(settings_->readInteger(kForm, kExpert, 0) > 0);
    expert_ = expertBox->isChecked();
    session_->setExpert(expert_);

    image1->setSummaryFont(summaryFont());

    helpHook_ = std::make_unique<HelpHook>(helpWindow_.get());

    QString start = options_.startFolder;
    if (start.isEmpty())
        start = QString::fromStdString(settings_->readString(kFolder, kStartFolder, defaultStartFolder().toStdString()));
    if (!QFileInfo(start).isDir())
        start = fallbackFolder();
    const int changesBefore = folderChanges_;
    folderOutline->setDirectory(start);
    // The list may already show the start folder (the program started in
    // it); the folder is opened all the same.
    if (folderChanges_ == changesBefore)
        folderOutlineChange();
}

void Form1::folderOutlineChange()
{
    ++folderChanges_;
    dbFolder_ = folderOutline->directory();
    // An error while opening (control.ged unreadable) still leaves the
    // window showing how far the opening came.
    struct ShowState {
        Form1* form;
        ~ShowState() { form->showSessionState(); }
    } showState{this};
    backupLeft_ = false;
    delete backupFrame_;
    deleteMaintenanceSheet();
    session_->openFolder(QFile::encodeName(dbFolder_).toStdString());
}

void Form1::deleteMaintenanceSheet()
{
    delete maintSheet_;
}

PageSet Form1::pageSet() const
{
    if (backupFrame_)
        return PageSet::Backup;
    if (maintSheet_)
        return PageSet::Maintenance;
    return backupLeft_ ? PageSet::BackupLeft : PageSet::RecordTypes;
}

void Form1::showButtons()
{
    const WindowButtons buttons = windowButtons(*session_, pageSet());
    maintenancebut->setText(buttons.maintenanceCaption);
    maintenancebut->setEnabled(buttons.maintenanceEnabled);
    backupBut->setText(buttons.backupCaption);
    backupBut->setEnabled(buttons.backupEnabled);
    expertBox->setEnabled(buttons.expertEnabled);
}

void Form1::maintenancebutClick()
{
    if (maintSheet_) {
        // The walk takes the maintenance page away before it builds the
        // record-type pages.
        session_->scanRecordTypes();
        showButtons();
        return;
    }
    leaveRecordTypePages();
    session_->setReorganised(false);
    maintSheet_ = new CmpctSh(*session_, pageControl1);
    connect(maintSheet_, &CmpctSh::reorganised, this,
            [this](bool) { message->setText(messageText(session_->statusLine())); });
    showPage(maintSheet_, maintSheet_->windowTitle());
    showButtons();
    message->setText(QStringLiteral("Re-scan to update summary"));
}

void Form1::backupButClick()
{
    if (backupFrame_)
        return;
    if (backupLeft_) {
        session_->scanRecordTypes();
        showButtons();
        return;
    }
    // The backup page restores into the files that the maintenance page
    // shows: the two are never open side by side.
    leaveRecordTypePages();
    deleteMaintenanceSheet();
    backupFrame_ = new BkFrame(*session_, *settings_, pageControl1);
    showPage(backupFrame_, backupFrame_->windowTitle());
    showButtons();
}

void Form1::leaveRecordTypePages()
{
    session_->freeSheets();
    backupLeft_ = false;
}

void Form1::showPage(QWidget* page, const QString& title)
{
    page->setGeometry(tabSheet1->geometry());
    pageControl1->addTab(page, title);
    pageControl1->setCurrentWidget(page);
}

void Form1::tabSheet1Enter()
{
    if (!backupFrame_)
        return;
    delete backupFrame_;
    // A restore replaced the database's files: it is opened from scratch.
    if (session_->rescanNeeded()) {
        folderOutlineChange();
        return;
    }
    backupLeft_ = true;
    showButtons();
}

void Form1::showSessionState()
{
    setWindowTitle(QString::fromStdString(session_->caption()));
    message->setText(messageText(session_->statusLine()));
    showButtons();
}

void Form1::expertBoxChange()
{
    expert_ = expertBox->isChecked();
    session_->setExpert(expert_);
    // Each page is built again at the new level of detail; there are none
    // before a database opens.
    if (!session_->scanners().empty())
        session_->scanRecordTypes();
    showButtons();
}

void Form1::startFolderChanged(const std::string& folder)
{
    if (settings_)
        settings_->writeString(kFolder, kStartFolder, folder);
}

void Form1::walkStarted()
{
    // The record-type pages about to be built read the files afresh; no
    // page that works on the files as they were stays beside them.
    delete backupFrame_;
    deleteMaintenanceSheet();
    backupLeft_ = false;
    pacer_.restart();
    rememberedPage_ = pageControl1->currentWidget();
}

void Form1::walkEnded(bool restorePage)
{
    if (restorePage)
        pageControl1->setCurrentWidget(rememberedPage_ ? rememberedPage_.data() : tabSheet1);
}

void Form1::sheetsFreed()
{
    deleteSheets();
}

void Form1::deleteSheets()
{
    // Deleted at once, not later: their scanners are freed right after.
    for (auto it = sheets_.rbegin(); it != sheets_.rend(); ++it)
        delete *it;
    sheets_.clear();
    delete scanning_;
    scanning_ = nullptr;
}

void Form1::recordTypeStarted(int code)
{
    scanning_ = new RecTabSh(*session_, pacer_, code, pageControl1);
    showPage(scanning_, QString::fromStdString(displayText(session_->defs().typeName(code))));
}

void Form1::recordTypeFinished(int code, bool kept)
{
    RecTabSh* page = std::exchange(scanning_, nullptr);
    if (!page || page->recordType() != code)
        return;
    if (kept) {
        page->attach(*session_->scanners().back());
        sheets_.push_back(page);
        return;
    }
    delete page;
    if (sheets_.size() >= 2)
        pageControl1->setCurrentWidget(sheets_.back());
}

RecTabSh* Form1::sheetOf(int code) const
{
    if (scanning_ && scanning_->recordType() == code)
        return scanning_;
    for (RecTabSh* sheet : sheets_)
        if (sheet->recordType() == code)
            return sheet;
    return nullptr;
}

void Form1::summaryChanged()
{
    drawSummary();
    message->setText(messageText(session_->statusLine()));
    showButtons();
}

void Form1::stateChanged()
{
    showSessionState();
}

void Form1::drawSummary()
{
    image1->clearSummary();
    for (const auto& row : session_->summaryRows())
        if (row)
            image1->showRow(row->recordType,
                            QString::fromStdString(displayText(session_->defs().typeName(row->recordType))),
                            row->records, row->errors, row->warnings,
                            QString::fromStdString(displayText(row->remark)));
}

void Form1::scanProgress(int code, int position, int maximum)
{
    if (RecTabSh* sheet = sheetOf(code))
        sheet->showProgress(position, maximum);
}

void Form1::exitButtonClick()
{
    close();
}

void Form1::helpButtonClick()
{
    helpWindow_->showContents();
}

void Form1::closeEvent(QCloseEvent* e)
{
    if (closed_) {
        e->accept();
        return;
    }
    guarded(this, [this] { formCloseQuery(); });
    closed_ = true;
    guarded(this, [this] { formClose(); });
    e->accept();
}

void Form1::formCloseQuery()
{
    helpHook_.reset();
    helpWindow_->close();
}

void Form1::formClose()
{
    session_->showAdvice();
    if (settings_) {
        settings_->writeInteger(kForm, kLeft, geometry().x());
        settings_->writeInteger(kForm, kTop, geometry().y());
        settings_->writeInteger(kForm, kExpert, expert_ ? 1 : 0);
    }
    settings_.reset();
    session_->freeSheets();
}

}  // namespace vaultix::gui
