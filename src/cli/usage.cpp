#include "usage.h"

#include "exit_codes.h"

#include <ostream>

namespace vaultix::cli {

void printUsage(std::ostream& out)
{
    out << "Usage: vaultix-cli COMMAND [OPTIONS] DBFOLDER\n"
           "\n"
           "Checks and maintains the database folders of the Stirpex genealogy program.\n"
           "\n"
           "Commands:\n"
           "  check [--advanced] [--all] [--save-lists DIR] [--json] [--recreate-lists] DBFOLDER\n"
           "                   check every record type and print the summary\n"
           "      --advanced         the Advanced setting: remarks, size-type check, spare copies\n"
           "      --all              list all records, not only those with findings\n"
           "      --save-lists DIR   write each record type's list to DIR/<record type>.txt\n"
           "      --json             print one JSON document instead of the table\n"
           "      --recreate-lists   re-create a missing lists.dat (and reset control.ged's sizes)\n"
           "  fields [--advanced] DBFOLDER RECORDTYPE RIN\n"
           "                   show the fields of one record\n"
           "  erase [--yes] DBFOLDER RECORDTYPE RIN\n"
           "                   erase a record: its RIN's index entry is cleared\n"
           "  reuse [--yes] DBFOLDER RECORDTYPE POSITION\n"
           "                   take a spare copy back into use (POSITION as listed, e.g. 7F50h)\n"
           "      --yes              answer the questions with yes (needed without a terminal)\n"
           "  reorganise DBFOLDER\n"
           "                   rewrite every record type compactly, keeping the old files\n"
           "                   as the previous version\n"
           "  resize DBFOLDER --to EXTENSION [--name NAME] [--into FOLDER]\n"
           "                   rewrite the database into a new folder of another size-type\n"
           "  previous DBFOLDER [--restore | --purge]\n"
           "                   show, restore or purge the previous version\n"
           "  backup DBFOLDER --to FOLDER\n"
           "                   check, then write the backup archive into FOLDER and print its path\n"
           "  backups FOLDER [--by-date] [--for DBFOLDER]\n"
           "                   list the backup archives of FOLDER, alphabetic or by date;\n"
           "                   --for adds each archive's judgement for that database\n"
           "  restore [--control-only] [--yes] DBFOLDER ARCHIVE\n"
           "                   restore the database from an archive, or only its control.ged\n"
           "  types DBFOLDER   show the size-type and the record, group and choice types\n"
           "\n"
           "Options:\n"
           "  --help           show this text\n"
           "  --version        show the program's version\n"
           "\n"
           "Exit codes: 0 clean, 1 warnings, 4 errors, 8 operational error, 16 usage error.\n";
}

int usageError(std::ostream& err, const std::string& problem)
{
    err << "vaultix-cli: " << problem << "\n\n";
    printUsage(err);
    return exitcode::UsageError;
}

}  // namespace vaultix::cli
