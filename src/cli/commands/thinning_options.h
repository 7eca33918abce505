#pragma once

#include "cli/command.h"
#include "core/backup/archive_thinning.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vaultix::cli {

// --keep-last, --keep-daily, --keep-weekly and --keep-monthly: the rules a
// thinning of a backup folder keeps a database's archives by.
class ThinningOptions {
public:
    void declare(CLI::App& app);

    // Whether any of them was given.
    [[nodiscard]] bool given() const;
    // Throws UsageProblem, its text beginning with `prefix`, for a value
    // that is no whole number and for rules that keep nothing.
    [[nodiscard]] ThinningRules rules(std::string_view prefix) const;

private:
    std::optional<std::string> last_, daily_, weekly_, monthly_;
};

// Deletes the archives of the database named `databaseName` in `folder`
// that no rule keeps, never the newest that verifies sound, and prints each
// that goes (with `dryRun`, each that would, deleting nothing): one name a
// line, shown as the list shows it. An archive that cannot be deleted is
// said on err and the others still go; the exit code is then
// OperationalError, Clean otherwise.
int thinBackupFolder(CommandIo& io, const std::filesystem::path& folder, const std::string& databaseName,
                     const ThinningRules& rules, bool dryRun);

}  // namespace vaultix::cli
