#pragma once

#include "cli/command_line.h"
#include "core/platform/file_system.h"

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

// Runs the command `name` with its output captured, as the program does,
// handing it `files`. `typed` is what the user types on the terminal;
// without it there is none.
inline CommandRun runCommandOn(FileSystem& files, const std::string& name, const std::vector<std::string>& args,
                               const char* typed = nullptr)
{
    std::ostringstream out, err;
    std::istringstream terminal(typed ? typed : "");
    cli::CommandIo io{out, err, files, typed ? &terminal : nullptr};
    std::vector<std::string> words{name};
    words.insert(words.end(), args.begin(), args.end());
    const int code = cli::runCommandLine(std::move(words), io);
    return {code, out.str(), err.str()};
}

// The same on the machine's own file system, as the program's main hands it.
inline CommandRun runCommand(const std::string& name, const std::vector<std::string>& args,
                             const char* typed = nullptr)
{
    RealFileSystem files;
    return runCommandOn(files, name, args, typed);
}

}  // namespace vaultix::support
