/*
 * Holds one record's fields as table rows: show swaps in a whole new set, and itemsOf turns a row
 * into its column texts.
 */
#include "gui/pages/field_list_model.h"

namespace vaultix::gui {

FieldListModel::FieldListModel(bool advanced, QObject* parent) : ReportListModel(parent), advanced_(advanced)
{
    std::vector<std::string> columns = fieldColumns(advanced, "Text");
    std::vector<bool> right;
    // One flag per column, built before the captions are moved away.
    for (const std::string& caption : columns)
        right.push_back(caption == "Start" || caption == "Length");
    setColumns(std::move(columns), std::move(right));
}

void FieldListModel::show(std::vector<FieldRow> fields, const std::string& title)
{
    beginResetModel();
    fields_ = std::move(fields);
    endResetModel();
    title_ = title;
    // The title replaces the caption of the last column.
    setColumnCaption(static_cast<int>(columns().size()) - 1, title);
}

int FieldListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

std::vector<std::string> FieldListModel::itemsOf(int row) const
{
    return fields_.at(static_cast<std::size_t>(row)).items(advanced_);
}

}  // namespace vaultix::gui
