#include "cli/command.h"
#include "cli/commands/thinning_options.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "core/backup/archive_choice.h"
#include "core/backup/archive_list.h"
#include "core/platform/path_text.h"
#include "core/records/database_folder.h"
#include "core/text/display_text.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>

namespace vaultix::cli {

namespace {

// The archives of a backup folder, one file name a line, alphabetic or by
// date; with --for, a tab and the judgement of each for that database.
// With --prune, instead, the archives of --for's database that no --keep-*
// rule keeps are deleted, and named.
class Backups final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_option("FOLDER", folder_)->required();
        CLI::Option* byDate = app.add_flag("--by-date", byDate_, "list by date and time, oldest first");
        app.add_option("--for", database_, "add each archive's judgement for that database")->type_name("DBFOLDER");
        app.add_flag("--prune", prune_,
                     "delete --for's archives that no --keep-* rule keeps, never the newest sound one; "
                     "print each")
            ->excludes(byDate);
        thinning_.declare(app);
        app.add_flag("--dry-run", dryRun_, "with --prune: print what would be deleted, delete nothing");
    }

    int run(CommandIo& io) override
    {
        const std::filesystem::path folder = pathFromUtf8(folder_);
        const auto order = byDate_ ? ArchiveOrder::Date : ArchiveOrder::Alphabetic;
        const std::string databaseName = database_ ? DatabaseFolder{pathFromUtf8(*database_), 0}.name() : "";
        if (prune_) {
            if (!database_)
                throw UsageProblem("backups: --prune needs --for DBFOLDER");
            return thinBackupFolder(io, folder, databaseName, thinning_.rules("backups: "), dryRun_);
        }
        if (thinning_.given() || dryRun_)
            throw UsageProblem("backups: --keep-* and --dry-run go with --prune");
        ConsoleUi ui(io.err);
        // One line for each archive, whatever its name holds.
        for (const std::string& name : listArchives(io.files, folder, order)) {
            io.out << visibleText(name);
            if (database_) {
                ArchiveChoice choice;
                io.out << '\t'
                       << choice.choose(name, folder / pathFromUtf8(name), true, databaseName, false, ui).judgement;
            }
            io.out << '\n';
        }
        return exitcode::Clean;
    }

private:
    std::string folder_;
    bool byDate_ = false;
    std::optional<std::string> database_;
    bool prune_ = false;
    ThinningOptions thinning_;
    bool dryRun_ = false;
};

}  // namespace

Command backupsCommand()
{
    return {.name = "backups",
            .summary = "list the backup archives of FOLDER, alphabetic or by date; or thin them with --prune",
            .takes = "backups takes a backup folder",
            .problemPrefix = "backups: ",
            .makeAction = makeAction<Backups>};
}

}  // namespace vaultix::cli
