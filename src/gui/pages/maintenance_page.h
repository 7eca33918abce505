#pragma once

#include "gui/common/message_boxes.h"
#include "core/maintenance/reorganiser.h"
#include "core/records/size_types.h"

#include <QWidget>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vaultix {
class Session;
}  // namespace vaultix

namespace vaultix::gui {

class SetNameDialog;

// The maintenance page: the size-type to keep or to change to, each record
// type's records and data in that size-type, the button that reorganises
// the database in place or writes it resized into a new folder, and the
// previous version that an in-place run keeps, with Restore and Purge.
//
// Hosting it: free the record-type pages first (they hold the record files),
// then
//     auto* page = new MaintenancePage(session(), pages);
//     pages->addTab(page, page->windowTitle());  // "Maintenance"
//     pages->setCurrentWidget(page);
//     connect(page, &MaintenancePage::reorganised, this, [this] { showSessionState(); });
// and after `reorganised` show `session.statusLine()` again ("Reorganisation
// failed" after a failed run). The page reads the session's database,
// definitions, size totals and errors flag for its whole life: delete it
// before the session opens another folder or scans again, and before the
// session goes.
class MaintenancePage : public QWidget, private ReorganiseObserver {
    Q_OBJECT

public:
    explicit MaintenancePage(Session& session, QWidget* parent = nullptr);
    ~MaintenancePage() override;

    // Rows of the figures grid: the headings, then one per record type (all
    // eight a database may define).
    static constexpr int FigureRows = 9;
    static constexpr int FigureColumns = 5;

    [[nodiscard]] int sizeIndex() const { return sizeIndex_; }
    [[nodiscard]] bool resizing() const { return resizing_; }

    // Fills the figures grid for the chosen size-type and sets the page's
    // mode: reorganise in place, or resize.
    void showFigures();
    // Blanks the grid but for its first heading, before a run shows the
    // record types' statuses there.
    void clearFigures();
    // Shows whether a previous version exists and what may be done now.
    void showPreviousStatus();

signals:
    // A reorganise or resize run ended; the session's flags and status line
    // say how it went.
    void reorganised(bool allOk);

private:
    void buildControls();
    void setTabOrder();

    void sizeTypeClicked();
    void helpClicked();
    void proceedClicked();
    void restoreClicked();
    void purgeClicked();

    // Asks for the resized database's folder until the user names one that
    // does not exist; false on Cancel.
    bool askNewFolder(std::filesystem::path& newFolder);
    [[nodiscard]] QLabel* cell(int row, int column) const;

    // ReorganiseObserver
    void statusChanged(int recordType, const std::string& name, RunStatus status) override;
    void progress(int position, int maximum) override;
    void showStatus(int recordType, const std::string& name, RunStatus status);
    void showProgress(int position, int maximum);

    Session& session_;
    GuiUserInterface userInterface_{this};
    const int ownSizeIndex_;
    int sizeIndex_;
    bool building_ = true;
    bool resizing_ = false;

    QGroupBox* previousVersionBox;
    QLabel* previousStatus;
    QPushButton* restoreButton;
    QPushButton* purgeButton;
    QGroupBox* sizeTypeBox;
    QPushButton* proceedButton;
    QPushButton* helpButton;
    QProgressBar* progressBar;
    std::array<QRadioButton*, SizeTypeCount> sizeTypeButtons{};
    std::array<std::array<QLabel*, FigureColumns>, FigureRows> figureCells{};
};

}  // namespace vaultix::gui
