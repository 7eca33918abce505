#pragma once

#include "cli/command.h"

#include <string_view>

namespace vaultix::cli {

class ConsoleUi;

// --yes, of the commands that ask before they write.
class YesOption {
public:
    void declare(CLI::App& app);

    // Throws CommandFailure (exit code UsageError, no usage text) without
    // --yes and without a terminal: refused before anything is read, so
    // that a script says --yes itself.
    void requireAnswerer(std::string_view command, const CommandIo& io) const;
    // From now on the questions are answered yes, or asked on the terminal.
    void answerOn(ConsoleUi& ui, const CommandIo& io) const;

private:
    bool given_ = false;
};

}  // namespace vaultix::cli
