#pragma once

// The main window and its pages keep their controls at fixed pixels, set
// here in code rather than by layouts: that layout is how the windows look,
// where users find each control, and where the tests check it. What cannot
// be fixed is the width a caption takes in the font at hand, so labels,
// radio buttons and check boxes are measured and grow to their captions
// (caption_width.h), each from its fixed place to the right.

#include <QGroupBox>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace vaultix::gui {

// A group box's frame and caption take this much of it; the controls in it
// are placed within what is left.
inline constexpr QPoint kBoxClientOrigin(2, 18);

// Where the controls of a group box begin: as designed, or lower where the
// style draws the frame under the caption rather than through it (Fusion
// does), so that a first row of controls never touches the frame's line.
inline QPoint boxClientOrigin(const QGroupBox& box)
{
    return {kBoxClientOrigin.x(), std::max(kBoxClientOrigin.y(), box.contentsRect().top())};
}

// The main window's client area; the pages beside the Summary page fill it.
inline constexpr QSize kWindowClientSize(618, 451);

// The windows place every control at fixed pixels, as they were designed.
template <class Widget>
Widget* placed(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

inline QLabel* placedLabel(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                           int height)
{
    auto* result = placed(new QLabel(QString::fromLatin1(caption), parent), name, left, top, width, height);
    result->setTextFormat(Qt::PlainText);
    return result;
}

inline QPushButton* placedButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                                 int width, int height)
{
    return placed(new QPushButton(QString::fromLatin1(caption), parent), name, left, top, width, height);
}

}  // namespace vaultix::gui
