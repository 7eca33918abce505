#pragma once

#include "core/backup/archive_choice.h"
#include "gui/common/message_boxes.h"

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace vaultix {
class Session;
class Settings;
}  // namespace vaultix

namespace vaultix::gui {

// The backup page: the backup folder, the button that backs the open
// database up into it, the folder's archives in alphabetic or date order
// (delete one, or export a copy by double-click), and the restore group
// that judges the chosen archive and restores the database from it, whole
// or its control.ged only (a full restore keeps the database as it was in a
// safety archive first); the chosen archive, or all, can be verified by
// what they hold; and the damaged records of the database can be taken
// back from the newest of the folder's archives that holds each sound.
//
// Hosting it: free the record-type pages first (they hold the record files
// that a restore overwrites), disable the Maintenance button, then
//     auto* page = new BackupPage(session(), *settings(), pages);
//     pages->addTab(page, page->windowTitle());  // "Backup and Restore"
//     pages->setCurrentWidget(page);
//     connect(page, &BackupPage::restored, this, [this] { ... });  // optional
// Each showing is a new page: delete it when the Summary page is entered,
// then reopen the database folder when `session().rescanNeeded()` (a
// restore replaced its files; `restored` was emitted then), otherwise set
// the Back-up button to "Re-scan". The page reads the session's open
// database and its fault flags and the settings for its whole life: delete
// it before the session opens another folder, and before either goes.
class BackupPage : public QWidget {
    Q_OBJECT

public:
    BackupPage(Session& session, Settings& settings, QWidget* parent = nullptr);
    ~BackupPage() override;

    // The backup folder before the user has chosen one.
    [[nodiscard]] static QString defaultBackupFolder();

    [[nodiscard]] bool alphaOrder() const { return alphaOrder_; }
    [[nodiscard]] const std::string& chosenEntry() const { return choice_.chosenEntry(); }
    [[nodiscard]] const std::filesystem::path& chosenArchive() const { return choice_.chosenArchive(); }

    // Refills the archive list, from the folder it was read from, in the
    // chosen order.
    void fillList();

signals:
    // A restore or a rescue replaced the database's files (or its
    // control.ged): the session's rescan-needed flag is set, and what the
    // window shows of the database is out of date.
    void restored();

private:
    void buildControls();
    void setTabOrder();
    void connectHandlers();

    void backupFolderEntered();
    void backupFolderTyped();
    void tellMissingFolder();
    void sortOrderChanged();
    void archiveClicked();
    void archiveDoubleClicked(const QListWidgetItem* item);
    void backupClicked();
    void deleteArchiveClicked();
    void browseClicked();
    void restoreClicked();
    void helpClicked();
    // Verifying archives by what they hold (backup_page_checks.cpp): the
    // chosen one, or every one the list shows, off the window's thread with
    // the bar showing how far it got.
    void verifyClicked();
    void verifyAllClicked();
    void buildVerifyControls();
    void showVerifyProgress(int position, int maximum);
    // The rescue (backup_page_rescue.cpp): the plan made off the window's
    // thread, shown in its dialog, then carried out as the dialog says.
    void rescueClicked();
    void buildRescueControls();
    // Where a full restore keeps the database as it was: the listed folder,
    // or the chosen archive's own when the list shows a folder that is not
    // there.
    [[nodiscard]] std::filesystem::path safetyArchiveFolder() const;

    // Shows the chosen archive and its judgement, and which buttons it
    // allows; `entry` is the archive's file name as stored.
    void displayListEntry(const std::string& entry, const std::filesystem::path& archive, bool fromList);
    void forgetChoice();
    [[nodiscard]] std::filesystem::path typedFolder() const;
    // Lists the archives of `folder`, which the list then stands for.
    void listFolder(const std::filesystem::path& folder);

    Session& session_;
    Settings& settings_;
    GuiUserInterface userInterface_{this};
    ArchiveChoice choice_;
    bool chosenFromList_ = false;
    // The folder the list was read from: Delete, Restore and the export act
    // on the archives it shows there, whatever the field holds meanwhile.
    std::filesystem::path listedFolder_;
    QString missingFolder_;  // typed, not there, and not yet told
    bool alphaOrder_ = true;
    bool filling_ = false;

    QLabel* archiveHeading;
    QLineEdit* directoryEdit;
    QToolButton* directoryButton;
    QPushButton* backupButton;
    QGroupBox* sortBox;
    QRadioButton* alphabeticalButton;
    QRadioButton* byDateButton;
    QListWidget* backupList;
    QPushButton* helpButton;
    QPushButton* deleteArchiveButton;
    QGroupBox* restoreBox;
    QLabel* chosenEntryHeading;
    QLabel* chosenEntryLabel;
    QPushButton* restoreButton;
    QLabel* browseHeading;
    QLabel* judgementLabel;
    QPushButton* browseButton;
    QCheckBox* controlGedOnlyBox;
    QLabel* restoreResultLabel;
    QPushButton* verifyButton;
    QPushButton* verifyAllButton;
    QProgressBar* verifyProgress;
    QPushButton* rescueButton;
};

}  // namespace vaultix::gui
