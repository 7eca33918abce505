/*
 * Runs the three commands that rebuild a database or handle the version kept from before.
 * Reorganise and resize both open the database for maintenance, which refuses one with errors,
 * then run a Reorganiser whose progress goes to a StatusPrinter, and tell the session the result
 * before any failure is thrown. Previous works without a session: it matches the folder, mends
 * interrupted jobs, reads the definitions and then restores, purges or just reports. Refusals are
 * thrown before the Reorganiser starts or a previous version is touched.
 */
#include "cli/maintenance_command.h"

#include "cli/command.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "core/maintenance/database_name.h"
#include "core/maintenance/maintenance_figures.h"
#include "core/maintenance/previous_version.h"
#include "core/maintenance/reorganiser.h"
#include "cli/opened_database.h"
#include "cli/options.h"
#include "core/platform/file_system.h"
#include "core/platform/path_text.h"
#include "core/recovery/interrupted_jobs.h"
#include "core/text/display_text.h"

#include <string>
#include <ostream>

namespace vaultix::cli {

namespace {

// Each record type's status as the run reaches it.
class StatusPrinter : public ReorganiseObserver {
public:
    explicit StatusPrinter(std::ostream& out) : out_(out) {}
    void statusChanged(int, const std::string& name, RunStatus status) override
    {
        // Processing is passed over, so a type gets its line when it reaches some other status.
        if (status != RunStatus::Processing)
            out_ << displayText(name) << ": " << runStatusText(status) << '\n';
    }

private:
    std::ostream& out_;
};

// The words of a command that takes one database folder; throws
// UsageProblem, its text after `prefix`, when they do not fit.
ParsedArgs parseOneFolder(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                          const std::vector<std::string>& valued, const std::string& prefix)
{
    // The prefix ends in a space because messages are appended to it directly: "resize " gives
    // "resize takes one database folder".
    ParsedArgs parsed = parseArgs(args, flags, valued, prefix);
    if (parsed.operands.size() != 1)
        throw UsageProblem(prefix + "takes one database folder");
    return parsed;
}

}  // namespace

int runReorganise(const std::vector<std::string>& args, CommandIo& io)
{
    const ParsedArgs parsed = parseOneFolder(args, {}, {}, "reorganise ");
    OpenedDatabase opened(io.err, false, false, Answer::No);
    opened.openForMaintenance(pathFromUtf8(parsed.operands[0]));
    Session& session = opened.session();
    RealFileSystem fs;
    PreviousVersion previous(session.database(), session.defs(), fs);
    // Must come before the run: reorganising makes a previous version of its own, so an existing
    // one, complete or not, has to be dealt with by the user first.
    if (const auto status = previous.status(); status != PreviousVersion::Status::None)
        throw CommandFailure(exitcode::OperationalError, "a previous version exists (" + previous.statusText(status) +
                                                             "): restore or purge it first (vaultix-cli previous)");
    StatusPrinter printer(io.out);
    Reorganiser run(session.database(), session.defs(), fs, opened.ui(), &printer);
    const bool allOk = run.reorganise();
    // Called for a failed run too, and before the failure below takes its text from the session's
    // status line.
    session.reorganisationFinished(allOk);
    // A run refused before it began made no previous version to speak of.
    if (!run.rows().empty())
        io.out << "Previous version: " << previous.statusText() << '\n';
    if (!allOk)
        throw CommandFailure(exitcode::OperationalError, session.statusLine());
    return exitcode::Clean;
}

int runResize(const std::vector<std::string>& args, CommandIo& io)
{
    const ParsedArgs parsed = parseOneFolder(args, {}, {"--to", "--name", "--into"}, "resize ");
    if (!parsed.value("--to"))
        throw UsageProblem("resize needs --to EXTENSION");
    std::string extension = *parsed.value("--to");
    // The dot is optional for the user: "abc" and ".abc" both go on as ".abc".
    if (!extension.starts_with("."))
        extension.insert(0, ".");
    // A stem is put in front because the match is made on a name with an extension: ".abc" is
    // looked up as "xabc" with its dot, "x.abc".
    const auto target = matchSizeType("x" + extension);
    if (!target)
        throw UsageProblem("resize: '" + *parsed.value("--to") + "' is not a size-type extension");

    OpenedDatabase opened(io.err, false, false, Answer::No);
    opened.openForMaintenance(pathFromUtf8(parsed.operands[0]));
    Session& session = opened.session();
    // The checks from here on need the opened database, while those above need the words alone and
    // so fail before anything is read.
    if (*target == session.sizeType())
        throw UsageProblem("resize: the database has that size-type already; use reorganise");
    // The figures are worked out for the target's block size, since the same records take a
    // different number of blocks in each size-type. Checking now avoids starting a copy that
    // cannot be finished.
    if (maintenanceFigures(session.defs(), session.recordCounts(), *target).overflow)
        throw CommandFailure(exitcode::OperationalError, "a record type needs more than 65535 blocks of " +
                                                             std::to_string(blockSizeOf(*target)) +
                                                             " bytes: it does not fit " + std::string(SizeTypes[*target].extension));

    const std::filesystem::path own = session.database().path;
    std::string name = utf8Of(own.stem());
    if (const std::string* given = parsed.value("--name"))
        name = *given;
    // Filters the name taken from the old folder as well as one given with --name. The result can
    // differ from what was typed, and can be empty, hence the test after it.
    name = filterDatabaseName(name);
    if (name.empty())
        throw UsageProblem("resize: the new name has no character a folder name may hold");
    const std::string* into = parsed.value("--into");
    // Without --into the new folder is placed beside the old one.
    const std::filesystem::path parent = into ? pathFromUtf8(*into) : own.parent_path();
    const auto newFolder = resizedDatabaseFolder(parent, name, *target);
    // Tested on the final path, after filtering and with the new extension. Any kind of entry
    // there blocks the resize, a plain file as much as a folder.
    if (entryKind(newFolder) != EntryKind::Missing)
        throw CommandFailure(exitcode::OperationalError, "Database " + utf8Of(newFolder) + " exists - please change");

    RealFileSystem fs;
    StatusPrinter printer(io.out);
    Reorganiser run(session.database(), session.defs(), fs, opened.ui(), &printer);
    const bool allOk = run.resize(newFolder, *target);
    session.reorganisationFinished(allOk);
    if (!allOk)
        throw CommandFailure(exitcode::OperationalError);  // the message boxes said why
    io.out << "New database: " << utf8Of(newFolder) << '\n';
    return exitcode::Clean;
}

int runPrevious(const std::vector<std::string>& args, CommandIo& io)
{
    const ParsedArgs parsed = parseOneFolder(args, {"--restore", "--purge"}, {}, "previous ");
    // Counts the flags given; with none, the command only reports the status.
    if (parsed.flags.size() > 1)
        throw UsageProblem("previous takes --restore or --purge, not both");

    const FolderMatch match = matchDatabaseFolder(pathFromUtf8(parsed.operands[0]));
    if (match.kind != FolderKind::Database)
        throw CommandFailure(exitcode::OperationalError, "not a database folder: " + parsed.operands[0]);
    ConsoleUi ui(io.err);
    RealFileSystem fs;
    // As every opening does: what an interrupted job left is put right first.
    if (const RecoveryReport recovery = recoverInterruptedJobs(fs, match.database.path); !recovery.empty())
        ui.message(recovery.allMended() ? MessageKind::Information : MessageKind::Warning, recovery.text(),
                   Buttons::Ok, HelpContext::ReadWriteFailure);
    // Read after the recovery, which may have changed the folder's files. An incomplete definition
    // file ends the command, since PreviousVersion works from these definitions.
    const DatabaseDefinitions defs(match.database.controlGed(), ui);
    if (!defs.isComplete())
        throw CommandFailure(exitcode::OperationalError, "File control.ged not complete");
    PreviousVersion previous(match.database, defs, fs);
    const std::string action = parsed.flags.empty() ? "" : parsed.flags[0];
    if (action == "--restore") {
        // Asked before acting, so that an unsuitable previous version is left as it is and the
        // message can say what state it is in.
        if (!previous.restoreEnabled())
            throw CommandFailure(exitcode::OperationalError,
                                 "only a complete previous version can be restored (it is: " + previous.statusText() +
                                     ")");
        previous.restore();
    } else if (action == "--purge") {
        if (!previous.purgeEnabled())
            throw CommandFailure(exitcode::OperationalError, "there is no previous version to purge");
        previous.purge();
    }
    // Asks for the status afresh, so after a restore or purge it shows what is there now.
    io.out << "Previous version: " << previous.statusText() << '\n';
    return exitcode::Clean;
}

}  // namespace vaultix::cli
