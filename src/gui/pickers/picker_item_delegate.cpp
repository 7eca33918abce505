#include "pickers/picker_item_delegate.h"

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

    const QVariant indentValue = index.data(IndentRole);
    const int indent = indentValue.isValid() ? indentValue.toInt() : 2;
    const QPixmap icon = index.data(PixmapRole).value<QPixmap>();
    int iconWidth = kWidthWithoutIcon;
    if (!icon.isNull()) {
        const int top = option.rect.top() + (option.rect.height() - icon.height()) / 2;
        painter->drawPixmap(option.rect.left() + indent, top, icon);
        iconWidth = icon.width();
    }

    QRect textRect = option.rect;
    textRect.setLeft(option.rect.left() + indent + iconWidth + textGap_);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int align = Qt::AlignLeft | Qt::TextSingleLine | (centreText_ ? Qt::AlignVCenter : Qt::AlignTop);
    painter->drawText(textRect, align, index.data(Qt::DisplayRole).toString());
    // Where the keyboard is: the item that Enter opens and the arrows move
    // from, whether it is selected or not.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text), 1,
                             Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize PickerItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPixmap icon = index.data(PixmapRole).value<QPixmap>();
    const int indentValue = index.data(IndentRole).isValid() ? index.data(IndentRole).toInt() : 2;
    const int width = indentValue + (icon.isNull() ? kWidthWithoutIcon : icon.width()) + textGap_
                      + option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
    return {width, itemHeight_};
}

}  // namespace vaultix::gui
