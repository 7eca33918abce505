#pragma once

#include "cli/command.h"

#include <string>
#include <vector>

namespace CLI {
class Option;
}

namespace vaultix::cli {

// Gives `app` the command's declarations, made by `action`, and the rules
// all commands share: an option given twice counts the first time, and no
// word is refused by the parse itself (parseWords says what does not fit).
void declareWords(const Command& command, CommandAction& action, CLI::App& app);

// Fills the action's members from the words after the command's name.
// Throws UsageProblem when they do not fit, saying the first of: an unknown
// option, an option without its value, operands missing or too many, two
// options that exclude each other, a required option missing.
void parseWords(const Command& command, CLI::App& app, std::vector<std::string> words);

// An option as the synopsis shows it: "--to FOLDER", "--yes", "DBFOLDER".
[[nodiscard]] std::string spelled(const CLI::Option& option);

}  // namespace vaultix::cli
