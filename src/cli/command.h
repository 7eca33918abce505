#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace vaultix::cli {

// The streams a command speaks on. Questions are asked on `terminal`; a
// command run without one (a script) answers them from its options.
struct CommandIo {
    std::ostream& out;
    std::ostream& err;
    std::istream* terminal = nullptr;
};

// The command's words do not fit: shown with the usage text, exit code
// UsageError.
class UsageProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command cannot go on: its exit code, and the reason to show after
// "error: " (none when the user has been told already).
class CommandFailure : public std::runtime_error {
public:
    explicit CommandFailure(int exitCode, const std::string& reason = {})
        : std::runtime_error(reason), exitCode_(exitCode)
    {
    }
    [[nodiscard]] int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// A command's top function: it speaks to the user and gives the exit code;
// what it calls throws (IoError, UsageProblem, CommandFailure) or returns a
// result.
using CommandRun = int (*)(const std::vector<std::string>& args, CommandIo& io);

}  // namespace vaultix::cli
