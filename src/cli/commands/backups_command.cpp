#include "cli/command.h"
#include "cli/commands/thinning_options.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "cli/verification_report.h"
#include "core/backup/archive_choice.h"
#include "core/backup/archive_judgement.h"
#include "core/backup/archive_list.h"
#include "core/platform/path_text.h"
#include "core/records/database_folder.h"
#include "core/text/display_text.h"
#include "core/verify/archive_verify.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <vector>

namespace vaultix::cli {

namespace {

// The archives of a backup folder, one file name a line, alphabetic or by
// date; with --for, a tab and the judgement of each for that database; with
// --verify, what each holds (only that database's, with --for), and the
// exit code the verify's. With --prune, instead, the archives of --for's
// database that no --keep-* rule keeps are deleted, and named.
class Backups final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_option("FOLDER", folder_)->required();
        CLI::Option* byDate = app.add_flag("--by-date", byDate_, "list by date and time, oldest first");
        app.add_option("--for", database_, "add each archive's judgement for that database")->type_name("DBFOLDER");
        CLI::Option* verify =
            app.add_flag("--verify", verify_, "read each archive whole and check the database it holds");
        app.add_flag("--prune", prune_,
                     "delete --for's archives that no --keep-* rule keeps, never the newest sound one; "
                     "print each")
            ->excludes(byDate)
            ->excludes(verify);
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
        SilentUserInterface quiet;
        std::vector<ArchiveVerification> verifications;
        // One line for each archive, whatever its name holds.
        for (const std::string& name : listArchives(io.files, folder, order)) {
            const auto archive = folder / pathFromUtf8(name);
            if (verify_ && database_ && !isArchiveOf(name, databaseName))
                continue;
            io.out << visibleText(name);
            if (database_) {
                ArchiveChoice choice;
                io.out << '\t' << choice.choose(name, archive, true, databaseName, false, ui).judgement;
            }
            if (verify_) {
                verifications.push_back(verifyArchive(io.files, archive, quiet));
                io.out << '\t' << verificationDetail(verifications.back());
            }
            io.out << '\n' << std::flush;
        }
        return verify_ ? exitCodeOf(verifications) : exitcode::Clean;
    }

private:
    std::string folder_;
    bool byDate_ = false;
    std::optional<std::string> database_;
    bool verify_ = false;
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
