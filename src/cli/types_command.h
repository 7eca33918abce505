#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vaultix::cli {

// `vaultix-cli types DBFOLDER`: the size-type and the type table.
int runTypes(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vaultix::cli
