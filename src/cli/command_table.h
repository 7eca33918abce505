#pragma once

#include "cli/command.h"

#include <span>
#include <string_view>

namespace vaultix::cli {

// One command of vaultix-cli.
struct Command {
    std::string_view name;
    CommandRun run;
    std::string_view usage;     // its lines in the usage text
    std::string_view moreHelp;  // lines that only `COMMAND --help` adds
};

// Every command, in the order the usage text lists them.
[[nodiscard]] std::span<const Command> commands();
[[nodiscard]] const Command* findCommand(std::string_view name);

// Runs one command: `--help` among its words prints its usage; a problem it
// throws becomes its message on stderr and its exit code.
int runCommand(const Command& command, const std::vector<std::string>& args, CommandIo& io);

// The words after the program's name.
int runCommandLine(std::vector<std::string> args, CommandIo& io);

}  // namespace vaultix::cli
