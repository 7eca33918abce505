#pragma once

#include "gui/common/message_boxes.h"
#include "gui/pages/backup_page.h"
#include "gui/pages/maintenance_page.h"
#include "core/session/session.h"
#include "core/settings/settings.h"
#include "gui/window/paint_pacer.h"
#include "gui/window/session_observer_relay.h"
#include "gui/window/window_buttons.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vaultix::gui {

class DirectoryListBox;
class DriveComboBox;
class HelpHook;
class HelpWindow;
class RecordTypePage;
class SummaryTable;

// The program's main window: the Summary page with the folder pickers, the
// buttons that switch between the kinds of pages, and the summary table;
// and one page per record type of the open database.
class MainWindow : public QWidget, private SessionObserver {
    Q_OBJECT

public:
    struct Options {
        SettingsLocation settingsLocation;
        std::string programFile;  // names the settings file
        QString startFolder;  // from the command line; empty: the saved one
        // Where every job and the settings read and write: the machine's
        // own unless a test gives another, which outlives the window.
        FileSystem* fileSystem = nullptr;
    };

    explicit MainWindow(Options options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up runs once, on the first activation. The screenshot and the
    // tests call it rather than wait for a window manager.
    void startUpOnce();
    [[nodiscard]] bool started() const { return started_; }

    [[nodiscard]] bool advanced() const { return session_->advanced(); }
    [[nodiscard]] Settings* settings() const { return settings_.get(); }
    [[nodiscard]] const QString& dbFolder() const { return dbFolder_; }
    [[nodiscard]] HelpWindow* helpWindow() const { return helpWindow_.get(); }
    [[nodiscard]] SummaryTable* summaryTable() const { return summaryTable_; }
    // How the core asks the user from this window.
    [[nodiscard]] UserInterface& userInterface() { return userInterface_; }
    // The open database, and the record-type pages that show it.
    [[nodiscard]] Session& session() { return *session_; }
    [[nodiscard]] const std::vector<RecordTypePage*>& recordTypePages() const { return recordTypePages_; }
    // The maintenance and backup pages, while they are shown.
    [[nodiscard]] MaintenancePage* maintenancePage() const { return maintenancePage_; }
    [[nodiscard]] BackupPage* backupPage() const { return backupPage_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startUp();
    void buildSummaryPage();
    void setTabOrder();

    void confirmClose();
    // Asked to close while a job runs: the window says so and closes once
    // the job has ended.
    void closeAfterJob();
    void jobEnded();
    void closeDatabase();
    void exitButtonClicked();
    void helpButtonClicked();
    void advancedBoxToggled();
    // The buttons that switch between the record-type pages and the
    // maintenance or backup page, and the return to the Summary page.
    void maintenanceButtonClicked();
    void backupButtonClicked();
    void summaryPageEntered();
    void deleteMaintenancePage();
    // The record-type pages go, before a page that works on the files.
    void leaveRecordTypePages();
    [[nodiscard]] PageSet pageSet() const;
    // The Maintenance and Back-up buttons and the Advanced box, all from
    // windowButtons().
    void showButtons();
    // Adds a page beside the Summary page, at its size; and makes it active.
    void addPage(QWidget* page, const QString& title);
    void showPage(QWidget* page, const QString& title);
    // Runs a long job off the window's thread (WindowJobs).
    void runJob(const std::function<void()>& job);
    // The folder list moved to another folder: the database there, if it
    // is one, is opened.
    void folderListChanged();
    // The caption, the status line and the buttons as the session left them.
    void showSessionState();
    void drawSummary();
    void deleteRecordTypePages();
    [[nodiscard]] RecordTypePage* recordTypePageOf(int code) const;
    void showScanningPage();

    // SessionObserver
    void startFolderChanged(const std::string& folder) override;
    void walkStarted() override;
    void walkEnded(bool restorePage) override;
    void aboutToFreeScanners() override;
    void recordTypeStarted(int code) override;
    void recordTypeFinished(int code, bool kept) override;
    void summaryChanged() override;
    void stateChanged() override;
    void scanProgress(int code, int position, int maximum) override;

    Options options_;
    // The program's one file system, handed down to the session and the
    // settings, and through the session to the pages.
    RealFileSystem realFileSystem_;
    FileSystem& fileSystem_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<HelpWindow> helpWindow_;
    std::unique_ptr<HelpHook> helpHook_;
    GuiUserInterface userInterface_{this};
    // The session works on a job's worker; what it tells comes here on the
    // window's thread.
    SessionObserverRelay observerRelay_;
    // Owns the definitions, the scanners, the size totals and the flags of
    // the open database; the pages below only show them.
    std::unique_ptr<Session> session_;
    std::vector<RecordTypePage*> recordTypePages_;   // kept pages, in code order
    RecordTypePage* scanning_ = nullptr;    // the page whose first scan runs
    QPointer<QWidget> rememberedPage_;
    PaintPacer pacer_;
    QPointer<MaintenancePage> maintenancePage_;
    QPointer<BackupPage> backupPage_;
    QString dbFolder_;
    bool started_ = false;
    bool closed_ = false;
    bool closeAfterJob_ = false;
    bool backupLeft_ = false;  // the backup page was left; Back-up reads Re-scan
    int folderChanges_ = 0;

    QTabWidget* pages;
    QWidget* summaryPage;
    QGroupBox* databaseBox;
    DriveComboBox* driveBox;
    DirectoryListBox* folderList;
    QPushButton* maintenanceButton;
    QPushButton* backupButton;
    QCheckBox* advancedBox;
    QPushButton* helpButton;
    QPushButton* exitButton;
    QLabel* typeHeading;
    QLabel* recordsHeading;
    QLabel* summaryHeading;
    QLabel* warningsHeading;
    QLabel* errorsHeading;
    SummaryTable* summaryTable_;
    QLabel* statusLabel;
};

}  // namespace vaultix::gui
