/*
 * Rewrites a database into a new folder with another size-type. The arguments, the room in the
 * target size-type and the new folder's path are checked in turn before the Reorganiser is
 * started, so a refusal at any of these points comes before the rewrite. The session provides the
 * database, its definitions and its record counts, and is told how the rewrite ended.
 */
#include "cli/command.h"
#include "cli/commands/status_printer.h"
#include "cli/exit_codes.h"
#include "cli/opened_database.h"
#include "core/maintenance/database_name.h"
#include "core/maintenance/maintenance_figures.h"
#include "core/maintenance/reorganiser.h"
#include "core/platform/file_system.h"
#include "core/platform/path_text.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>

namespace vaultix::cli {

namespace {

class Resize final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_option("DBFOLDER", folder_)->required();
        app.add_option("--to", extension_, "the size-type of the new database, by its extension (e.g. stg)")
            ->type_name("EXTENSION")
            ->required();
        app.add_option("--name", name_, "the new database's name (without it, the old one's)")->type_name("NAME");
        app.add_option("--into", into_, "the folder the new database goes into (without it, the old one's)")
            ->type_name("FOLDER");
    }

    int run(CommandIo& io) override
    {
        std::string extension = extension_;
        // The dot is optional on the command line: \"stg\" and \".stg\" both go on as \".stg\".
        if (!extension.starts_with("."))
            extension.insert(0, ".");
        // matchSizeType is given a made-up file name, x, in front of the extension, so \"stg\" is
        // looked up as \"x.stg\". No result means that the extension is unknown.
        const auto target = matchSizeType("x" + extension);
        if (!target)
            throw UsageProblem("resize: '" + extension_ + "' is not a size-type extension");

        OpenedDatabase opened(io.files, io.err, false, false, Answer::No);
        opened.openForMaintenance(pathFromUtf8(folder_));
        Session& session = opened.session();
        // A rewrite at the same size-type is the work of reorganise, so this counts as a wrong use
        // of the command and not as a failure of the database.
        if (*target == session.sizeType())
            throw UsageProblem("resize: the database has that size-type already; use reorganise");
        // Reckons from the present record counts whether each record type fits the target's
        // blocks. It runs before the new folder is worked out, so a database that does not fit is
        // turned away early.
        if (maintenanceFigures(session.defs(), session.recordCounts(), *target).overflow)
            throw CommandFailure(exitcode::OperationalError,
                                 "a record type needs more than 65535 blocks of " +
                                     std::to_string(blockSizeOf(*target)) +
                                     " bytes: it does not fit " + std::string(SizeTypes[*target].extension));

        const std::filesystem::path own = session.database().path;
        // Without --name the old folder's name serves, less its extension: \"family.stg\" gives
        // \"family\". A given name and an inherited one pass through the same filter, which can
        // leave nothing, hence the test below.
        const std::string name = filterDatabaseName(name_.value_or(utf8Of(own.stem())));
        if (name.empty())
            throw UsageProblem("resize: the new name has no character a folder name may hold");
        // Without --into the new folder is placed beside the old one, in the same parent.
        const std::filesystem::path parent = into_ ? pathFromUtf8(*into_) : own.parent_path();
        const auto newFolder = resizedDatabaseFolder(parent, name, *target);
        // Whatever is at that path, a file as much as a folder, stops the command; an existing
        // entry is never taken as the target.
        if (io.files.kind(newFolder) != EntryKind::Missing)
            throw CommandFailure(exitcode::OperationalError,
                                 "Database " + utf8Of(newFolder) + " exists - please change");

        StatusPrinter printer(io.out);
        Reorganiser reorganiser(session.database(), session.defs(), io.files, opened.ui(), &printer);
        const bool allOk = reorganiser.resize(newFolder, *target);
        // The session hears of a failure too, so this must stay ahead of the throw.
        session.reorganisationFinished(allOk);
        if (!allOk)
            throw CommandFailure(exitcode::OperationalError);  // the message boxes said why
        io.out << "New database: " << utf8Of(newFolder) << '\n';
        return exitcode::Clean;
    }

private:
    std::string folder_;
    std::string extension_;
    // Optional, so that run can tell an option that was left out and fall back on the old
    // database's own name or parent folder.
    std::optional<std::string> name_;
    std::optional<std::string> into_;
};

}  // namespace

Command resizeCommand()
{
    return {.name = "resize",
            .summary = "rewrite the database into a new folder of another size-type",
            .takes = "resize takes one database folder",
            .problemPrefix = "resize ",
            .makeAction = makeAction<Resize>};
}

}  // namespace vaultix::cli
