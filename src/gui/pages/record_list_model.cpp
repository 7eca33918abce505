#include "gui/pages/record_list_model.h"

#include "core/check/record_scanner.h"
#include "core/check/scan_rows.h"

namespace vaultix::gui {

RecordListModel::RecordListModel(bool advanced, QObject* parent) : ReportListModel(parent), advanced_(advanced)
{
    std::vector<std::string> columns = recordColumns(advanced);
    std::vector<bool> right;
    for (const std::string& caption : columns)
        right.push_back(caption == "RIN" || caption == "Start" || caption == "Size");
    setColumns(std::move(columns), std::move(right));
}

void RecordListModel::setScanner(const RecordScanner* scanner)
{
    beginResetModel();
    scanner_ = scanner;
    count_ = scanner_ ? static_cast<int>(scanner_->recordRows().size()) : 0;
    endResetModel();
}

void RecordListModel::beginScan()
{
    beginResetModel();
    count_ = 0;
}

void RecordListModel::endScan()
{
    count_ = scanner_ ? static_cast<int>(scanner_->recordRows().size()) : 0;
    endResetModel();
}

void RecordListModel::rowDropped(int row)
{
    const int now = scanner_ ? static_cast<int>(scanner_->recordRows().size()) : 0;
    // The scanner has already lost the row by now. With count_ 5 and row 2, 4 rows left signal a
    // plain removal; 5 or 3 left do not fit one, so the view is reset.
    if (row < 0 || row >= count_ || now != count_ - 1) {
        beginResetModel();
        count_ = now;
        endResetModel();
        return;
    }
    beginRemoveRows({}, row, row);
    count_ = now;
    endRemoveRows();
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

const RecordRow* RecordListModel::rowAt(int row) const
{
    // Until rowDropped runs, count_ can exceed the scanner's rows, so both limits are checked.
    if (!scanner_ || row < 0 || row >= count_ || static_cast<std::size_t>(row) >= scanner_->recordRows().size())
        return nullptr;
    return &scanner_->recordRows()[static_cast<std::size_t>(row)];
}

std::vector<std::string> RecordListModel::itemsOf(int row) const
{
    const RecordRow* found = rowAt(row);
    return found ? found->items(advanced_) : std::vector<std::string>{};
}

}  // namespace vaultix::gui
