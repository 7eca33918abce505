/*
 * Puts message boxes on a line-based terminal: every text is first folded by oneLine, then written
 * as a notice or asked as a question. A question goes to the user when an input stream is set and
 * otherwise takes the fixed answer.
 */
#include "cli/console_ui.h"

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace vaultix::cli {

std::string oneLine(const std::string& text)
{
    // A message box's lines are a headline and what follows it: run
    // together, they are told apart as a sentence's parts are.
    std::string_view rest = text;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    std::string line;
    for (const char c : rest) {
        if (c == '\r')
            continue;
        if (c != '\n') {
            line.push_back(c);
            continue;
        }
        // Trailing blanks go first so that the real last character decides. "Disk full\nTry again"
        // becomes "Disk full: Try again", while "Delete it?\n\nSure" becomes "Delete it? Sure",
        // the second break removing the space the first one left.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty() && std::string_view(".:;?!,").find(line.back()) == std::string_view::npos)
            line.push_back(':');
        line.push_back(' ');
    }
    return line;
}

bool ConsoleUi::yes(const std::string& question)
{
    err_ << question << " [y/N] " << std::flush;
    std::string reply;
    // End of input counts as no, as does any reply not listed below.
    if (!std::getline(*in_, reply))
        return false;
    return reply == "y" || reply == "Y" || reply == "yes" || reply == "Yes";
}

void ConsoleUi::notice(const std::string& text)
{
    err_ << oneLine(text) << '\n' << std::flush;
}

Answer ConsoleUi::message(MessageKind kind, const std::string& text, Buttons buttons, HelpContext)
{
    const bool question = buttons != Buttons::Ok;
    if (question && in_) {
        return answerTo(buttons, yes(oneLine(text)));
    }

    // Indexed by the value of MessageKind, so the order here must follow that enum.
    static constexpr const char* kPrefixes[] = {"warning: ", "error: ", "", ""};
    err_ << kPrefixes[static_cast<int>(kind)] << oneLine(text) << '\n';
    return answerTo(buttons, questionAnswer_ == Answer::Yes || questionAnswer_ == Answer::Ok);
}

}  // namespace vaultix::cli
