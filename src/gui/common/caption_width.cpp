/*
 * Measures how wide a label, radio button or check box must be for its caption, and widens it in
 * place. growToCaption relies on captionWidth, which gives any other widget its present width, so
 * such a widget stays as it is.
 */
#include "gui/common/caption_width.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace vaultix::gui {

namespace {

// "&" marks the access key and takes no room; "&&" shows one "&".
QString drawnCaption(const QString& caption)
{
    QString drawn;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&Open" gives "Open" and "A && B" gives "A & B"; an "&" at the very end has nothing to
        // mark and is kept.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        drawn += caption[i];
    }
    return drawn;
}

int besideIndicator(const QAbstractButton& button, QStyle::SubElement contents)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect textRect = button.style()->subElementRect(contents, &option, &button);
    // The text's left offset is the room the style takes for the indicator and its gap.
    return textRect.left() - option.rect.left() + button.fontMetrics().horizontalAdvance(drawnCaption(button.text()));
}

}  // namespace

int captionWidth(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // The frame and the margins take what the contents do not have.
        const int around = label->width() - label->contentsRect().width();
        // A negative indent counts as none.
        const int indent = label->indent() > 0 ? label->indent() : 0;
        return label->fontMetrics().horizontalAdvance(label->text()) + around + 2 * label->margin() + indent;
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(&widget))
        return besideIndicator(*radio, QStyle::SE_RadioButtonContents);
    if (const auto* check = qobject_cast<const QCheckBox*>(&widget))
        return besideIndicator(*check, QStyle::SE_CheckBoxContents);
    return widget.width();
}

void growToCaption(QWidget* widget, int rightEdge)
{
    const int room = rightEdge == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : rightEdge - widget->x();
    // The cap applies first, then the present width as a minimum, so nothing shrinks: at x 20 with
    // right edge 100, a caption of 95 gets 80.
    const int width = std::max(widget->width(), std::min(captionWidth(*widget), room));
    widget->resize(width, widget->height());
}

}  // namespace vaultix::gui
