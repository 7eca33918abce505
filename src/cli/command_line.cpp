/*
 * Turns the words after the program's name into an exit code. The first word is looked up among
 * the program's options, then among the commands; a command gets a fresh action, whose members the
 * parse fills before it runs. Exceptions derived from std::exception that a command throws end in
 * runCommand as a message and a code.
 */
#include "cli/command_line.h"

#include "cli/command_table.h"
#include "cli/command_words.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "cli/usage_text.h"
#include "core/version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <ostream>

namespace vaultix::cli {

namespace {

int printHelp(CommandIo& io)
{
    printUsage(io.out);
    return exitcode::Clean;
}

int printVersion(CommandIo& io)
{
    io.out << "vaultix-cli " << ProgramVersion << '\n';
    return exitcode::Clean;
}

constexpr std::string_view kHelpWords[] = {"--help", "-h", "help"};
constexpr std::string_view kVersionWords[] = {"--version"};
const ProgramOption kProgramOptions[] = {
    {kHelpWords, "show this text", printHelp},
    {kVersionWords, "show the program's version", printVersion},
};

}  // namespace

std::span<const ProgramOption> programOptions()
{
    return kProgramOptions;
}

int runCommand(const Command& command, const std::vector<std::string>& args, CommandIo& io)
{
    // Before the parse, so that nothing else the words say is looked at.
    if (std::ranges::find(args, "--help") != args.end()) {
        printCommandUsage(command, io.out);
        return exitcode::Clean;
    }
    try {
        // Made before app, and so destroyed after it: the options declared in app are bound to the
        // action's members.
        const auto action = command.makeAction();
        CLI::App app;
        declareWords(command, *action, app);
        parseWords(command, app, args);
        return action->run(io);
    } catch (const UsageProblem& problem) {
        // UsageProblem and CommandFailure derive from std::runtime_error, so their handlers must
        // stand before the one for std::exception, which would otherwise take them.
        return usageError(io.err, problem.what());
    } catch (const CommandFailure& failure) {
        // With an empty reason nothing is printed and just the code goes back.
        if (*failure.what())
            io.err << "error: " << oneLine(failure.what()) << '\n';
        return failure.exitCode();
    } catch (const std::exception& error) {
        io.err << "error: " << oneLine(error.what()) << '\n';
        return exitcode::OperationalError;
    }
}

int runCommandLine(std::vector<std::string> args, CommandIo& io)
{
    if (args.empty())
        return usageError(io.err, "no command given");
    const std::string name = args.front();
    args.erase(args.begin());
    // Looked at before the commands, and words after the option are ignored: "--version check"
    // prints the version.
    for (const ProgramOption& option : kProgramOptions)
        if (std::ranges::find(option.words, name) != option.words.end())
            return option.run(io);
    if (const Command* command = findCommand(name))
        return runCommand(*command, args, io);
    return usageError(io.err, "unknown command '" + name + "'");
}

}  // namespace vaultix::cli
