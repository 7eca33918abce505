#pragma once

#include "core/check/scan_rows.h"
#include "gui/pages/report_list_model.h"

namespace vaultix::gui {

// The field list: the fields and findings of the record last shown, under
// a "Text" column titled after it.
class FieldListModel : public ReportListModel {
    Q_OBJECT

public:
    FieldListModel(bool advanced, QObject* parent = nullptr);

    void show(std::vector<FieldRow> fields, const std::string& title);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] const std::vector<FieldRow>& fields() const { return fields_; }
    [[nodiscard]] const std::string& title() const { return title_; }

protected:
    [[nodiscard]] std::vector<std::string> itemsOf(int row) const override;

private:
    bool advanced_;
    std::vector<FieldRow> fields_;
    std::string title_;
};

}  // namespace vaultix::gui
