#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vaultix::cli {

// `vaultix-cli reorganise DBFOLDER`
int runReorganise(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `vaultix-cli resize DBFOLDER --to EXTENSION [--name NAME] [--into FOLDER]`
int runResize(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `vaultix-cli previous DBFOLDER [--restore | --purge]`
int runPrevious(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vaultix::cli
