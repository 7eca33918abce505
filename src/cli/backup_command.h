#pragma once

#include "cli/command.h"

#include <string>
#include <vector>

namespace vaultix::cli {

// `vaultix-cli backup DBFOLDER --to FOLDER`: scans the database (its
// findings choose the archive's fault marker), writes the archive and
// prints its path.
int runBackup(const std::vector<std::string>& args, CommandIo& io);

// `vaultix-cli backups FOLDER [--by-date] [--for DBFOLDER]`: the archives of
// a backup folder, one file name a line, alphabetic or by date; with --for,
// a tab and the judgement of each for that database.
int runBackups(const std::vector<std::string>& args, CommandIo& io);

// `vaultix-cli restore DBFOLDER ARCHIVE [--control-only] [--yes]`: judges the
// archive as the backup page does, refuses what the page would not allow,
// asks on `terminal` (or takes --yes) and restores.
int runRestore(const std::vector<std::string>& args, CommandIo& io);

}  // namespace vaultix::cli
