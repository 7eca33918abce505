#pragma once

#include "cli/command.h"

#include <string>
#include <vector>

namespace vaultix::cli {

// `vaultix-cli types DBFOLDER`: the size-type and the type table.
int runTypes(const std::vector<std::string>& args, CommandIo& io);

}  // namespace vaultix::cli
