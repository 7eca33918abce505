/*
 * Lets the user back up the open database into a folder, see the archives there, copy or delete
 * one, and restore from one. The constructor builds the controls and loads the saved folder before
 * it connects any handler, so setting up the widgets triggers no work. Two pieces of state tie the
 * handlers together: the folder the list was last read from, and the archive now chosen, which a
 * click in the list and the browse dialog both set through displayListEntry. Copying, backing up
 * and restoring run as window jobs, and their results are shown once the job has returned. A
 * successful restore marks the session for a rescan and then emits restored().
 */
#include "gui/pages/backup_page.h"

#include "gui/common/caption_width.h"
#include "gui/common/clipped_text.h"
#include "gui/common/control_placing.h"
#include "gui/common/path_conversion.h"
#include "gui/common/window_fonts.h"
#include "gui/common/window_jobs.h"
#include "gui/dialogs/file_dialogs.h"
#include "gui/help/help_hook.h"

#include "core/backup/archive_files.h"
#include "core/backup/archive_list.h"
#include "core/backup/archive_name.h"
#include "core/backup/archive_writer.h"
#include "core/platform/file_system.h"
#include "core/platform/local_time.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/session/session.h"
#include "core/settings/settings.h"
#include "core/verify/safe_restore.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>
#include <QToolButton>

#include <utility>

