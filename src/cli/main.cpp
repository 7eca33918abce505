#include "cli/command_table.h"

#include "core/platform/console.h"
#include "core/platform/program_presence.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace vaultix::cli;
    vaultix::announceRunningProgram();
    vaultix::prepareConsoleOutput();
    CommandIo io{std::cout, std::cerr, vaultix::standardInputIsTerminal() ? &std::cin : nullptr};
    return runCommandLine(vaultix::commandLineArguments(argc, argv), io);
}
