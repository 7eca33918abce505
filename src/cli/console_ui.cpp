#include "console_ui.h"

#include <istream>
#include <ostream>
#include <string>

namespace vaultix::cli {

namespace {

std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

bool ConsoleUi::yes(const std::string& question)
{
    err_ << question << " [y/N] " << std::flush;
    std::string reply;
    if (!std::getline(*in_, reply))
        return false;
    return reply == "y" || reply == "Y" || reply == "yes" || reply == "Yes";
}

void ConsoleUi::notice(const std::string& text)
{
    err_ << oneLine(text) << '\n' << std::flush;
}

Answer ConsoleUi::message(MessageKind kind, const std::string& text, Buttons buttons, int)
{
    const bool question = buttons != Buttons::Ok;
    if (question && in_) {
        const bool agreed = yes(oneLine(text));
        if (buttons == Buttons::OkCancel)
            return agreed ? Answer::Ok : Answer::Cancel;
        return agreed ? Answer::Yes : Answer::No;
    }

    static constexpr const char* kPrefixes[] = {"warning: ", "error: ", "", ""};
    err_ << kPrefixes[static_cast<int>(kind)] << oneLine(text) << '\n';
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return questionAnswer_ == Answer::Yes || questionAnswer_ == Answer::Ok ? Answer::Ok : Answer::Cancel;
    default:
        return questionAnswer_ == Answer::Ok ? Answer::Yes : questionAnswer_;
    }
}

}  // namespace vaultix::cli
