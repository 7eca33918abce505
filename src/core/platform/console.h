#pragma once

#include <string>
#include <vector>

namespace vaultix {

// The words a command line program was started with, after its own name,
// as UTF-8 text. On Windows they are read as UTF-16 from the system, so
// that a name beyond the console's code page arrives whole.
[[nodiscard]] std::vector<std::string> commandLineArguments(int argc, char** argv);

// Makes std::cout and std::cerr, whose text is UTF-8, readable where they
// go. On Windows a console is written in UTF-16, whatever its code page;
// output sent to a file or a pipe stays UTF-8 bytes, with no line ends
// changed, as elsewhere. Elsewhere nothing needs doing.
void prepareConsoleOutput();

// Whether the standard input is a terminal a person types at.
[[nodiscard]] bool standardInputIsTerminal();

}  // namespace vaultix
