#pragma once

#include "cli/command.h"

#include <string>
#include <vector>

namespace vaultix::cli {

// `vaultix-cli erase [--yes] DBFOLDER RECORDTYPE RIN` and
// `vaultix-cli reuse [--yes] DBFOLDER RECORDTYPE POSITION`: the two repairs
// of a single record. Questions are asked on `terminal`; without one they
// need --yes.
int runErase(const std::vector<std::string>& args, CommandIo& io);
int runReuse(const std::vector<std::string>& args, CommandIo& io);

}  // namespace vaultix::cli
