/*
 * Compares the drawn width of a text with the room it has and offers the whole text as a tooltip
 * when it is cut off, for view items and labels.
 */
#include "gui/common/clipped_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QToolTip>

namespace vaultix::gui {

bool showClippedItemText(const QHelpEvent& event, const QAbstractItemView& view, int textLeft, const QString& text,
                         const QFontMetrics& metrics)
{
    const int textRight = textLeft + metrics.horizontalAdvance(text);
    // A viewport 200 wide shows text from 4 to 194 whole, but not to 204. A negative left edge
    // counts as clipped too.
    if (textLeft >= 0 && textRight <= view.viewport()->width())
        return false;
    QToolTip::showText(event.globalPos(), text, view.viewport());
    return true;
}

// Measures once, at the call: it has to be called again after the text, font or width changes.
void tipWhenClipped(QLabel& label)
{
    const bool fits = label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
    label.setToolTip(fits ? QString() : label.text());
}

bool ClippedTextDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem item = option;
    // Fills in the item's own text and font, which the style needs before it can place the text.
    initStyleOption(&item, index);
    const QStyle* style = view->style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, view) + 1;
    return showClippedItemText(*event, *view, text.left() + margin, item.text, item.fontMetrics);
}

}  // namespace vaultix::gui
