#include "gui/window/double_click_guard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTabWidget>

namespace vaultix::gui {

DoubleClickGuard::DoubleClickGuard(QWidget* window, QTabWidget* pages) : QObject(window), window_(window), pages_(pages)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool DoubleClickGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_)
        return false;
    const auto drop = [event] {
        event->accept();
        return true;
    };
    if (widget == dropping_) {
        // The rest of a dropped click: its double-click and its release.
        if (type == QEvent::MouseButtonRelease)
            dropping_ = nullptr;
        return drop();
    }
    if (type == QEvent::MouseButtonRelease)
        return false;

    // Times are compared as the window system gave them, never with a clock
    // of the program's: a click that waited in the queue is as early as it
    // was made.
    const quint64 at = static_cast<const QMouseEvent*>(event)->timestamp();
    QWidget* page = pages_->currentWidget();
    const auto interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const bool soon = pressed_ && at >= pressedAt_ && at - pressedAt_ < interval;
    if (soon && page && page != pageAtPress_ && page->isAncestorOf(widget)) {
        dropping_ = widget;
        return drop();
    }
    if (type == QEvent::MouseButtonPress) {
        pressed_ = true;
        pressedAt_ = at;
        pageAtPress_ = page;
    }
    return false;
}

}  // namespace vaultix::gui
