/*
 * Shows the state of a database's previous version, after restoring or purging it when a flag asks
 * for that. The folder is matched, interrupted work recovered and the definitions read, in that
 * order, before PreviousVersion is made from the results. Refusals leave as a CommandFailure, so
 * the closing status line appears only once the work asked for has returned.
 */
#include "cli/command.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "core/definitions/database_definitions.h"
#include "core/maintenance/previous_version.h"
#include "core/platform/path_text.h"
#include "core/records/database_folder.h"
#include "core/recovery/interrupted_jobs.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace vaultix::cli {

namespace {

class Previous final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_option("DBFOLDER", folder_)->required();
        CLI::Option* restore = app.add_flag("--restore", restore_, "put the previous version back in place");
        // CLI11 turns down a command line with both flags, so run never finds restore_ and purge_
        // set together and the order of its two branches does not matter.
        app.add_flag("--purge", purge_, "delete the previous version")->excludes(restore);
    }

    int run(CommandIo& io) override
    {
        const FolderMatch match = matchDatabaseFolder(pathFromUtf8(folder_));
        if (match.kind != FolderKind::Database)
            throw CommandFailure(exitcode::OperationalError, "not a database folder: " + folder_);
        ConsoleUi ui(io.err);
        // As every opening does: what an interrupted job left is put right first.
        if (const RecoveryReport recovery = recoverInterruptedJobs(io.files, match.database.path); !recovery.empty())
            ui.message(recovery.allMended() ? MessageKind::Information : MessageKind::Warning, recovery.text(),
                       Buttons::Ok, HelpContext::ReadWriteFailure);
        const DatabaseDefinitions defs(match.database.controlGed(), ui);
        // PreviousVersion is built on these definitions, so an incomplete control.ged ends the
        // command here, even when only the status was wanted.
        if (!defs.isComplete())
            throw CommandFailure(exitcode::OperationalError, "File control.ged not complete");
        PreviousVersion previous(match.database, defs, io.files);
        if (restore_) {
            if (!previous.restoreEnabled())
                throw CommandFailure(exitcode::OperationalError,
                                     "only a complete previous version can be restored (it is: " +
                                         previous.statusText() + ")");
            previous.restore();
        } else if (purge_) {
            if (!previous.purgeEnabled())
                throw CommandFailure(exitcode::OperationalError, "there is no previous version to purge");
            previous.purge();
        }
        // Asked for after the work and not before it, so that the line follows a restore or purge
        // instead of repeating the state that led to it.
        io.out << "Previous version: " << previous.statusText() << '\n';
        return exitcode::Clean;
    }

private:
    std::string folder_;
    bool restore_ = false;
    bool purge_ = false;
};

}  // namespace

Command previousCommand()
{
    return {.name = "previous",
            .summary = "show, restore or purge the previous version",
            .takes = "previous takes one database folder",
            .problemPrefix = "previous ",
            .makeAction = makeAction<Previous>};
}

}  // namespace vaultix::cli
