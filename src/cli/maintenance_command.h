#pragma once

#include "cli/command.h"

#include <string>
#include <vector>

namespace vaultix::cli {

// `vaultix-cli reorganise DBFOLDER`
int runReorganise(const std::vector<std::string>& args, CommandIo& io);
// `vaultix-cli resize DBFOLDER --to EXTENSION [--name NAME] [--into FOLDER]`
int runResize(const std::vector<std::string>& args, CommandIo& io);
// `vaultix-cli previous DBFOLDER [--restore | --purge]`
int runPrevious(const std::vector<std::string>& args, CommandIo& io);

}  // namespace vaultix::cli
