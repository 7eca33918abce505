/*
 * Writes the help texts to the stream it is given; for a wrong call it puts the problem first and
 * returns the exit code, leaving it to the caller to end the program.
 */
#include "cli/usage.h"

#include "cli/command_table.h"
#include "cli/exit_codes.h"

#include <ostream>

namespace vaultix::cli {

void printUsage(std::ostream& out)
{
    out << "Usage: vaultix-cli COMMAND [OPTIONS] DBFOLDER\n"
           "\n"
           "Checks and maintains the database folders of the Stirpex genealogy program.\n"
           "\n"
           "Commands:\n";
    // Nothing is added between the commands, so each usage text must bring its own line ends.
    for (const Command& command : commands())
        out << command.usage;
    out << "\n"
           "Options:\n"
           "  --help           show this text\n"
           "  --version        show the program's version\n"
           "\n"
           "Exit codes: 0 clean, 1 warnings, 4 errors, 8 operational error, 16 usage error.\n";
}

// The usage text must have at least two characters, or substr throws.
void printCommandUsage(const Command& command, std::ostream& out)
{
    // The usage lines start with two spaces of indent, which the title replaces.
    out << "Usage: vaultix-cli " << command.usage.substr(2) << command.moreHelp;
}

int usageError(std::ostream& err, const std::string& problem)
{
    err << "vaultix-cli: " << problem << "\n\n";
    printUsage(err);
    return exitcode::UsageError;
}

}  // namespace vaultix::cli
