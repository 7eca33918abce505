/*
 * Builds the CommandIo from the standard streams and the real file system and returns
 * runCommandLine's result as the exit code.
 */
#include "cli/command_line.h"

#include "core/platform/console.h"
#include "core/platform/file_system.h"
#include "core/platform/program_presence.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace vaultix::cli;
    vaultix::announceRunningProgram();
    vaultix::prepareConsoleOutput();
    vaultix::RealFileSystem files;
    // A null terminal marks redirected input, which is never asked for answers.
    CommandIo io{std::cout, std::cerr, files, vaultix::standardInputIsTerminal() ? &std::cin : nullptr};
    return runCommandLine(vaultix::commandLineArguments(argc, argv), io);
}
