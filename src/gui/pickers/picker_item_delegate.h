#pragma once

#include <QStyledItemDelegate>

namespace vaultix::gui {

// Draws a picker item: an icon at the item's indent, then its text, with
// "&" shown as itself. Both pickers share it; they differ in the gap after
// the icon and in where the text sits.
class PickerItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int IndentRole = Qt::UserRole + 1;  // pixels from the left; 2 when unset
    static constexpr int PixmapRole = Qt::UserRole + 2;

    PickerItemDelegate(int textGap, bool centreText, QObject* parent);

    void setItemHeight(int height) { itemHeight_ = height; }
    [[nodiscard]] int itemHeight() const { return itemHeight_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A name cut off by the list's edge is shown whole as a tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    [[nodiscard]] static int indentOf(const QModelIndex& index);
    // Where an item's text begins, from the item's left edge.
    [[nodiscard]] int textLeft(const QModelIndex& index) const;

    int textGap_;
    bool centreText_;
    int itemHeight_ = 16;
};

}  // namespace vaultix::gui
