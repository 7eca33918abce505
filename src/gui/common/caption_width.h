#pragma once

#include <QWidget>

namespace vaultix::gui {

// The width a control needs to show its whole caption in its own font and
// style: a label's text within its margins, a radio button's or a check
// box's beside its indicator. Other controls need the width they have.
[[nodiscard]] int captionWidth(const QWidget& widget);

// The layout was drawn where labels, radio buttons and check boxes size
// themselves to their captions: here each keeps its designed place and
// size, and grows to the right where its caption needs more, as far as
// `rightEdge` (in its parent's coordinates) when a neighbour stands there.
void growToCaption(QWidget* widget, int rightEdge = QWIDGETSIZE_MAX);

}  // namespace vaultix::gui
