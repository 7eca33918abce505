#pragma once

#include "cli/command.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vaultix::cli {

// A word the program takes in place of a command.
struct ProgramOption {
    std::span<const std::string_view> words;  // the first as the usage text shows it
    std::string_view help;
    int (*run)(CommandIo& io);
};
[[nodiscard]] std::span<const ProgramOption> programOptions();

// Runs one command: `--help` among its words prints its usage; a problem it
// throws becomes its message on stderr and its exit code.
int runCommand(const Command& command, const std::vector<std::string>& args, CommandIo& io);

// The words after the program's name.
int runCommandLine(std::vector<std::string> args, CommandIo& io);

}  // namespace vaultix::cli
