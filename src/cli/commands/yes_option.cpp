/*
 * Lets a command settle who answers its questions: requireAnswerer refuses a run without --yes or
 * a terminal, and answerOn then sets up the ConsoleUi to match.
 */
#include "cli/commands/yes_option.h"

#include "cli/console_ui.h"
#include "cli/exit_codes.h"

#include <CLI/CLI.hpp>

namespace vaultix::cli {

void YesOption::declare(CLI::App& app)
{
    app.add_flag("--yes", given_, "answer the questions with yes (needed without a terminal)");
}

void YesOption::requireAnswerer(std::string_view command, const CommandIo& io) const
{
    if (!given_ && !io.terminal)
        throw CommandFailure(exitcode::UsageError,
                             std::string(command) + " asks before it writes: run it on a terminal, or give --yes");
}

void YesOption::answerOn(ConsoleUi& ui, const CommandIo& io) const
{
    // The terminal is not handed over with --yes: ConsoleUi::message asks on a terminal first and
    // would not reach the fixed answer.
    if (given_)
        ui.setQuestionAnswer(Answer::Yes);
    else
        ui.askOn(io.terminal);
}

}  // namespace vaultix::cli
