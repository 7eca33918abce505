#pragma once

#include <iosfwd>
#include <string>

namespace vaultix::cli {

struct Command;

// The usage text: every command with its options, made from their
// declarations, the program's own options and the exit codes.
void printUsage(std::ostream& out);
// One command's usage, as `COMMAND --help` prints it.
void printCommandUsage(const Command& command, std::ostream& out);

// Prints the problem and the usage text; gives the usage exit code.
int usageError(std::ostream& err, const std::string& problem);

}  // namespace vaultix::cli