namespace vaultix::gui {

namespace {

// The three sections share one key name, so the backup folder, the folder last browsed for a
// restore and the folder last exported to are saved independently.
const std::string kBackup = "Backup";
const std::string kRestore = "Restore";
const std::string kExport = "Export";
const std::string kFolder = "Folder";

// Used both as the button's width and as the field's right text margin; the two must agree, or
// typed text would run under the button.
constexpr int kFolderButtonWidth = 23;


// Also used with an empty caption for the fields that are filled in later, such as the chosen
// entry and the judgement.
QLabel* panel(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height)
{
    QLabel* label = placedLabel(parent, name, caption, left, top, width, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// Controls inside a group box are placed within its frame and caption.
template <class Widget>
Widget* inBox(Widget* widget, int left, int top)
{
    // The widget's parent must be a QGroupBox: the cast gives null for anything else, and the
    // result is dereferenced at once. Only the position changes, so callers place the control at
    // 0, 0 with its final size and give the real offset here.
    const QPoint origin = boxClientOrigin(*qobject_cast<const QGroupBox*>(widget->parentWidget()));
    widget->move(origin.x() + left, origin.y() + top);
    return widget;
}

}  // namespace

// Only a path is built here. The folder is created in backupClicked, after the user has agreed.
QString BackupPage::defaultBackupFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\stirpex");
#else
    return QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/Stirpex"));
#endif
}

BackupPage::BackupPage(Session& session, Settings& settings, QWidget* parent)
    : QWidget(parent), session_(session), settings_(settings)
{
    setObjectName(QStringLiteral("backupPage"));
    setWindowTitle(QStringLiteral("Backup and Restore"));
    setFont(windowFont());
    resize(kWindowClientSize);
    // This has to come first: the tab order and the connections below use the control pointers
    // that it fills in.
    buildControls();
    setTabOrder();

    directoryEdit->setText(
        QString::fromStdString(settings_.readString(kBackup, kFolder, defaultBackupFolder().toStdString())));
    backupButton->setText(QStringLiteral("Do Back-up"));
    // No handler is connected yet, so checking the button does not reach sortOrderChanged; that is
    // why alphaOrder_ is set by hand as well.
    alphabeticalButton->setChecked(true);
    alphaOrder_ = true;
    controlGedOnlyBox->setChecked(false);
    connectHandlers();
    setProperty("helpContext", helpContextNumber(HelpContext::BackupPage));
    // Set directly rather than through listFolder, as there is no earlier choice to drop. From
    // here on, leaving the field unedited finds the same folder and does nothing.
    listedFolder_ = typedFolder();
    guarded(this, [this] { fillList(); });
}

BackupPage::~BackupPage()
{
    // The field loses the focus as it goes, after this page's own members:
    // that is no folder confirmed.
    disconnect(directoryEdit, nullptr, this, nullptr);
}

void BackupPage::buildControls()
{
    archiveHeading = placedLabel(this, "archiveHeading", "Backup to Archive", 18, 20, 103, 17);
    archiveHeading->setFont(fixedPitchFont());
    // 328 is the x position where the right-hand column begins, with sortBox.
    growToCaption(archiveHeading, 328);
    QPalette black = archiveHeading->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    archiveHeading->setPalette(black);

    // The folder field: the text, and at its right the button that opens
    // the folder dialog.
    directoryEdit = placed(new QLineEdit(this), "directoryEdit", 16, 40, 250, 23);
    directoryEdit->setToolTip(QStringLiteral("Click on the right to set your backup folder."));
    directoryEdit->setTextMargins(0, 0, kFolderButtonWidth, 0);
    // The button is a child of the field, so its position is relative to it: 250 - 23 = 227 puts
    // it flush with the right edge.
    directoryButton = placed(new QToolButton(directoryEdit), "directoryButton", 250 - kFolderButtonWidth, 0,
                             kFolderButtonWidth, 23);
    directoryButton->setText(QStringLiteral("..."));
    // Without its own cursor the button would inherit the text cursor of the field it sits in.
    directoryButton->setCursor(Qt::ArrowCursor);
    // The only way to the folder dialog: the keyboard reaches it too.
    directoryButton->setFocusPolicy(Qt::StrongFocus);

    backupButton = placedButton(this, "backupButton", "Do Back-up", 208, 88, 75, 25);
    backupButton->setToolTip(QStringLiteral("Backup the current database."));

    sortBox = placed(new QGroupBox(QStringLiteral("List of Backup Entries"), this), "sortBox", 328, 40, 213, 40);
    alphabeticalButton = inBox(placed(new QRadioButton(QStringLiteral("Alphabetic order"), sortBox), "alphabeticalButton", 0,
                                 0, 106, 19),
                          16, 0);
    byDateButton =
        inBox(placed(new QRadioButton(QStringLiteral("Date Order"), sortBox), "byDateButton", 0, 0, 75, 19), 128, 0);
    // Both buttons must be in place before this, because the limit for the first one is where the
    // second begins.
    growToCaption(alphabeticalButton, byDateButton->x());
    growToCaption(byDateButton, sortBox->width() - kBoxClientOrigin.x());

    backupList = placed(new QListWidget(this), "backupList", 335, 88, 248, 248);
    backupList->setSelectionMode(QAbstractItemView::SingleSelection);
    backupList->setItemDelegate(new ClippedTextDelegate(backupList));
    backupList->setToolTip(QStringLiteral("Click to select a ZIP Archive for Restore.\n"
                                          "Double-click to export a copy ZIP Archive."));

    helpButton = placedButton(this, "helpButton", "Help", 368, 360, 75, 25);
    deleteArchiveButton = placedButton(this, "deleteArchiveButton", "Delete archive entry", 40, 88, 123, 25);
    // Delete and Restore start disabled; displayListEntry enables them as far as the chosen
    // archive allows.
    deleteArchiveButton->setEnabled(false);

    restoreBox = placed(new QGroupBox(QStringLiteral("Restore Database"), this), "restoreBox", 8, 136, 291, 258);
    // The box's caption is in the fixed-pitch face; what it holds keeps the
    // page's own font, in which every caption and judgement fits its panel.
    restoreBox->setFont(fixedPitchFont());
    chosenEntryHeading = inBox(panel(restoreBox, "chosenEntryHeading", "Chosen back-up entry", 0, 0, 170, 13), 16, 0);
    chosenEntryLabel = inBox(panel(restoreBox, "chosenEntryLabel", "", 0, 0, 256, 21), 15, 24);
    chosenEntryLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    chosenEntryLabel->setLineWidth(1);
    restoreButton = inBox(placedButton(restoreBox, "restoreButton", "Restore Database", 0, 0, 112, 25), 160, 136);
    restoreButton->setEnabled(false);
    browseHeading = inBox(panel(restoreBox, "browseHeading", "or browse for other archive", 0, 0, 170, 18), 16, 64);
    judgementLabel = inBox(panel(restoreBox, "judgementLabel", "", 0, 0, 257, 23), 15, 104);
    browseButton = inBox(placedButton(restoreBox, "browseButton", "", 0, 0, 32, 18), 192, 64);
    browseButton->setText(QStringLiteral(u"\u00B7\u00B7\u00B7"));
    browseButton->setToolTip(QStringLiteral("Look for a ZIP archive not in the right-hand list."));
    controlGedOnlyBox = inBox(placed(new QCheckBox(QStringLiteral("Control.ged only"), restoreBox), "controlGedOnlyBox", 0, 0, 115, 21),
                    15, 136);
    controlGedOnlyBox->setToolTip(QStringLiteral("Check this to restore only file control.ged."));
    restoreResultLabel = inBox(panel(restoreBox, "restoreResultLabel", "", 0, 0, 257, 28), 15, 199);

    // A font set on the box passes down to its children, so each child is given the page's font
    // explicitly. judgementLabel is left out because it gets a bold copy of that font below.
    for (QWidget* child : {static_cast<QWidget*>(chosenEntryHeading), static_cast<QWidget*>(chosenEntryLabel),
                           static_cast<QWidget*>(restoreButton), static_cast<QWidget*>(browseHeading),
                           static_cast<QWidget*>(browseButton), static_cast<QWidget*>(controlGedOnlyBox),
                           static_cast<QWidget*>(restoreResultLabel)})
        child->setFont(windowFont());
    QFont bold = windowFont();
    bold.setBold(true);
    judgementLabel->setFont(bold);
    buildVerifyControls();
    buildRescueControls();
}

void BackupPage::setTabOrder()
{
    // Qt takes the tab order in pairs, so each control is chained to the one before it. A control
    // added to the page needs its place in this list.
    QWidget* previous = directoryEdit;
    for (QWidget* next :
         {static_cast<QWidget*>(directoryButton), static_cast<QWidget*>(backupButton),
          static_cast<QWidget*>(alphabeticalButton), static_cast<QWidget*>(byDateButton),
          static_cast<QWidget*>(backupList), static_cast<QWidget*>(helpButton), static_cast<QWidget*>(deleteArchiveButton),
          static_cast<QWidget*>(restoreButton), static_cast<QWidget*>(browseButton), static_cast<QWidget*>(controlGedOnlyBox),
          static_cast<QWidget*>(verifyButton), static_cast<QWidget*>(verifyAllButton),
          static_cast<QWidget*>(rescueButton)}) {
        // The qualification is needed: this class's own setTabOrder() hides the static function of
        // QWidget.
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void BackupPage::connectHandlers()
{
    connectGuarded(directoryButton, &QToolButton::clicked, this, &BackupPage::backupFolderEntered);
    // Enter, or leaving the field, confirms a folder typed into it.
    connectGuarded(directoryEdit, &QLineEdit::editingFinished, this, &BackupPage::backupFolderTyped);
    // The two buttons are one exclusive group: the first one's change
    // covers both.
    connectGuarded(alphabeticalButton, &QRadioButton::toggled, this, &BackupPage::sortOrderChanged);
    // A click chooses, also on the entry already chosen (it is judged again
    // with "Control.ged only" as it is now); the keys that select (an arrow,
    // Space) choose too, while a press of the mouse leaves it to the click.
    // The focus coming into the list marks an entry without selecting it:
    // that chooses nothing.
    connectGuarded(backupList, &QListWidget::itemClicked, this, &BackupPage::archiveClicked);
    // filling_ shuts out the selection changes that fillList causes itself when it empties the
    // list. An arrow key moves the selection with no mouse button down and so chooses at once;
    // during a mouse press a button is down, and itemClicked does the choosing on release.
    connect(backupList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!filling_ && !backupList->selectedItems().isEmpty() && QGuiApplication::mouseButtons() == Qt::NoButton)
            guarded(this, [this] { archiveClicked(); });
    });
    // The first click of the pair has already chosen the entry through itemClicked, so a
    // double-click both chooses and exports.
    connect(backupList, &QListWidget::itemDoubleClicked, this,
            [this](const QListWidgetItem* item) { guarded(this, [this, item] { archiveDoubleClicked(item); }); });
    connectGuarded(backupButton, &QPushButton::clicked, this, &BackupPage::backupClicked);
    connectGuarded(deleteArchiveButton, &QPushButton::clicked, this, &BackupPage::deleteArchiveClicked);
    connectGuarded(browseButton, &QPushButton::clicked, this, &BackupPage::browseClicked);
    connectGuarded(restoreButton, &QPushButton::clicked, this, &BackupPage::restoreClicked);
    connectGuarded(helpButton, &QPushButton::clicked, this, &BackupPage::helpClicked);
    connectGuarded(verifyButton, &QPushButton::clicked, this, &BackupPage::verifyClicked);
    connectGuarded(verifyAllButton, &QPushButton::clicked, this, &BackupPage::verifyAllClicked);
    connectGuarded(rescueButton, &QPushButton::clicked, this, &BackupPage::rescueClicked);
}

std::filesystem::path BackupPage::typedFolder() const
{
    return stdPath(directoryEdit->text());
}

void BackupPage::listFolder(const std::filesystem::path& folder)
{
    // Called with the folder already listed, this simply reads it again and keeps the choice.
    // listedFolder_ must change before fillList, which reads from it.
    if (folder != listedFolder_) {
        listedFolder_ = folder;
        // An archive chosen from the list of another folder is no longer
        // one the list shows; one chosen by browsing stays chosen.
        if (chosenFromList_)
            forgetChoice();
    }
    fillList();
}

void BackupPage::forgetChoice()
{
    // The choice and everything shown or enabled because of it are reset together, so no button
    // can act on an archive the panel has stopped naming. "Verify all" is not touched: it depends
    // on the list, and fillList sets it.
    choice_ = ArchiveChoice();
    chosenFromList_ = false;
    chosenEntryLabel->clear();
    chosenEntryLabel->setToolTip({});
    judgementLabel->clear();
    judgementLabel->setToolTip({});
    restoreButton->setEnabled(false);
    deleteArchiveButton->setEnabled(false);
    verifyButton->setEnabled(false);
}

void BackupPage::fillList()
{
    // The names are read before the list is touched: if reading throws, the old entries stay and
    // filling_ is not left set.
    const std::vector<std::string> names = listArchives(session_.fileSystem(), listedFolder_,
                                                        alphaOrder_ ? ArchiveOrder::Alphabetic : ArchiveOrder::Date);
    filling_ = true;
    // This also drops the current row, while choice_ and its panel stay. After a refill the chosen
    // archive may therefore no longer be highlighted, which deleteArchiveClicked checks for.
    backupList->clear();
    for (const std::string& name : names) {
        // The visible text is converted for display; the handlers take the name from the item's
        // data instead, so the conversion cannot change which file they work on.
        auto* item = new QListWidgetItem(qtName(name), backupList);
        // The name as stored, for the file operations.
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
    filling_ = false;
    verifyAllButton->setEnabled(!names.empty());
}

void BackupPage::displayListEntry(const std::string& entry, const std::filesystem::path& archive, bool fromList)
{
    // The judgement is made in choice_, and the page only applies the answer. The check box is
    // read at this moment, so ticking it later does not change what is shown until the archive is
    // chosen again.
    const ArchiveChoice::Shown shown = choice_.choose(entry, archive, fromList, session_.database().name(),
                                                      controlGedOnlyBox->isChecked(), userInterface_, userMonthNames());
    chosenEntryLabel->setText(QString::fromStdString(shown.chosenEntryText));
    tipWhenClipped(*chosenEntryLabel);
    judgementLabel->setText(QString::fromStdString(shown.judgement));
    judgementLabel->setToolTip({});
    restoreButton->setEnabled(shown.restoreEnabled);
    deleteArchiveButton->setEnabled(shown.enableDelete);
    // Verifying needs just an archive, so it is possible even where the judgement rules out a
    // restore.
    verifyButton->setEnabled(!choice_.chosenArchive().empty());
    // Remembered for listFolder, which drops a choice made from the list but keeps one made by
    // browsing.
    chosenFromList_ = fromList;
}

void BackupPage::backupFolderEntered()
{
    const QString folder =
        FileDialogs::ask(this, {FileRequest::Kind::Folder, QStringLiteral("Backup folder"), directoryEdit->text(), {}});
    // An empty answer means the dialog was cancelled: setting, field and list stay as they are.
    if (folder.isEmpty())
        return;
    // The folder is saved when it comes from the dialog; backupFolderTyped does not write the
    // setting.
    settings_.writeString(kBackup, kFolder, folder.toStdString());
    // Setting the text from code does not emit editingFinished. With the field and listedFolder_
    // in step, leaving the field later is not taken for a new folder.
    directoryEdit->setText(folder);
    listFolder(stdPath(folder));
}

void BackupPage::backupFolderTyped()
{
    const std::filesystem::path folder = typedFolder();
    // editingFinished also comes when the field loses the focus without an edit; the list is not
    // read again for that.
    if (folder == listedFolder_)
        return;
    listFolder(folder);
    if (isBackupFolder(session_.fileSystem(), folder))
        return;
    // Said once the focus has gone where the user sent it: a box in the
    // middle of the change would swallow the click that left the field.
    // Do Back-up asks about a missing folder itself.
    missingFolder_ = directoryEdit->text();
    // With the page as the context object, Qt drops the queued call if the page is destroyed
    // before it runs.
    QMetaObject::invokeMethod(this, [this] { guarded(this, [this] { tellMissingFolder(); }); }, Qt::QueuedConnection);
}

void BackupPage::tellMissingFolder()
{
    // Taking the text out and clearing it means one message per missing folder: a second queued
    // call finds it empty, and so does one that runs after backupClicked has cleared it. The
    // folder is then tested again, since it may have been changed or created in the meantime.
    const QString folder = std::exchange(missingFolder_, QString());
    if (folder.isEmpty() || stdPath(folder) != listedFolder_ || isBackupFolder(session_.fileSystem(), listedFolder_))
        return;
    MessageBoxes::show(this, MessageKind::Information,
                       QStringLiteral("The backup folder %1 does not exist: no archive is listed.").arg(folder),
                       Buttons::Ok, HelpContext::BackupPage);
}

void BackupPage::sortOrderChanged()
{
    // Choosing "Date Order" unchecks this button, so toggled arrives with it off, alphaOrder_
    // becomes false and the list is read again in date order.
    alphaOrder_ = alphabeticalButton->isChecked();
    fillList();
}

void BackupPage::archiveClicked()
{
    // The current item is used rather than one passed by a signal, so that the mouse and the
    // keyboard can share this handler.
    const QListWidgetItem* item = backupList->currentItem();
    if (!item)
        return;
    const std::string entry = item->data(Qt::UserRole).toByteArray().toStdString();
    // The path is built from listedFolder_, not from the field, which may hold text not yet
    // confirmed.
    displayListEntry(entry, listedFolder_ / pathFromUtf8(entry), true);
}

void BackupPage::archiveDoubleClicked(const QListWidgetItem* item)
{
    // Cleared before the dialog, so that the result of an earlier copy does not stand beside one
    // that is cancelled or fails.
    restoreResultLabel->clear();
    const QString folder = FileDialogs::ask(this, {FileRequest::Kind::Folder, QStringLiteral("Save ZIP Archive"),
                                      QString::fromStdString(settings_.readString(kExport, kFolder, "")),
                                      {}});
    if (!item || folder.isEmpty())
        return;
    // Saved before copying, so the folder is offered again even if this copy fails.
    settings_.writeString(kExport, kFolder, folder.toStdString());
    const std::string entry = item->data(Qt::UserRole).toByteArray().toStdString();
    // The archive the list shows, in the folder it was read from.
    const std::filesystem::path archive = listedFolder_ / pathFromUtf8(entry);
    ArchiveCopy copy = ArchiveCopy::Complete;
    try {
        // A copy can fail in two ways: an exception ends in the warning box, while a return value
        // other than Complete shows as "Copy failed" in the panel. copy is filled by reference, so
        // it may be read only after run() has returned.
        WindowJobs::of(this).run([&] { copy = exportArchive(session_.fileSystem(), archive, stdPath(folder)); });
    } catch (const std::exception& error) {
        MessageBoxes::show(this, MessageKind::Warning, messageText(error.what()), Buttons::Ok, HelpContext::None);
        return;
    }
    restoreResultLabel->setText(copy == ArchiveCopy::Complete ? QStringLiteral("Copy complete")
                                                              : QStringLiteral("Copy failed "));
}

void BackupPage::backupClicked()
{
    // A folder typed into the field is the one backed up into, and the list
    // shows it afterwards.
    missingFolder_.clear();
    // A button can be clicked without taking the focus from the field, as on macOS, so the typed
    // folder may not have been confirmed yet.
    if (typedFolder() != listedFolder_)
        listFolder(typedFolder());
    // A copy, so that the folder the user is asked about is the one created and written to, even
    // if listedFolder_ changes while the box is open.
    const std::filesystem::path folder = listedFolder_;
    if (!isBackupFolder(session_.fileSystem(), folder)) {
        // The default folder does not exist before the first backup; any
        // folder is created only when the user says so, one level deep.
        if (MessageBoxes::show(this, MessageKind::Confirmation,
                               QStringLiteral("The backup folder %1 does not exist.\nCreate it?")
                                   .arg(directoryEdit->text()),
                               Buttons::OkCancel, HelpContext::BackupPage) != Answer::Ok)
            return;
        ensureBackupFolder(session_.fileSystem(), folder);
    }
    // '-' stands for a check without findings. Any other marker goes into the archive with the
    // backup and brings up the notice at the end.
    const char marker = faultMarker(session_.hasErrors(), session_.hasWarnings(), session_.spaceFileMissing());
    const std::tm now = localTimeNow();
    WindowJobs::of(this).run(
        [&] { backUpDatabase(session_.database().path, folder, now, marker, session_.fileSystem()); });
    // Reached only when the job did not throw, so a failed backup leaves the button ready for
    // another try.
    backupButton->setText(QStringLiteral("Done!"));
    backupButton->setEnabled(false);
    fillList();
    if (marker != '-')
        MessageBoxes::show(this, MessageKind::Information,
                           QStringLiteral("The check found errors or warnings, so the archive is marked as made "
                                          "with faults (x in its name).\nIt cannot restore the whole database "
                                          "later, only its control.ged."),
                           Buttons::Ok, HelpContext::BackupPage);
}

void BackupPage::deleteArchiveClicked()
{
    // Only the entry that the list highlights goes, and only when it is the
    // archive chosen: never one chosen earlier or browsed to.
    const QListWidgetItem* item = backupList->currentItem();
    const std::string entry = item ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
    const std::filesystem::path archive = listedFolder_ / pathFromUtf8(entry);
    // Name and full path must both match. If a.zip is highlighted here but an a.zip from another
    // folder was browsed to, the names agree, the paths differ and nothing is deleted. After the
    // list is refilled no row is current, so the entry is empty and the button just goes off until
    // an archive is chosen again.
    if (entry.empty() || entry != choice_.chosenEntry() || archive != choice_.chosenArchive()) {
        deleteArchiveButton->setEnabled(false);
        return;
    }
    if (MessageBoxes::show(this, MessageKind::Confirmation, QStringLiteral("Delete archive %1?").arg(qtPath(archive)),
                           Buttons::OkCancel, HelpContext::BackupPage) != Answer::Ok)
        return;
    // On failure the list, the choice and the buttons stay as they were, so the user can try
    // again.
    if (!deleteArchive(session_.fileSystem(), archive)) {
        MessageBoxes::show(this, MessageKind::Information, QStringLiteral("Delete failed"), Buttons::Ok, HelpContext::None);
        return;
    }
    deleteArchiveButton->setEnabled(false);
    // The panel goes on naming the archive, which is gone: nothing is
    // restored from it.
    restoreButton->setEnabled(false);
    fillList();
}

void BackupPage::browseClicked()
{
    // The dialog starts in the last browsed folder, else in the saved backup folder, else with no
    // folder given. With D:\bk saved for backups, the first browse starts there; once a file from
    // E:\old is picked, the next one starts in E:\old.
    const std::string backup = settings_.readString(kBackup, kFolder, "");
    const QString start = QString::fromStdString(settings_.readString(kRestore, kFolder, backup));
    const QString file = FileDialogs::ask(this, {FileRequest::Kind::Open, QStringLiteral("Choose File to Process"), start,
                                    QStringLiteral("Archive files (*.zip)")});
    if (file.isEmpty())
        return;
    const QFileInfo chosen(file);
    settings_.writeString(kRestore, kFolder, QDir::toNativeSeparators(chosen.absolutePath()).toStdString());
    // The file name shows at once; displayListEntry then replaces it with the text that choose()
    // returns.
    chosenEntryLabel->setText(chosen.fileName());
    displayListEntry(storedName(chosen.fileName()), stdPath(chosen.absoluteFilePath()), false);
}

void BackupPage::restoreClicked()
{
    // The choice may be old by now, so the file is looked up again before any question is asked.
    if (!session_.fileSystem().isRegularFile(choice_.chosenArchive())) {
        // Deleted, moved or renamed since it was chosen.
        restoreButton->setEnabled(false);
        MessageBoxes::show(this, MessageKind::Information,
                           QStringLiteral("The archive %1 is no longer there: nothing was restored.")
                               .arg(qtPath(choice_.chosenArchive())),
                           Buttons::Ok, HelpContext::BackupPage);
        return;
    }
    // No mode means no restore, and the page is left unchanged.
    const auto mode = choice_.restoreMode(controlGedOnlyBox->isChecked(), userInterface_);
    if (!mode)
        return;
    // The archive is named as the panel shows it, with its date.
    const QString archive = chosenEntryLabel->text().isEmpty() ? qtName(choice_.chosenEntry()) : chosenEntryLabel->text();
    const QString database = qtName(session_.database().name());
    // The two-argument arg() fills both places in one pass, so a name that itself contains "%2" is
    // not substituted again.
    QString question =
        *mode == RestoreMode::Full
            ? QStringLiteral("Restore database %1 from the backup %2?\nEvery file of the database is replaced; "
                             "the database as it is now is kept in an archive of the backup folder first.")
                  .arg(database, archive)
            : QStringLiteral("Replace control.ged of database %1 with the one in the backup %2?")
                  .arg(database, archive);
    if (choice_.faultySafetyArchive())
        question += QStringLiteral("\nThis archive holds the database as it was before the last restore; its "
                                   "check found faults in it then.");
    if (MessageBoxes::show(this, MessageKind::Confirmation, question, Buttons::OkCancel, HelpContext::BackupPage) !=
        Answer::Ok)
        return;
    const bool controlGedOnly = controlGedOnlyBox->isChecked();
    const std::filesystem::path safetyFolder = safetyArchiveFolder();
    const std::tm now = localTimeNow();
    SafeRestore result;
    // The job fills result by reference; it is read after run() has returned.
    WindowJobs::of(this).run([&] {
        result = restoreWithSafetyArchive(choice_, session_.database().path, controlGedOnly, safetyFolder, now,
                                          userInterface_, session_.fileSystem());
    });
    // Without a restore the list, the buttons and the session's rescan flag keep their state.
    if (!result.restored)
        return;
    // The archive kept of the old database may lie in the listed folder, so the list is read again
    // to show it.
    fillList();
    restoreButton->setEnabled(false);
    // The check's findings, which name the next archive, were about the
    // files just replaced.
    backupButton->setEnabled(false);
    backupButton->setToolTip(QStringLiteral("The database was restored: check it on the Summary page before the "
                                            "next backup."));
    // The flag is set before the signal, so that a slot called directly by restored() already
    // finds the session marked for a rescan.
    session_.setRescanNeeded();
    emit restored();
    // safetyArchive may be empty; the message then leaves out the part about where the old
    // database is.
    const QString kept = result.safetyArchive
                             ? QStringLiteral("; the database as it was is in %1").arg(qtPath(*result.safetyArchive))
                             : QString();
    MessageBoxes::show(this, MessageKind::Information,
                       QStringLiteral("Database %1 restored from %2%3.\nGo back to the Summary page to check it; it "
                                      "can be backed up again once it is checked.")
                           .arg(database, archive, kept),
                       Buttons::Ok, HelpContext::BackupPage);
}

void BackupPage::helpClicked()
{
    HelpHook::showContext(helpContextNumber(HelpContext::BackupPage));
}

}  // namespace vaultix::gui
