#pragma once

#include "message_boxes.h"

#include <QDir>
#include <QString>

#include <deque>
#include <filesystem>
#include <vector>

namespace vaultix::testing {

// Answers every message box while it lives, and remembers each one.
class AnsweredBoxes {
public:
    AnsweredBoxes()
    {
        gui::MessageBoxes::setResponder([this](const gui::ShownMessage& shown) {
            shownMessages.push_back(shown);
            if (!answers.empty()) {
                const Answer answer = answers.front();
                answers.pop_front();
                return answer;
            }
            return shown.buttons == Buttons::YesNo || shown.buttons == Buttons::YesNoCancel ? Answer::Yes
                                                                                            : Answer::Ok;
        });
    }
    ~AnsweredBoxes() { gui::MessageBoxes::setResponder({}); }
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

    std::vector<gui::ShownMessage> shownMessages;
    std::deque<Answer> answers;
};

inline QString qPath(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

// The folder as the folder list names it: symbolic links resolved.
inline QString canonicalFolder(const std::filesystem::path& path)
{
    return qPath(std::filesystem::canonical(path));
}

}  // namespace vaultix::testing
