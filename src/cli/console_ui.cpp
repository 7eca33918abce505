#include "console_ui.h"

#include <ostream>

namespace vaultix::cli {

Answer ConsoleUi::message(MessageKind kind, const std::string& text, Buttons buttons, int)
{
    static constexpr const char* kPrefixes[] = {"warning: ", "error: ", "", ""};
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    err_ << kPrefixes[static_cast<int>(kind)] << line << '\n';

    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return questionAnswer_ == Answer::Yes ? Answer::Ok : Answer::Cancel;
    default:
        return questionAnswer_;
    }
}

}  // namespace vaultix::cli
