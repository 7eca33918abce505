#include "cli/command_table.h"

#include "cli/backup_command.h"
#include "cli/console_ui.h"
#include "cli/check_command.h"
#include "cli/exit_codes.h"
#include "cli/maintenance_command.h"
#include "cli/repair_command.h"
#include "cli/types_command.h"
#include "cli/usage.h"

#include <algorithm>
#include <array>
#include <exception>
#include <ostream>

#ifndef VAULTIX_VERSION
#define VAULTIX_VERSION "unknown"
#endif

namespace vaultix::cli {

namespace {

constexpr std::string_view kYesOption =
    "      --yes              answer the questions with yes (needed without a terminal)\n";

const std::array kCommands{
    Command{"check", runCheck,
            "  check [--advanced] [--all] [--save-lists DIR] [--json] [--recreate-lists] DBFOLDER\n"
            "                   check every record type and print the summary\n"
            "      --advanced         the Advanced setting: remarks, size-type check, spare copies\n"
            "      --all              list all records, not only those with findings\n"
            "      --save-lists DIR   write each record type's list to DIR/<record type>.txt\n"
            "      --json             print one JSON document instead of the table\n"
            "      --recreate-lists   re-create a missing lists.dat (and reset control.ged's sizes)\n",
            ""},
    Command{"fields", runFields,
            "  fields [--advanced] DBFOLDER RECORDTYPE RIN\n"
            "                   show the fields of one record\n",
            "      --advanced         the Advanced setting: each field's start, length and flag too\n"},
    Command{"erase", runErase,
            "  erase [--yes] DBFOLDER RECORDTYPE RIN\n"
            "                   erase a record: its RIN's index entry is cleared\n",
            kYesOption},
    Command{"reuse", runReuse,
            "  reuse [--yes] DBFOLDER RECORDTYPE POSITION\n"
            "                   take a spare copy back into use (POSITION as listed, e.g. 7F50h)\n"
            "      --yes              answer the questions with yes (needed without a terminal)\n",
            ""},
    Command{"reorganise", runReorganise,
            "  reorganise DBFOLDER\n"
            "                   rewrite every record type compactly, keeping the old files\n"
            "                   as the previous version\n",
            ""},
    Command{"resize", runResize,
            "  resize DBFOLDER --to EXTENSION [--name NAME] [--into FOLDER]\n"
            "                   rewrite the database into a new folder of another size-type\n",
            ""},
    Command{"previous", runPrevious,
            "  previous DBFOLDER [--restore | --purge]\n"
            "                   show, restore or purge the previous version\n",
            ""},
    Command{"backup", runBackup,
            "  backup DBFOLDER --to FOLDER\n"
            "                   check, then write the backup archive into FOLDER and print its path\n",
            ""},
    Command{"backups", runBackups,
            "  backups FOLDER [--by-date] [--for DBFOLDER]\n"
            "                   list the backup archives of FOLDER, alphabetic or by date;\n"
            "                   --for adds each archive's judgement for that database\n",
            ""},
    Command{"restore", runRestore,
            "  restore [--control-only] [--yes] DBFOLDER ARCHIVE\n"
            "                   restore the database from an archive, or only its control.ged\n",
            kYesOption},
    Command{"types", runTypes, "  types DBFOLDER   show the size-type and the record, group and choice types\n", ""},
};

}  // namespace

std::span<const Command> commands()
{
    return kCommands;
}

const Command* findCommand(std::string_view name)
{
    const auto found = std::ranges::find(kCommands, name, &Command::name);
    return found == kCommands.end() ? nullptr : &*found;
}

int runCommand(const Command& command, const std::vector<std::string>& args, CommandIo& io)
{
    if (std::ranges::find(args, "--help") != args.end()) {
        printCommandUsage(command, io.out);
        return exitcode::Clean;
    }
    try {
        return command.run(args, io);
    } catch (const UsageProblem& problem) {
        return usageError(io.err, problem.what());
    } catch (const CommandFailure& failure) {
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
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(io.out);
        return exitcode::Clean;
    }
    if (name == "--version") {
        io.out << "vaultix-cli " VAULTIX_VERSION "\n";
        return exitcode::Clean;
    }
    if (const Command* command = findCommand(name))
        return runCommand(*command, args, io);
    return usageError(io.err, "unknown command '" + name + "'");
}

}  // namespace vaultix::cli
