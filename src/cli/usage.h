#pragma once

#include <iosfwd>
#include <string>

namespace vaultix::cli {

void printUsage(std::ostream& out);

// Prints the problem and the usage text; gives the usage exit code.
int usageError(std::ostream& err, const std::string& problem);

}  // namespace vaultix::cli
