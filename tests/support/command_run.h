#pragma once

#include "cli/command_table.h"

#include <sstream>
#include <string>
#include <vector>

namespace vaultix::support {

// What a vaultix-cli command gave: its exit code and what it wrote.
struct CommandRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs the command `name` with its output captured, as the program does.
// `typed` is what the user types on the terminal; without it there is none.
inline CommandRun runCommand(const std::string& name, const std::vector<std::string>& args,
                             const char* typed = nullptr)
{
    std::ostringstream out, err;
    std::istringstream terminal(typed ? typed : "");
    cli::CommandIo io{out, err, typed ? &terminal : nullptr};
    std::vector<std::string> words{name};
    words.insert(words.end(), args.begin(), args.end());
    const int code = cli::runCommandLine(std::move(words), io);
    return {code, out.str(), err.str()};
}

}  // namespace vaultix::support
