#include "backup_command.h"
#include "check_command.h"
#include "exit_codes.h"
#include "maintenance_command.h"
#include "repair_command.h"
#include "types_command.h"
#include "usage.h"

#include "platform/console.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#ifndef VAULTIX_VERSION
#define VAULTIX_VERSION "unknown"
#endif

int main(int argc, char** argv)
{
    using namespace vaultix::cli;
    vaultix::prepareConsoleOutput();
    std::vector<std::string> args = vaultix::commandLineArguments(argc, argv);
    if (args.empty())
        return usageError(std::cerr, "no command given");

    const std::string command = args.front();
    args.erase(args.begin());
    try {
        if (command == "--help" || command == "-h" || command == "help") {
            printUsage(std::cout);
            return exitcode::Clean;
        }
        if (command == "--version") {
            std::cout << "vaultix-cli " VAULTIX_VERSION "\n";
            return exitcode::Clean;
        }
        if (command == "types")
            return runTypes(args, std::cout, std::cerr);
        if (command == "check")
            return runCheck(args, std::cout, std::cerr);
        if (command == "fields")
            return runFields(args, std::cout, std::cerr);
        if (command == "reorganise")
            return runReorganise(args, std::cout, std::cerr);
        if (command == "resize")
            return runResize(args, std::cout, std::cerr);
        if (command == "previous")
            return runPrevious(args, std::cout, std::cerr);
        std::istream* terminal = vaultix::standardInputIsTerminal() ? &std::cin : nullptr;
        if (command == "erase")
            return runErase(args, std::cout, std::cerr, terminal);
        if (command == "reuse")
            return runReuse(args, std::cout, std::cerr, terminal);
        if (command == "backup")
            return runBackup(args, std::cout, std::cerr);
        if (command == "backups")
            return runBackups(args, std::cout, std::cerr);
        if (command == "restore")
            return runRestore(args, std::cout, std::cerr, terminal);
        return usageError(std::cerr, "unknown command '" + command + "'");
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << '\n';
        return exitcode::OperationalError;
    }
}
