#include "cli/usage_text.h"

#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/command_words.h"
#include "cli/exit_codes.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <sstream>

namespace vaultix::cli {

namespace {

// Where a command's summary and the program's options' help begin; an
// option's help begins as far in from the option.
constexpr std::size_t kTextColumn = 19;
constexpr std::size_t kOptionIndent = 6;

// `head`, then each line of `text` from `column` on; a head that reaches
// the column has a line of its own.
void printColumns(std::ostream& out, std::string head, std::string_view text, std::size_t column)
{
    if (head.size() + 2 > column) {
        out << head << '\n';
        head.clear();
    }
    head.resize(column, ' ');
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        out << head << text.substr(0, end) << '\n';
        text.remove_prefix(std::min(end + 1, text.size()));
        head.assign(column, ' ');
    }
}

// The command's name, then its options and operands as they were
// declared; options that exclude each other share one pair of brackets.
std::string synopsis(const Command& command, CLI::App& app)
{
    std::string text(command.name);
    std::vector<const CLI::Option*> shown;
    for (CLI::Option* option : app.get_options()) {
        if (std::ranges::find(shown, option) != shown.end())
            continue;
        std::string words = spelled(*option);
        for (CLI::Option* other : app.get_options()) {
            if (option->get_excludes().contains(other)) {
                words += " | " + spelled(*other);
                shown.push_back(other);
            }
        }
        text += ' ' + (option->get_required() ? words : '[' + words + ']');
    }
    return text;
}

// Its lines in the usage text, each indented.
void printCommand(const Command& command, std::ostream& out)
{
    const auto action = command.makeAction();
    CLI::App app;
    declareWords(command, *action, app);
    printColumns(out, "  " + synopsis(command, app), command.summary, kTextColumn);
    for (const CLI::Option* option : app.get_options())
        if (!option->get_positional())
            printColumns(out, std::string(kOptionIndent, ' ') + spelled(*option), option->get_description(),
                         kOptionIndent + kTextColumn);
}

}  // namespace

void printUsage(std::ostream& out)
{
    out << "Usage: vaultix-cli COMMAND [OPTIONS] DBFOLDER\n"
           "\n"
           "Checks and maintains the database folders of the Stirpex genealogy program.\n"
           "\n"
           "Commands:\n";
    for (const Command& command : commands())
        printCommand(command, out);
    out << "\nOptions:\n";
    for (const ProgramOption& option : programOptions())
        printColumns(out, "  " + std::string(option.words.front()), option.help, kTextColumn);
    out << "\nExit codes:";
    const char* separator = " ";
    for (const exitcode::Meaning& meaning : exitcode::Meanings) {
        out << separator << meaning.code << ' ' << meaning.words;
        separator = ", ";
    }
    out << ".\n";
}

void printCommandUsage(const Command& command, std::ostream& out)
{
    // The command's lines start with two spaces of indent, which the title
    // replaces.
    std::ostringstream lines;
    printCommand(command, lines);
    out << "Usage: vaultix-cli " << lines.str().substr(2);
}

int usageError(std::ostream& err, const std::string& problem)
{
    err << "vaultix-cli: " << problem << "\n\n";
    printUsage(err);
    return exitcode::UsageError;
}

}  // namespace vaultix::cli
