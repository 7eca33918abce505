#pragma once

#include "platform/user_interface.h"

#include <iosfwd>

namespace vaultix::cli {

// Message boxes become one line each on stderr. Questions are answered with
// a fixed answer, so that a script never waits for input.
class ConsoleUi : public UserInterface {
public:
    explicit ConsoleUi(std::ostream& err, Answer questionAnswer = Answer::No)
        : err_(err), questionAnswer_(questionAnswer)
    {
    }

    Answer message(MessageKind kind, const std::string& text, Buttons buttons,
                   int helpContext) override;

private:
    std::ostream& err_;
    Answer questionAnswer_;
};

}  // namespace vaultix::cli
