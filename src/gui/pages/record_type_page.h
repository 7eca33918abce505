#pragma once

#include <QWidget>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace vaultix {
class RecordScanner;
class Session;
}  // namespace vaultix

namespace vaultix::gui {

class FieldListModel;
class PaintPacer;
class RecordListModel;
class ReportListView;

// The page of one record type: the scan's rows in the record list, its
// totals, the fields of the selected record in the field list, and the
// buttons that scan again, list all records or problems only, and erase a
// record or take a spare copy back into use. The layout follows the
// Advanced setting the page was built with; the window builds every page
// again when the setting changes.
//
// A walk adds a page for every record type, and most are never looked at:
// the controls are built when the page is first about to show.
class RecordTypePage : public QWidget {
    Q_OBJECT

public:
    // The pacer is shared with the window, so that a walk over every record
    // type paints at one pace.
    RecordTypePage(Session& session, PaintPacer& pacer, int recordType, QWidget* parent = nullptr);
    ~RecordTypePage() override;

    [[nodiscard]] int recordType() const { return recordType_; }
    [[nodiscard]] RecordScanner* scanner() const { return scanner_; }
    [[nodiscard]] bool useMode() const { return useMode_; }

    // The first scan ended and its scanner stays: the page shows its rows.
    void attach(RecordScanner& scanner);
    // A scan of this record type reports how far it is. When a paint is due
    // and the page is not shown, it asks to be (showRequested).
    void showProgress(int position, int maximum);

signals:
    // The page has something to paint and is not the shown one.
    void showRequested();

protected:
    bool event(QEvent* event) override;

private:
    // Once, before the page first shows: the controls, and what the page
    // was told before it had them.
    void build();
    void buildControls();
    void connectControls();
    void showScanner();
    void showProgressBar();
    void setTabOrder();
    // The field list, built the first time, shown.
    void showFieldList();
    void hideFieldList();

    void showSelectedRecord();
    void listItemSelected();
    void recordListDoubleClicked();
    void fieldListDoubleClicked();
    void listKeyPressed(const ReportListView* list);
    void listChoiceClicked();
    void rescanClicked();
    void eraseClicked();

    [[nodiscard]] std::string listText(const ReportListView* list) const;
    void saveListAsText(const ReportListView* list);
    // Runs a scan of the record type and shows what it found.
    void scanRecords();
    void scanEnded();
    void showTotals();
    void setUseMode(bool useMode);
    void showDeselected();
    [[nodiscard]] int selectedRow() const;
    // After an erase or a reuse, the acted-on row leaves the list.
    void dropRow(int row, std::size_t rowsBefore);

    Session& session_;
    PaintPacer& pacer_;
    const int recordType_;
    const bool advanced_;
    RecordScanner* scanner_ = nullptr;
    bool useMode_ = false;
    bool dropping_ = false;
    bool selecting_ = false;
    bool pagePainted_ = false;  // since the running scan began
    bool built_ = false;
    // The running scan's progress; the bar shows it once the page is built.
    bool scanRunning_ = false;
    int progressPosition_ = 0;
    int progressMaximum_ = 0;

    // Everything below exists once the page is built.
    RecordListModel* recordModel_ = nullptr;
    FieldListModel* fieldModel_ = nullptr;

    ReportListView* recordList = nullptr;
    ReportListView* fieldList = nullptr;  // until a record's fields are first shown
    QGroupBox* listChoiceBox = nullptr;
    QRadioButton* errorsOnlyButton = nullptr;
    QRadioButton* allRecordsButton = nullptr;
    QPushButton* rescanButton = nullptr;
    QPushButton* eraseButton = nullptr;
    // Captions of the four totals, then their values.
    std::array<QLabel*, 8> totalLabels{};
    QProgressBar* progressBar = nullptr;
};

}  // namespace vaultix::gui
