#pragma once

#include "gui/pages/report_list_model.h"

namespace vaultix {
class RecordScanner;
struct RecordRow;
}  // namespace vaultix

namespace vaultix::gui {

// The record list: the rows of a record type's last scan, read straight
// from its scanner in the order the scan keeps them (by caption), so that a
// full record type shows at once.
class RecordListModel : public ReportListModel {
    Q_OBJECT

public:
    RecordListModel(bool advanced, QObject* parent = nullptr);

    void setScanner(const RecordScanner* scanner);

    // A scan replaces every row; the list is empty while it runs.
    void beginScan();
    void endScan();
    // The core has dropped the row that stood at `row` (an erase or a
    // reuse); the rest stays as scanned.
    void rowDropped(int row);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] const RecordRow* rowAt(int row) const;

protected:
    [[nodiscard]] std::vector<std::string> itemsOf(int row) const override;

private:
    const RecordScanner* scanner_ = nullptr;
    bool advanced_;
    // Counted apart from the scanner's rows, so that the view hears of a
    // dropped row before it counts again.
    int count_ = 0;
};

}  // namespace vaultix::gui
