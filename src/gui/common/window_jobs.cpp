#include "gui/common/window_jobs.h"

#include "gui/common/message_boxes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace vaultix::gui {

namespace {

bool onTheWindowThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// What the user gives a window with the mouse, the keyboard, a pen or a
// finger.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

}  // namespace

WindowJobs::WindowJobs(QWidget* window) : QObject(window), window_(window) {}

WindowJobs& WindowJobs::of(QWidget* widget)
{
    QWidget* window = widget->window();
    if (auto* jobs = window->findChild<WindowJobs*>(QString(), Qt::FindDirectChildrenOnly))
        return *jobs;
    return *new WindowJobs(window);
}

void WindowJobs::run(const std::function<void()>& job)
{
    // A job that runs another part of itself, or a question of the job that
    // the window's thread answers while the worker waits: nothing else
    // touches the job's data meanwhile.
    if (running_ || !onTheWindowThread()) {
        job();
        return;
    }
    running_ = true;
    QCoreApplication::instance()->installEventFilter(this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto ended = qScopeGuard([this] {
        // Input that came while the job ran and has not been dropped yet is
        // dropped now, before the controls take input again.
        QCoreApplication::processEvents();
        QGuiApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(this);
        running_ = false;
        emit jobEnded();
    });

    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    while (!done) {
        // A loop told to end with the application (it is quitting) ends at
        // once; the job is still waited for, with its calls carried out.
        if (loop.exec() != 0 && !done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

bool WindowJobs::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own widgets only: a question the job asks is a window of
    // its own, and so is the help window.
    if (running_ && isInput(event->type()) && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window_) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void onWindowThread(const std::function<void()>& call)
{
    if (onTheWindowThread()) {
        call();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void postToWindowThread(QObject* context, std::function<void()> call)
{
    if (onTheWindowThread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(
        context, [context, call = std::move(call)] { guarded(qobject_cast<QWidget*>(context), call); },
        Qt::QueuedConnection);
}

}  // namespace vaultix::gui
