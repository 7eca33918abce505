#pragma once

#include "backup_frame.h"
#include "maintenance_sheet.h"
#include "message_boxes.h"
#include "paint_pacer.h"
#include "session/session.h"
#include "settings/settings.h"
#include "window_buttons.h"

#include <QPointer>
#include <QString>
#include <QWidget>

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
class RecTabSh;
class SummaryImage;

// The program's main window: the Summary page with the folder pickers, the
// buttons that switch between the kinds of pages, and the summary table;
// and one page per record type of the open database.
class Form1 : public QWidget, private SessionObserver {
    Q_OBJECT

public:
    struct Options {
        SettingsLocation settingsLocation;
        std::string programFile;  // names the settings file
        QString startFolder;  // from the command line; empty: the saved one
    };

    explicit Form1(Options options, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up runs once, on the first activation. The screenshot and the
    // tests call it rather than wait for a window manager.
    void formActivate();
    [[nodiscard]] bool started() const { return started_; }

    [[nodiscard]] bool advanced() const { return session_->advanced(); }
    [[nodiscard]] Settings* settings() const { return settings_.get(); }
    [[nodiscard]] const QString& dbFolder() const { return dbFolder_; }
    [[nodiscard]] HelpWindow* helpWindow() const { return helpWindow_.get(); }
    [[nodiscard]] SummaryImage* summary() const { return image1; }
    // How the core asks the user from this window.
    [[nodiscard]] UserInterface& userInterface() { return userInterface_; }
    // The open database, and the record-type pages that show it.
    [[nodiscard]] Session& session() { return *session_; }
    [[nodiscard]] const std::vector<RecTabSh*>& sheets() const { return sheets_; }
    // The maintenance and backup pages, while they are shown.
    [[nodiscard]] CmpctSh* maintenanceSheet() const { return maintSheet_; }
    [[nodiscard]] BkFrame* backupFrame() const { return backupFrame_; }

    // The folder where the window starts: the command line's, else the
    // saved one, else the default; a folder that is missing gives way to the
    // system drive's root (Windows) or the home folder.
    [[nodiscard]] static QString defaultStartFolder();
    [[nodiscard]] static QString fallbackFolder();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startUp();
    void buildSummaryPage();
    void setTabOrder();

    void formCloseQuery();
    void formClose();
    void exitButtonClick();
    void helpButtonClick();
    void advancedBoxChange();
    // The buttons that switch between the record-type pages and the
    // maintenance or backup page, and the return to the Summary page.
    void maintenancebutClick();
    void backupButClick();
    void tabSheet1Enter();
    void deleteMaintenanceSheet();
    // The record-type pages go, before a page that works on the files.
    void leaveRecordTypePages();
    [[nodiscard]] PageSet pageSet() const;
    // The Maintenance and Back-up buttons and the Advanced box, all from
    // windowButtons().
    void showButtons();
    // Adds a page beside the Summary page, at its size, and makes it active.
    void showPage(QWidget* page, const QString& title);
    // The folder list moved to another folder: the database there, if it
    // is one, is opened.
    void folderOutlineChange();
    // The caption, the status line and the buttons as the session left them.
    void showSessionState();
    void drawSummary();
    void deleteSheets();
    [[nodiscard]] RecTabSh* sheetOf(int code) const;

    // SessionObserver
    void startFolderChanged(const std::string& folder) override;
    void walkStarted() override;
    void walkEnded(bool restorePage) override;
    void sheetsFreed() override;
    void recordTypeStarted(int code) override;
    void recordTypeFinished(int code, bool kept) override;
    void summaryChanged() override;
    void stateChanged() override;
    void scanProgress(int code, int position, int maximum) override;

    Options options_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<HelpWindow> helpWindow_;
    std::unique_ptr<HelpHook> helpHook_;
    GuiUserInterface userInterface_{this};
    // Owns the definitions, the scanners, the size totals and the flags of
    // the open database; the pages below only show them.
    std::unique_ptr<Session> session_;
    std::vector<RecTabSh*> sheets_;   // kept pages, in code order
    RecTabSh* scanning_ = nullptr;    // the page whose first scan runs
    QPointer<QWidget> rememberedPage_;
    PaintPacer pacer_;
    QPointer<CmpctSh> maintSheet_;
    QPointer<BkFrame> backupFrame_;
    QString dbFolder_;
    bool started_ = false;
    bool closed_ = false;
    bool backupLeft_ = false;  // the backup page was left; Back-up reads Re-scan
    int folderChanges_ = 0;

    QTabWidget* pageControl1;
    QWidget* tabSheet1;
    QGroupBox* groupBox1;
    DriveComboBox* driveComboBox1;
    DirectoryListBox* folderOutline;
    QPushButton* maintenancebut;
    QPushButton* backupBut;
    QCheckBox* advancedBox;
    QPushButton* helpButton;
    QPushButton* exitButton;
    QLabel* label1;
    QLabel* label2;
    QLabel* label3;
    QLabel* label4;
    QLabel* label5;
    SummaryImage* image1;
    QLabel* message;
};

}  // namespace vaultix::gui
