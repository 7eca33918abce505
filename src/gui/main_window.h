#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include "message_boxes.h"
#include "settings/settings.h"

#include <memory>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vaultix {
class RecData;
}  // namespace vaultix

namespace vaultix::gui {

class DirectoryListBox;
class DriveComboBox;
class HelpHook;
class HelpWindow;
class SummaryImage;

// The program's main window: the Summary page with the folder pickers, the
// buttons that switch between the kinds of pages, and the summary table.
class Form1 : public QWidget {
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

    [[nodiscard]] bool expert() const { return expert_; }
    [[nodiscard]] Settings* settings() const { return settings_.get(); }
    [[nodiscard]] const QString& dbFolder() const { return dbFolder_; }
    [[nodiscard]] HelpWindow* helpWindow() const { return helpWindow_.get(); }
    [[nodiscard]] SummaryImage* summary() const { return image1; }
    // How the core asks the user from this window.
    [[nodiscard]] UserInterface& userInterface() { return userInterface_; }

    // The folder where the window starts: the command line's, else the
    // saved one, else the default; a folder that is missing gives way to the
    // system drive's root (Windows) or the home folder.
    [[nodiscard]] static QString defaultStartFolder();
    [[nodiscard]] static QString fallbackFolder();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildSummaryPage();
    void setTabOrder();

    void formCloseQuery();
    void formClose();
    void exitButtonClick();
    void helpButtonClick();
    void expertBoxChange();
    // The folder list moved to another folder: the place where opening a
    // database begins.
    void folderOutlineChange();

    // The state that the work on a database leaves behind.
    struct DatabaseFlags {
        bool recordsChanged = false;
        bool reorganised = false;
        bool spaceFileMissing = false;
        bool rescanNeeded = false;
        bool hasErrors = false;
        bool hasWarnings = false;
        std::uint16_t errorBits = 0;
        std::uint16_t warningBits = 0;
        int sizeCheck = 0;
        int sheetCount = 0;
    };

    Options options_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<RecData> recData_;
    std::unique_ptr<HelpWindow> helpWindow_;
    std::unique_ptr<HelpHook> helpHook_;
    GuiUserInterface userInterface_{this};
    DatabaseFlags flags_;
    QString dbFolder_;
    bool expert_ = false;
    bool started_ = false;
    bool closed_ = false;
    int folderChanges_ = 0;

    QTabWidget* pageControl1;
    QWidget* tabSheet1;
    QGroupBox* groupBox1;
    DriveComboBox* driveComboBox1;
    DirectoryListBox* folderOutline;
    QPushButton* maintenancebut;
    QPushButton* backupBut;
    QCheckBox* expertBox;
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
