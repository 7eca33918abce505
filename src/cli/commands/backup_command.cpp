#include "cli/command.h"
#include "cli/commands/thinning_options.h"
#include "cli/exit_codes.h"
#include "cli/opened_database.h"
#include "core/backup/archive_name.h"
#include "core/backup/archive_writer.h"
#include "core/platform/local_time.h"
#include "core/platform/path_text.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>

namespace vaultix::cli {

namespace {

// Scans the database (its findings choose the archive's fault marker),
// writes the archive and prints its path; with --keep-* rules, then thins
// the database's archives in that folder and prints the name of each that
// went.
class Backup final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_option("DBFOLDER", folder_)->required();
        app.add_option("--to", backups_, "the folder the archive is written into")->type_name("FOLDER")->required();
        thinning_.declare(app);
    }

    int run(CommandIo& io) override
    {
        // Refused before anything is written.
        const auto rules = thinning_.given() ? std::optional(thinning_.rules("backup: ")) : std::nullopt;
        OpenedDatabase opened(io.files, io.err, false, false, Answer::No);
        opened.open(pathFromUtf8(folder_), false);
        const Session& session = opened.session();
        if (!session.backupEnabled())
            throw CommandFailure(exitcode::OperationalError, "this database cannot be backed up");
        const char marker = faultMarker(session.hasErrors(), session.hasWarnings(), session.spaceFileMissing());
        const auto archive =
            backUpDatabase(session.database().path, pathFromUtf8(backups_), localTimeNow(), marker, io.files);
        io.out << utf8Of(archive) << '\n';
        if (!rules)
            return exitcode::Clean;
        return thinBackupFolder(io, pathFromUtf8(backups_), session.database().name(), *rules, false);
    }

private:
    std::string folder_;
    std::string backups_;
    ThinningOptions thinning_;
};

}  // namespace

Command backupCommand()
{
    return {.name = "backup",
            .summary = "check, then write the backup archive into FOLDER and print its path; with --keep-*, "
                       "thin the database's archives there as backups --prune does",
            .takes = "backup takes a database folder and --to FOLDER",
            .problemPrefix = "backup: ",
            .makeAction = makeAction<Backup>};
}

}  // namespace vaultix::cli
