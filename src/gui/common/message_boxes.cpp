#include "gui/common/message_boxes.h"

#include "gui/common/dialog_responders.h"
#include "gui/common/window_jobs.h"
#include "gui/help/help_hook.h"
#include "core/text/display_text.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

#include <stdexcept>
#include <vector>

namespace vaultix::gui {

namespace {


struct ButtonChoice {
    QMessageBox::StandardButton button;
    Answer answer;
};

// The order counts: show makes the first entry the default button, so the list must never be
// empty. The return after the switch keeps that true for a value outside the enumeration.
std::vector<ButtonChoice> buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {{QMessageBox::Ok, Answer::Ok}};
    case Buttons::OkCancel: return {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::YesNo: return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case Buttons::YesNoCancel:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
    }
    return {{QMessageBox::Ok, Answer::Ok}};
}

// What a box closed by its title bar or Escape means.
Answer dismissed(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    // OkCancel and YesNoCancel both offer Cancel, so closing the box means that.
    default: return Answer::Cancel;
    }
}

}  // namespace

Answer MessageBoxes::show(QWidget* parent, MessageKind kind, const QString& text, Buttons buttons, HelpContext help)
{
    const int helpContext = helpContextNumber(help);
    if (dialogResponders().message)
        return dialogResponders().message({kind, text, buttons, helpContext});

    static const QMessageBox::Icon kIcons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                               QMessageBox::Information, QMessageBox::Question};
    static const char* const kCaptions[] = {"Warning", "Error", "Information", "Confirm"};
    const int k = static_cast<int>(kind);

    // A box that a job asks shows the ordinary pointer over the wait cursor:
    // the user is to answer it.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto answered = qScopeGuard([waiting] {
        if (waiting)
            QGuiApplication::restoreOverrideCursor();
    });

    QMessageBox box(kIcons[k], QString::fromLatin1(kCaptions[k]), text, QMessageBox::NoButton,
                    parent ? parent->window() : nullptr);
    // Window-modal, so that the help window stays usable while a box asks.
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.setProperty("helpContext", helpContext);
    const auto choices = buttonsOf(buttons);
    for (const auto& choice : choices)
        box.addButton(choice.button);
    box.setDefaultButton(choices.front().button);
    if (helpContext >= 0) {
        QPushButton* helpButton = box.addButton(QMessageBox::Help);
        // The box would close on its Help button; it stays open while the
        // user reads.
        helpButton->disconnect();
        QObject::connect(helpButton, &QPushButton::clicked, &box, [helpContext] { HelpHook::showContext(helpContext); });
    }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& choice : choices)
        if (choice.button == clicked)
            return choice.answer;
    return dismissed(buttons);
}

Answer GuiUserInterface::message(MessageKind kind, const std::string& text, Buttons buttons, HelpContext helpContext)
{
    // A job asks from its worker; the box is the window's, shown on its
    // thread while the job waits for the answer.
    Answer answer = Answer::Cancel;
    onWindowThread([&] {
        if (beforeMessage_)
            beforeMessage_();
        answer = MessageBoxes::show(parent_, kind, messageText(text), buttons, helpContext);
    });
    return answer;
}

QString messageText(const std::string& text)
{
    // UTF-8, as every message of the core; a control character in a name it
    // carries shows as its symbol.
    QString result;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        result += QString::fromStdString(visibleText(line));
        if (end == std::string::npos)
            return result;
        result += QLatin1Char('\n');
        start = end + 1;
    }
}

void reportError(QWidget* parent, const std::exception& error)
{
    MessageBoxes::show(parent, MessageKind::Error, messageText(error.what()), Buttons::Ok, HelpContext::None);
}

DialogResponders& dialogResponders()
{
    // Created on the first call and shared by the whole process. Callers get the object itself, so
    // a responder stays set until it is replaced.
    static DialogResponders responders;
    return responders;
}

}  // namespace vaultix::gui
