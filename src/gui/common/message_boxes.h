#pragma once

#include "core/platform/user_interface.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vaultix::gui {

struct ShownMessage {
    MessageKind kind;
    QString text;
    Buttons buttons;
    int helpContext;  // the help file's number of the page, -1 for none
};

// Every message box of the program is shown here: its kind, its buttons,
// and a Help button that opens the page of its help context.
class MessageBoxes {
public:
    static Answer show(QWidget* parent, MessageKind kind, const QString& text, Buttons buttons, HelpContext helpContext);
};

// The core asks the user through this, on the window's thread or from a
// job's worker (WindowJobs).
class GuiUserInterface : public UserInterface {
public:
    explicit GuiUserInterface(QWidget* parent) : parent_(parent) {}

    // Runs before each message box: the parent shows what the box is about.
    void setBeforeMessage(std::function<void()> beforeMessage) { beforeMessage_ = std::move(beforeMessage); }

    Answer message(MessageKind kind, const std::string& text, Buttons buttons, HelpContext helpContext) override;

private:
    QPointer<QWidget> parent_;
    std::function<void()> beforeMessage_;
};

// A core message (UTF-8, as every text of the core but the database's own) as
// the window shows it; '\n' breaks a line.
[[nodiscard]] QString messageText(const std::string& bytes);

// The default error report: an error that escaped an event handler ends
// that event and is shown; the window stays open.
void reportError(QWidget* parent, const std::exception& error);

// Runs the work of an event handler so that no error crosses the event loop.
template <class Work>
void guarded(QWidget* parent, Work&& work) noexcept
{
    try {
        try {
            work();
        } catch (const std::exception& error) {
            reportError(parent, error);
        } catch (...) {
            reportError(parent, std::runtime_error("Unknown error"));
        }
    } catch (...) {
        // Showing the error failed as well; there is nothing left to tell.
    }
}

// Connects a signal to a handler of the receiver (a member function, or a
// callable that takes nothing): whatever the signal carries is dropped, and
// the handler runs guarded.
template <class Sender, class Signal, class Receiver, class Handler>
void connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler)
{
    QObject::connect(sender, signal, receiver, [receiver, handler] {
        guarded(receiver, [&] {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                (receiver->*handler)();
            else
                handler();
        });
    });
}

}  // namespace vaultix::gui
