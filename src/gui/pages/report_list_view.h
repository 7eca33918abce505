#pragma once

#include <QTreeView>

#include <vector>

namespace vaultix::gui {

// A read-only list in report style over a table model. A double click
// anywhere on it (also below the last row, or on an empty list) and Ctrl+C
// are announced; the page decides what they do.
class ReportListView : public QTreeView {
    Q_OBJECT

public:
    // The width a column gets when its list names none.
    static constexpr int DefaultColumnWidth = 50;

    explicit ReportListView(QWidget* parent = nullptr);

    // Widths in column order; 0 takes the default width.
    void setColumnWidths(const std::vector<int>& widths);

signals:
    void listDoubleClicked();
    void copyRequested();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A hidden list is not measured: laying out a list of 32767 rows costs
    // as much as scanning them, and a page is hidden each time the next
    // record type's page comes to the front. The list is measured when it
    // shows again.
    void updateGeometries() override;

private:
    bool geometriesDue_ = false;
};

}  // namespace vaultix::gui
