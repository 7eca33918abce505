#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace vaultix::gui {

// A list in report style: column captions, some columns right-aligned, and
// each row's items as the core gives them (bytes, shown decoded).
class ReportListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ReportListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    [[nodiscard]] const std::vector<std::string>& columns() const { return columns_; }

protected:
    void setColumns(std::vector<std::string> columns, std::vector<bool> rightAligned);
    // Only the caption of a column changes.
    void setColumnCaption(int column, std::string caption);
    // A row's caption and sub-items; a row may have fewer than the columns.
    [[nodiscard]] virtual std::vector<std::string> itemsOf(int row) const = 0;

private:
    std::vector<std::string> columns_;
    std::vector<bool> rightAligned_;
};

}  // namespace vaultix::gui
