/*
 * Draws picker items and measures them from the same numbers. Painting, the size hint and the
 * tooltip check all take the text's start from textLeft(), so a change to indent, icon width or
 * gap reaches the three together. Indent and icon come from the model's roles at each call; the
 * gap, text alignment and item height belong to the delegate and hold for every item.
 */
#include "gui/pickers/picker_item_delegate.h"

#include "gui/common/clipped_text.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace vaultix::gui {

namespace {
constexpr int kWidthWithoutIcon = 16;
}

PickerItemDelegate::PickerItemDelegate(int textGap, bool centreText, QObject* parent)
    : QStyledItemDelegate(parent), textGap_(textGap), centreText_(centreText)
{
}

void PickerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->fillRect(option.rect, option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));

    const QPixmap icon = index.data(PixmapRole).value<QPixmap>();
    if (!icon.isNull()) {
        // Integer division rounds the space above down: an 11-pixel icon in a 16-pixel row starts
        // 2 pixels below its top.
        const int top = option.rect.top() + (option.rect.height() - icon.height()) / 2;
        painter->drawPixmap(option.rect.left() + indentOf(index), top, icon);
    }

    QRect textRect = option.rect;
    // setLeft() moves the left edge alone, so the text still ends at the item's right edge.
    textRect.setLeft(option.rect.left() + textLeft(index));
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // Without Qt::TextShowMnemonic, drawText() leaves "&" in a folder name as it is.
    const int align = Qt::AlignLeft | Qt::TextSingleLine | (centreText_ ? Qt::AlignVCenter : Qt::AlignTop);
    painter->drawText(textRect, align, index.data(Qt::DisplayRole).toString());
    // Where the keyboard is: the item that Enter opens and the arrows move
    // from, whether it is selected or not.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text), 1,
                             Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches a pixel past its rectangle's width and height; the smaller
        // rectangle keeps it inside the item.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize PickerItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = textLeft(index) + option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
    return {width, itemHeight_};
}

bool PickerItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    return showClippedItemText(*event, *view, option.rect.left() + textLeft(index),
                               index.data(Qt::DisplayRole).toString(), option.fontMetrics);
}

int PickerItemDelegate::indentOf(const QModelIndex& index)
{
    const QVariant indent = index.data(IndentRole);
    // Testing validity rather than zero lets a model ask for an indent of 0.
    return indent.isValid() ? indent.toInt() : 2;
}

int PickerItemDelegate::textLeft(const QModelIndex& index) const
{
    const QPixmap icon = index.data(PixmapRole).value<QPixmap>();
    // With indent 2 and gap 4, text starts at 22 beside a 16-pixel icon and without one, so names
    // line up.
    return indentOf(index) + (icon.isNull() ? kWidthWithoutIcon : icon.width()) + textGap_;
}

}  // namespace vaultix::gui
