#include "gui/pages/report_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace vaultix::gui {

ReportListView::ReportListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Every row has the same height, so that a list of 32767 rows needs no
    // measuring before it shows.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows come in the order the scan keeps; the view never sorts.
    setSortingEnabled(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultSectionSize(DefaultColumnWidth);
    // The "!" column is narrower than a style's usual minimum.
    header()->setMinimumSectionSize(8);
}

void ReportListView::setColumnWidths(const std::vector<int>& widths)
{
    for (std::size_t column = 0; column < widths.size(); ++column)
        setColumnWidth(static_cast<int>(column), widths[column] > 0 ? widths[column] : DefaultColumnWidth);
}

void ReportListView::updateGeometries()
{
    if (!isVisible()) {
        geometriesDue_ = true;
        return;
    }
    geometriesDue_ = false;
    QTreeView::updateGeometries();
}

void ReportListView::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    if (geometriesDue_)
        updateGeometries();
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}

void ReportListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        emit copyRequested();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

}  // namespace vaultix::gui
