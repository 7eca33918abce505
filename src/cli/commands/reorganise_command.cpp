/*
 * Rewrites the record types of one database, provided that no previous version stands in the way.
 * The session opened for maintenance supplies the database and definitions to both PreviousVersion
 * and Reorganiser, and is told the outcome before the command reports it. Progress goes to the
 * normal output through the status printer.
 */
#include "cli/command.h"
#include "cli/commands/status_printer.h"
#include "cli/exit_codes.h"
#include "cli/opened_database.h"
#include "core/maintenance/previous_version.h"
#include "core/maintenance/reorganiser.h"
#include "core/platform/path_text.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace vaultix::cli {

namespace {

class Reorganise final : public CommandAction {
public:
    void declare(CLI::App& app) override { app.add_option("DBFOLDER", folder_)->required(); }

    int run(CommandIo& io) override
    {
        OpenedDatabase opened(io.files, io.err, false, false, Answer::No);
        opened.openForMaintenance(pathFromUtf8(folder_));
        Session& session = opened.session();
        PreviousVersion previous(session.database(), session.defs(), io.files);
        // Every status but None stops the command, so an incomplete previous version blocks it as
        // much as a complete one. The status just read is handed to statusText, so the message
        // names the very state that was tested.
        if (const auto status = previous.status(); status != PreviousVersion::Status::None)
            throw CommandFailure(exitcode::OperationalError, "a previous version exists (" +
                                                                 previous.statusText(status) +
                                                                 "): restore or purge it first (vaultix-cli previous)");
        StatusPrinter printer(io.out);
        Reorganiser reorganiser(session.database(), session.defs(), io.files, opened.ui(), &printer);
        const bool allOk = reorganiser.reorganise();
        // Called after failure as well as success, and ahead of the throw below, which takes its
        // words from the session's status line.
        session.reorganisationFinished(allOk);
        // A run refused before it began made no previous version to speak of.
        if (!reorganiser.rows().empty())
            io.out << "Previous version: " << previous.statusText() << '\n';
        if (!allOk)
            throw CommandFailure(exitcode::OperationalError, session.statusLine());
        return exitcode::Clean;
    }

private:
    std::string folder_;
};

}  // namespace

Command reorganiseCommand()
{
    return {.name = "reorganise",
            .summary = "rewrite every record type compactly, keeping the old files\nas the previous version",
            .takes = "reorganise takes one database folder",
            .problemPrefix = "reorganise ",
            .makeAction = makeAction<Reorganise>};
}

}  // namespace vaultix::cli
