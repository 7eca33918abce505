#include "gui/pages/report_list_model.h"

#include "core/text/display_text.h"

namespace vaultix::gui {

int ReportListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto column = static_cast<std::size_t>(index.column());
    if (role == Qt::DisplayRole) {
        // The whole row is fetched for one cell; 2 items under 5 columns leave columns 2 to 4
        // blank.
        const std::vector<std::string> items = itemsOf(index.row());
        return column < items.size() ? QString::fromStdString(displayText(items[column])) : QString();
    }
    if (role == Qt::TextAlignmentRole && column < rightAligned_.size())
        return QVariant::fromValue((rightAligned_[column] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const auto column = static_cast<std::size_t>(section);
    // A negative section turns into a huge unsigned value and is rejected here too.
    if (orientation != Qt::Horizontal || column >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(displayText(columns_[column]));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((rightAligned_[column] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ReportListModel::flags(const QModelIndex& index) const
{
    // Read-only: the lists show what the scan found.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void ReportListModel::setColumns(std::vector<std::string> columns, std::vector<bool> rightAligned)
{
    columns_ = std::move(columns);
    rightAligned_ = std::move(rightAligned);
    // Keeps one flag per column, left-aligned where none was given; headerData relies on this, as
    // it checks only against columns_.
    rightAligned_.resize(columns_.size(), false);
}

void ReportListModel::setColumnCaption(int column, std::string caption)
{
    // An unknown column throws here, before the view is notified.
    columns_.at(static_cast<std::size_t>(column)) = std::move(caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

}  // namespace vaultix::gui
