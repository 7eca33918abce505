/*
 * Links the living hooks into a chain through previous_, with the newest in active; the static
 * functions and the F1 filter answer through that one's viewer. Hooks have to be freed in reverse
 * order of creation, since the destructor restores previous_ only when its own hook is the active
 * one.
 */
#include "gui/help/help_hook.h"

#include "gui/help/help_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vaultix::gui {

namespace {
HelpHook* active = nullptr;
}

HelpHook::HelpHook(HelpWindow* viewer) : viewer_(viewer), previous_(active)
{
    active = this;
    QCoreApplication::instance()->installEventFilter(this);
}

HelpHook::~HelpHook()
{
    if (active == this)
        active = previous_;
}

bool HelpHook::showContext(int context)
{
    // viewer_ turns null when the help window is destroyed, and the answer is then false too.
    if (!active || !active->viewer_)
        return false;
    active->viewer_->showContext(context);
    return true;
}

bool HelpHook::showContents()
{
    if (!active || !active->viewer_)
        return false;
    active->viewer_->showContents();
    return true;
}

bool HelpHook::showTopic(const QString& topic)
{
    if (!active || !active->viewer_)
        return false;
    active->viewer_->showTopic(topic);
    return true;
}

int HelpHook::contextOf(const QObject* widget)
{
    for (const QObject* o = widget; o; o = o->parent()) {
        const QVariant context = o->property("helpContext");
        if (context.isValid())
            return context.toInt();
        // The climb ends at the first window, so a dialog without a context does not take that of
        // the window owning it.
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            break;
    }
    return -1;
}

bool HelpHook::eventFilter(QObject* watched, QEvent* event)
{
    if (this != active || !viewer_ || event->type() != QEvent::KeyPress
        || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 || !watched->isWidgetType())
        return false;
    const int context = contextOf(watched);
    if (context < 0)
        return false;
    viewer_->showContext(context);
    return true;
}

}  // namespace vaultix::gui
