#pragma once

#include "cli/command.h"

#include <string>
#include <vector>

namespace vaultix::cli {

// `vaultix-cli check [--advanced] [--all] [--save-lists DIR] [--json]
// [--recreate-lists] DBFOLDER`: checks every record type.
int runCheck(const std::vector<std::string>& args, CommandIo& io);

// `vaultix-cli fields [--advanced] DBFOLDER RECORDTYPE RIN`: the field list
// of one record.
int runFields(const std::vector<std::string>& args, CommandIo& io);

}  // namespace vaultix::cli
