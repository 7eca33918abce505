#pragma once

#include <string>

namespace vaultix {

// The kinds of message box the program shows.
enum class MessageKind { Warning, Error, Information, Confirmation };

// The button sets a message box may offer.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

// The button the user pressed.
enum class Answer { Ok, Cancel, Yes, No };

// The help pages of the program's message boxes and pages, by the numbers
// the help file knows them by.
enum class HelpContext : int {
    None = -1,  // a box without a help page
    WrongSizeType = 0,
    MainPages = 10,
    RecordTypePage = 20,
    MaintenancePage = 30,
    SetNameDialog = 40,
    Advice = 50,
    EraseConfirmation = 55,
    BackupPage = 70,
    ReadWriteFailure = 100,
    Definitions = 110,
    ListsFile = 115,
    ScanFailure = 120,
};

// The number the help file knows a page by.
[[nodiscard]] constexpr int helpContextNumber(HelpContext context)
{
    return static_cast<int>(context);
}

// The only way the core talks to the user. The GUI shows real message
// boxes, the command line prints to stderr, tests record and answer.
// A line break inside a message is '\n'.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual Answer message(MessageKind kind, const std::string& text, Buttons buttons,
                           HelpContext helpContext) = 0;

    // Long work reports its progress as position out of maximum.
    virtual void progress(int position, int maximum) { (void)position, (void)maximum; }

    // A passing word that needs no answer ("waiting for another program"),
    // shown while the work goes on.
    virtual void notice(const std::string& text) { (void)text; }
};

// The answer a box gets from a user who agrees (Ok, or Yes to a question)
// or who refuses (Cancel to Ok/Cancel, No to a question; a box with Ok
// alone can only be taken note of). Scripted users, the command line's
// --yes and the silent user below all answer so.
[[nodiscard]] constexpr Answer answerTo(Buttons buttons, bool agree)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return agree ? Answer::Ok : Answer::Cancel;
    default:
        return agree ? Answer::Yes : Answer::No;
    }
}

// Shows nothing, and answers every question with its safe no: for reading
// a file again whose complaints the user has heard already.
class SilentUserInterface : public UserInterface {
public:
    Answer message(MessageKind, const std::string&, Buttons buttons, HelpContext) override
    {
        return answerTo(buttons, false);
    }
};

}  // namespace vaultix
