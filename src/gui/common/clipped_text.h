#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;
class QHelpEvent;
class QLabel;

namespace vaultix::gui {

// A name that does not fit where it is shown (a long drive label, folder or
// archive name) gives its whole self as a tooltip; one that fits leaves the
// tooltip to its control.

// Shows the tooltip for an item of `view` whose text, drawn in `metrics`,
// starts at `textLeft` in the viewport, when the text runs past what the
// viewport shows. False when it fits.
bool showClippedItemText(const QHelpEvent& event, const QAbstractItemView& view, int textLeft, const QString& text,
                         const QFontMetrics& metrics);

// Gives the label its own text as its tooltip while the text does not fit.
void tipWhenClipped(QLabel& label);

// Draws items as the default delegate does, with a tooltip for the clipped.
class ClippedTextDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace vaultix::gui
