#pragma once

#include <string>

namespace vaultix {

// The kinds of message box the program shows.
enum class MessageKind { Warning, Error, Information, Confirmation };

// The button sets a message box may offer.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

// The button the user pressed.
enum class Answer { Ok, Cancel, Yes, No };

// Help context numbers of the program's message boxes and pages.
namespace help {
inline constexpr int None = -1;  // a box without a help page
inline constexpr int WrongSizeType = 0;
inline constexpr int MainPages = 10;
inline constexpr int RecordTypePage = 20;
inline constexpr int MaintenancePage = 30;
inline constexpr int SetNameDialog = 40;
inline constexpr int Advice = 50;
inline constexpr int EraseConfirmation = 55;
inline constexpr int BackupPage = 70;
inline constexpr int ReadWriteFailure = 100;
inline constexpr int Definitions = 110;
inline constexpr int ListsFile = 115;
inline constexpr int ScanFailure = 120;
}  // namespace help

// The only way the core talks to the user. The GUI shows real message
// boxes, the command line prints to stderr, tests record and answer.
// A line break inside a message is '\n'.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual Answer message(MessageKind kind, const std::string& text, Buttons buttons,
                           int helpContext) = 0;

    // Long work reports its progress as position out of maximum.
    virtual void progress(int position, int maximum) { (void)position, (void)maximum; }

    // A passing word that needs no answer ("waiting for another program"),
    // shown while the work goes on.
    virtual void notice(const std::string& text) { (void)text; }
};

// Shows nothing, and answers every question with its safe no: for reading
// a file again whose complaints the user has heard already.
class SilentUserInterface : public UserInterface {
public:
    Answer message(MessageKind, const std::string&, Buttons buttons, int) override
    {
        switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
            return Answer::Cancel;
        default:
            return Answer::No;
        }
    }
};

}  // namespace vaultix
