#pragma once

#include "core/platform/user_interface.h"

#include <iosfwd>
#include <string>

namespace vaultix::cli {

// A message of several lines as one line of the terminal.
[[nodiscard]] std::string oneLine(const std::string& text);

// Message boxes become one line each on stderr. A question is answered with
// a fixed answer, so that a script never waits, or, once `askOn` has given
// it a terminal, by the user typing y or n.
class ConsoleUi : public UserInterface {
public:
    explicit ConsoleUi(std::ostream& err, Answer questionAnswer = Answer::No)
        : err_(err), questionAnswer_(questionAnswer)
    {
    }

    Answer message(MessageKind kind, const std::string& text, Buttons buttons,
                   HelpContext helpContext) override;
    void notice(const std::string& text) override;

    // From now on questions are asked on `in`; none gives back fixed answers.
    void askOn(std::istream* in) { in_ = in; }
    void setQuestionAnswer(Answer answer) { questionAnswer_ = answer; }

private:
    [[nodiscard]] bool yes(const std::string& question);

    std::ostream& err_;
    Answer questionAnswer_;
    std::istream* in_ = nullptr;
};

}  // namespace vaultix::cli
