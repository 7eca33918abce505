#pragma once

#include "core/platform/user_interface.h"

#include <deque>
#include <string>
#include <vector>

namespace vaultix::support {

// A user who answers message boxes from a script and remembers every box.
class RecordingUi : public UserInterface {
public:
    struct Message {
        MessageKind kind;
        std::string text;
        Buttons buttons;
        HelpContext helpContext;
    };

    Answer message(MessageKind kind, const std::string& text, Buttons buttons,
                   HelpContext helpContext) override
    {
        messages.push_back({kind, text, buttons, helpContext});
        if (!answers.empty()) {
            const Answer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return answerTo(buttons, true);
    }

    [[nodiscard]] std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const auto& m : messages)
            result.push_back(m.text);
        return result;
    }

    std::vector<Message> messages;
    std::deque<Answer> answers;  // given in turn; Yes or Ok once they run out
};

}  // namespace vaultix::support
