#include "maintenance_command.h"

#include "console_ui.h"
#include "exit_codes.h"
#include "opened_database.h"
#include "options.h"
#include "usage.h"

#include "maintenance/database_name.h"
#include "maintenance/maintenance_figures.h"
#include "maintenance/previous_version.h"
#include "maintenance/reorganiser.h"
#include "platform/path_text.h"
#include "platform/file_system.h"
#include "platform/io_error.h"
#include "recovery/interrupted_jobs.h"
#include "text/display_text.h"

#include <optional>
#include <ostream>

namespace vaultix::cli {

namespace {

// Each record type's status as the run reaches it.
class StatusPrinter : public ReorganiseObserver {
public:
    explicit StatusPrinter(std::ostream& out) : out_(out) {}
    void statusChanged(int, const std::string& name, const std::string& status) override
    {
        if (status != "processing")
            out_ << displayText(name) << ": " << status << '\n';
    }

private:
    std::ostream& out_;
};

// The words of a command that takes one database folder.
std::optional<std::string> parse(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                                 const std::vector<std::string>& valued, ParsedArgs& parsed)
{
    if (auto problem = parseArgs(args, flags, valued, parsed))
        return problem;
    if (parsed.operands.size() != 1)
        return "takes one database folder";
    return std::nullopt;
}

// Opens and scans the database; refuses a database with errors, as the
// window offers maintenance only without them.
std::optional<int> openForMaintenance(OpenedDatabase& opened, const std::string& folder, std::ostream& err)
{
    if (const auto code = opened.open(pathFromUtf8(folder), false))
        return code;
    if (!opened.failedTypes().empty() || opened.session().scanners().empty())
        return exitcode::OperationalError;
    if (opened.session().hasErrors()) {
        err << "error: Errors must be removed before the database can be reorganised\n";
        return exitcode::Errors;
    }
    return std::nullopt;
}

}  // namespace

int runReorganise(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArgs parsed;
    if (const auto problem = parse(args, {}, {}, parsed))
        return usageError(err, "reorganise " + *problem);
    OpenedDatabase opened(err, false, false, Answer::No);
    if (const auto code = openForMaintenance(opened, parsed.operands[0], err))
        return *code;
    Session& session = opened.session();
    RealFileSystem fs;
    PreviousVersion previous(session.database(), session.defs(), fs);
    if (const auto status = previous.status(); status != PreviousVersion::Status::None) {
        err << "error: a previous version exists (" << previous.statusText(status)
            << "): restore or purge it first (vaultix-cli previous)\n";
        return exitcode::OperationalError;
    }
    StatusPrinter printer(out);
    Reorganiser run(session.database(), session.defs(), fs, opened.ui(), &printer);
    const bool allOk = run.reorganise();
    session.reorganisationFinished(allOk);
    out << "Previous version: " << previous.statusText() << '\n';
    if (!allOk)
        err << "error: " << session.statusLine() << '\n';
    return allOk ? exitcode::Clean : exitcode::OperationalError;
}

int runResize(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArgs parsed;
    if (const auto problem = parse(args, {}, {"--to", "--name", "--into"}, parsed))
        return usageError(err, "resize " + *problem);
    if (!parsed.value("--to"))
        return usageError(err, "resize needs --to EXTENSION");
    std::string extension = *parsed.value("--to");
    if (!extension.starts_with("."))
        extension.insert(0, ".");
    const auto target = matchSizeType("x" + extension);
    if (!target)
        return usageError(err, "resize: '" + *parsed.value("--to") + "' is not a size-type extension");

    OpenedDatabase opened(err, false, false, Answer::No);
    if (const auto code = openForMaintenance(opened, parsed.operands[0], err))
        return *code;
    Session& session = opened.session();
    if (*target == session.sizeType())
        return usageError(err, "resize: the database has that size-type already; use reorganise");
    if (maintenanceFigures(session.defs(), session.recordCounts(), *target).overflow) {
        err << "error: a record type needs more than 65535 blocks of " << blockSizeOf(*target)
            << " bytes: it does not fit " << SizeTypes[*target].extension << '\n';
        return exitcode::OperationalError;
    }

    const std::filesystem::path own = session.database().path;
    std::string name = utf8Of(own.stem());
    if (const std::string* given = parsed.value("--name"))
        name = *given;
    name = filterDatabaseName(name);
    if (name.empty())
        return usageError(err, "resize: the new name has no character a folder name may hold");
    const std::string* into = parsed.value("--into");
    const std::filesystem::path parent = into ? pathFromUtf8(*into) : own.parent_path();
    const auto newFolder = resizedDatabaseFolder(parent, name, *target);
    if (std::filesystem::exists(newFolder)) {
        err << "error: Database " << newFolder.string() << " exists - please change\n";
        return exitcode::OperationalError;
    }

    RealFileSystem fs;
    StatusPrinter printer(out);
    Reorganiser run(session.database(), session.defs(), fs, opened.ui(), &printer);
    const bool allOk = run.resize(newFolder, *target);
    session.reorganisationFinished(allOk);
    if (allOk)
        out << "New database: " << newFolder.string() << '\n';
    return allOk ? exitcode::Clean : exitcode::OperationalError;
}

int runPrevious(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArgs parsed;
    if (const auto problem = parse(args, {"--restore", "--purge"}, {}, parsed))
        return usageError(err, "previous " + *problem);
    if (parsed.flags.size() > 1)
        return usageError(err, "previous takes --restore or --purge, not both");

    const FolderMatch match = matchDatabaseFolder(pathFromUtf8(parsed.operands[0]));
    if (match.kind != FolderKind::Database) {
        err << "error: not a database folder: " << parsed.operands[0] << '\n';
        return exitcode::OperationalError;
    }
    ConsoleUi ui(err);
    try {
        RealFileSystem fs;
        // As every opening does: what an interrupted job left is put right first.
        if (const RecoveryReport recovery = recoverInterruptedJobs(fs, match.database.path); !recovery.empty())
            ui.message(recovery.unresolved.empty() ? MessageKind::Information : MessageKind::Warning,
                       recovery.text(), Buttons::Ok, help::ReadWriteFailure);
        const DatabaseDefinitions defs(match.database.controlGed(), ui);
        if (!defs.isComplete()) {
            err << "error: File control.ged not complete\n";
            return exitcode::OperationalError;
        }
        PreviousVersion previous(match.database, defs, fs);
        const std::string action = parsed.flags.empty() ? "" : parsed.flags[0];
        if (action == "--restore") {
            if (!previous.restoreEnabled()) {
                err << "error: only a complete previous version can be restored (it is: " << previous.statusText()
                    << ")\n";
                return exitcode::OperationalError;
            }
            previous.restore();
        } else if (action == "--purge") {
            if (!previous.purgeEnabled()) {
                err << "error: there is no previous version to purge\n";
                return exitcode::OperationalError;
            }
            previous.purge();
        }
        out << "Previous version: " << previous.statusText() << '\n';
        return exitcode::Clean;
    } catch (const IoError& error) {
        err << "error: " << error.what() << '\n';
        return exitcode::OperationalError;
    }
}

}  // namespace vaultix::cli
