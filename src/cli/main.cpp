#include "command_table.h"

#include "platform/console.h"
#include "platform/large_buffer.h"
#include "platform/program_presence.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace vaultix::cli;
    vaultix::keepFreedMemory();
    vaultix::announceRunningProgram();
    vaultix::prepareConsoleOutput();
    CommandIo io{std::cout, std::cerr, vaultix::standardInputIsTerminal() ? &std::cin : nullptr};
    return runCommandLine(vaultix::commandLineArguments(argc, argv), io);
}
