#include "main_window.h"

#include "directory_list_box.h"
#include "drive_combo_box.h"
#include "help_hook.h"
#include "help_window.h"
#include "message_boxes.h"
#include "records/rec_data.h"
#include "summary_image.h"
#include "window_fonts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <iostream>

namespace vaultix::gui {

namespace {

constexpr int kClientWidth = 618;
constexpr int kClientHeight = 451;
// The group box's frame and caption take this much of it; its two pickers
// are placed within what is left.
constexpr QPoint kBoxClientOrigin(2, 18);

const std::string kFolder = "Folder";
const std::string kStartFolder = "StartFolder";
const std::string kForm = "Form";
const std::string kLeft = "Left";
const std::string kTop = "Top";
const std::string kExpert = "expert";

template <class Widget>
Widget* placed(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* label(QWidget* page, const char* name, const char* caption, int left, int top, int width, int height)
{
    auto* result = placed(new QLabel(QString::fromLatin1(caption), page), name, left, top, width, height);
    result->setTextFormat(Qt::PlainText);
    return result;
}

QPushButton* button(QWidget* page, const char* name, const char* caption, int left, int top, int width,
                    int height)
{
    return placed(new QPushButton(QString::fromLatin1(caption), page), name, left, top, width, height);
}

}  // namespace

Form1::Form1(Options options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      options_(std::move(options)),
      helpWindow_(std::make_unique<HelpWindow>())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Stirpex Vaultix"));
    setFont(windowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(336, 110);
    setFixedSize(kClientWidth, kClientHeight);

    pageControl1 = placed(new QTabWidget(this), "pageControl1", 0, 0, kClientWidth, kClientHeight);
    pageControl1->setProperty("helpContext", 10);
    tabSheet1 = new QWidget;
    tabSheet1->setObjectName(QStringLiteral("tabSheet1"));
    pageControl1->addTab(tabSheet1, QStringLiteral("Summary"));
    buildSummaryPage();
    setTabOrder();

    connect(exitButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { exitButtonClick(); }); });
    connect(helpButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { helpButtonClick(); }); });
    connect(expertBox, &QCheckBox::toggled, this, [this] { guarded(this, [this] { expertBoxChange(); }); });
    // The folder list's change arrives inside the handler that moved the
    // list, and errors go back to that handler's edge.
    connect(folderOutline, &DirectoryListBox::changed, this, &Form1::folderOutlineChange);
}

Form1::~Form1() = default;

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
        guarded(this, [this] { formActivate(); });
    // A window manager may show the window without activating it; start-up
    // then follows the first showing, once the window is on screen.
    if (e->type() == QEvent::Show && !started_)
        QMetaObject::invokeMethod(
            this, [this] { guarded(this, [this] { formActivate(); }); }, Qt::QueuedConnection);
    return QWidget::event(e);
}

void Form1::formActivate()
{
    if (started_)
        return;
    started_ = true;

    flags_ = DatabaseFlags{};
    expert_ = false;
    backupBut->setEnabled(false);

    settings_ = Settings::openForProgram(options_.settingsLocation, options_.programFile, std::cerr);

    const QRect screenArea = screen()->geometry();
    const long left = settings_->readInteger(kForm, kLeft, (screenArea.width() - width()) / 2);
    const long top = settings_->readInteger(kForm, kTop, (screenArea.height() - height()) / 2);
    move(static_cast<int>(left), static_cast<int>(top));

    // Ticking the box runs its change handler, which finds no sheets yet.
    expertBox->setChecked(settings_->readInteger(kForm, kExpert, 0) > 0);
    expert_ = expertBox->isChecked();

    recData_ = std::make_unique<RecData>();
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
}

void Form1::expertBoxChange()
{
    expert_ = expertBox->isChecked();
    // With record-type sheets, each is built again at the new level of
    // detail; there are none before a database opens.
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
    if (settings_) {
        settings_->writeInteger(kForm, kLeft, x());
        settings_->writeInteger(kForm, kTop, y());
        settings_->writeInteger(kForm, kExpert, expert_ ? 1 : 0);
    }
    settings_.reset();
    recData_.reset();
}

}  // namespace vaultix::gui
