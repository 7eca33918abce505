#pragma once

#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace vaultix {
class FileSystem;
}

namespace vaultix::cli {

// What a command works with: the streams it speaks on and the one file
// system every read and write of the run goes through. Questions are asked
// on `terminal`; a command run without one (a script) answers them from its
// options.
struct CommandIo {
    std::ostream& out;
    std::ostream& err;
    FileSystem& files;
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

// One run of a command: `declare` names its options and operands, each
// bound to a member the parse fills in, and the usage text is made from the
// same declarations; `run` then speaks to the user and gives the exit code,
// and what it calls throws (IoError, UsageProblem, CommandFailure) or
// returns a result.
class CommandAction {
public:
    virtual ~CommandAction() = default;
    virtual void declare(CLI::App& app) = 0;
    virtual int run(CommandIo& io) = 0;
};

// One command of vaultix-cli, as its file in commands/ describes it.
struct Command {
    std::string_view name;
    // What it does: the usage text's lines under its synopsis.
    std::string_view summary;
    // Said when its operands are missing or too many.
    std::string_view takes;
    // How its other usage problems begin ("backup: --to needs a value"),
    // as scripts have seen them; a new command takes "NAME: ".
    std::string_view problemPrefix = {};
    std::unique_ptr<CommandAction> (*makeAction)();
};

template <class Action>
std::unique_ptr<CommandAction> makeAction()
{
    return std::make_unique<Action>();
}

}  // namespace vaultix::cli
