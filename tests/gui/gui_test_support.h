#pragma once

#include "gui/common/dialog_responders.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QToolTip>
#include <QWidget>

#include <deque>
#include <filesystem>
#include <vector>

namespace vaultix::support {

// The control of that type and object name within parent; a test cannot go
// on without it.
template <class Widget>
Widget* control(const QObject& parent, const QString& name)
{
    auto* widget = parent.findChild<Widget*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Answers every message box while it lives, and remembers each one.
class AnsweredBoxes {
public:
    AnsweredBoxes()
    {
        gui::dialogResponders().message = [this](const gui::ShownMessage& shown) {
            shownMessages.push_back(shown);
            if (!answers.empty()) {
                const Answer answer = answers.front();
                answers.pop_front();
                return answer;
            }
            return answerTo(shown.buttons, true);
        };
    }
    ~AnsweredBoxes() { gui::dialogResponders().message = {}; }
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

    std::vector<gui::ShownMessage> shownMessages;
    std::deque<Answer> answers;
};

inline QString qPath(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

// The folder as the folder list names it: symbolic links resolved.
inline QString canonicalFolder(const std::filesystem::path& path)
{
    return qPath(std::filesystem::canonical(path));
}

// The tooltip a widget shows when the pointer rests at `at`; empty for none.
inline QString tooltipAt(QWidget& widget, const QPoint& at)
{
    // A tooltip goes only after a while: what is up already is replaced by
    // a mark that reads as none.
    const QString none = QStringLiteral("(no tooltip)");
    QToolTip::showText(widget.mapToGlobal(at), none, &widget);
    QHelpEvent rest(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &rest);
    const QString shown = QToolTip::text();
    QToolTip::hideText();
    return shown == none ? QString() : shown;
}

// Whether a control stands where it was designed, at its designed size;
// a label, radio button or check box may be wider, grown to the right as
// its caption needs.
inline bool placedAsDesigned(const QWidget& widget, const QRect& designed)
{
    const QRect actual = widget.geometry();
    const bool grows = qobject_cast<const QLabel*>(&widget) || qobject_cast<const QRadioButton*>(&widget)
                       || qobject_cast<const QCheckBox*>(&widget);
    if (!grows)
        return actual == designed;
    return actual.topLeft() == designed.topLeft() && actual.height() == designed.height()
           && actual.width() >= designed.width();
}

}  // namespace vaultix::support
