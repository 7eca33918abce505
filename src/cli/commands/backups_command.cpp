#include "cli/command.h"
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
class Backups final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_option("FOLDER", folder_)->required();
        app.add_flag("--by-date", byDate_, "list by date and time, oldest first");
        app.add_option("--for", database_, "add each archive's judgement for that database")->type_name("DBFOLDER");
    }

    int run(CommandIo& io) override
    {
        const std::filesystem::path folder = pathFromUtf8(folder_);
        const auto order = byDate_ ? ArchiveOrder::Date : ArchiveOrder::Alphabetic;
        const std::string databaseName = database_ ? DatabaseFolder{pathFromUtf8(*database_), 0}.name() : "";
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
};

}  // namespace

Command backupsCommand()
{
    return {.name = "backups",
            .summary = "list the backup archives of FOLDER, alphabetic or by date",
            .takes = "backups takes a backup folder",
            .problemPrefix = "backups: ",
            .makeAction = makeAction<Backups>};
}

}  // namespace vaultix::cli
