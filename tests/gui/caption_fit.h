#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace vaultix::support {

// The caption as it is drawn: "&" marks the access key and takes no room.
inline QString drawnCaption(QString caption)
{
    return caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(
        QLatin1Char('\x01'), QLatin1Char('&'));
}

// Whether a control shows its whole caption, measured with its own font
// against its own width: a label's text within its contents, a button's
// within its frame, a radio button's or check box's beside its indicator,
// a group box's title within the box.
inline bool captionFits(const QWidget& widget)
{
    const QFontMetrics metrics = widget.fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->wordWrap() || label->text().contains(QLatin1Char('\n')))
            return true;
        const int margins = 2 * label->margin() + (label->indent() > 0 ? label->indent() : 0);
        return metrics.horizontalAdvance(label->text()) <= label->contentsRect().width() - margins;
    }
    const bool radio = qobject_cast<const QRadioButton*>(&widget) != nullptr;
    if (radio || qobject_cast<const QCheckBox*>(&widget)) {
        const auto& button = static_cast<const QAbstractButton&>(widget);
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        const QRect text = widget.style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &widget);
        return metrics.horizontalAdvance(drawnCaption(button.text())) <= text.width()
               && text.right() < widget.width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        const int frame = widget.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &widget);
        return metrics.horizontalAdvance(drawnCaption(button->text())) <= button->width() - 2 * frame;
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title =
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return metrics.horizontalAdvance(drawnCaption(box->title())) <= title.width()
               && title.right() <= box->width();
    }
    return true;
}

// The names of the visible controls below `root` whose captions are cut,
// each with its caption.
inline QStringList clippedCaptions(const QWidget& root)
{
    QStringList clipped;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (widget->isHidden() || captionFits(*widget))
            continue;
        QString caption;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            caption = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            caption = button->text();
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            caption = box->title();
        clipped << widget->objectName() + QStringLiteral(": ") + caption;
    }
    return clipped;
}

}  // namespace vaultix::support
