/*
 * Carries out the commands that write a backup archive, list the archives of a folder and restore
 * one into a database. Each parses its arguments first and throws UsageProblem when the operands
 * do not fit, before touching a database. Results go to io.out, while messages go through a user
 * interface on io.err, so that a script can read the output by itself. Other refusals are thrown
 * as CommandFailure with an exit code. The restore takes the longest path: it mends the database
 * folder, judges the archive, asks for confirmation and only then writes.
 */
#include "cli/backup_command.h"

#include "core/backup/archive_choice.h"
#include "core/backup/archive_list.h"
#include "core/backup/archive_name.h"
#include "core/backup/archive_writer.h"
#include "cli/command.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "cli/opened_database.h"
#include "cli/options.h"
#include "core/platform/file_system.h"
#include "core/platform/local_time.h"
#include "core/platform/path_text.h"
#include "core/records/database_folder.h"
#include "core/recovery/interrupted_jobs.h"
#include "core/text/display_text.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace vaultix::cli {

int runBackup(const std::vector<std::string>& args, CommandIo& io)
{
    const ParsedArgs parsed = parseArgs(args, {}, {"--to"}, "backup: ");
    if (parsed.operands.size() != 1 || !parsed.value("--to"))
        throw UsageProblem("backup takes a database folder and --to FOLDER");

    OpenedDatabase opened(io.err, false, false, Answer::No);
    opened.open(pathFromUtf8(parsed.operands[0]), false);
    const Session& session = opened.session();
    // The session decides after opening whether a backup is allowed; a refusal here comes before
    // any archive is written.
    if (!session.backupEnabled())
        throw CommandFailure(exitcode::OperationalError, "this database cannot be backed up");
    // What opening the database found picks a single character, which becomes part of the
    // archive's name, as the '-' in "(250305-1407)".
    const char marker = faultMarker(session.hasErrors(), session.hasWarnings(), session.spaceFileMissing());
    const auto archive =
        backUpDatabase(session.database().path, pathFromUtf8(*parsed.value("--to")), localTimeNow(), marker);
    io.out << utf8Of(archive) << '\n';
    return exitcode::Clean;
}

int runBackups(const std::vector<std::string>& args, CommandIo& io)
{
    const ParsedArgs parsed = parseArgs(args, {"--by-date"}, {"--for"}, "backups: ");
    if (parsed.operands.size() != 1)
        throw UsageProblem("backups takes a backup folder");

    const std::filesystem::path folder = pathFromUtf8(parsed.operands[0]);
    const auto order = parsed.has("--by-date") ? ArchiveOrder::Date : ArchiveOrder::Alphabetic;
    const std::string* database = parsed.value("--for");
    // Only the name is wanted from --for, so the path is wrapped with size-type 0 and the database
    // is not opened. Without --for the name stays empty and is not used.
    const std::string databaseName = database ? DatabaseFolder{pathFromUtf8(*database), 0}.name() : std::string();
    ConsoleUi ui(io.err);
    // One line for each archive, whatever its name holds.
    for (const std::string& name : listArchives(folder, order)) {
        io.out << visibleText(name);
        if (database) {
            // A new choice for each archive keeps one judgement from depending on the archive
            // before it. The judgement follows the name after a tab.
            ArchiveChoice choice;
            io.out << '\t' << choice.choose(name, folder / pathFromUtf8(name), true, databaseName, false, ui).judgement;
        }
        io.out << '\n';
    }
    return exitcode::Clean;
}

namespace {

// The database folder, once what an interrupted job left in it is put
// right, as every opening does.
DatabaseFolder recoveredDatabase(const std::string& folder, ConsoleUi& ui)
{
    FolderMatch match = matchDatabaseFolder(pathFromUtf8(folder));
    // A plain folder is left untouched and refused below. Any other kind goes through recovery
    // first, even if it does not match as a complete database yet.
    if (match.kind != FolderKind::PlainFolder) {
        RealFileSystem fs;
        if (const RecoveryReport recovery = recoverInterruptedJobs(fs, match.database.path); !recovery.empty())
            ui.message(recovery.allMended() ? MessageKind::Information : MessageKind::Warning,
                       recovery.text(), Buttons::Ok, HelpContext::ReadWriteFailure);
        // Recovery may have changed the files, so the first match can be out of date; the folder
        // is matched again before it is accepted.
        match = matchDatabaseFolder(pathFromUtf8(folder));
    }
    if (match.kind != FolderKind::Database)
        throw CommandFailure(exitcode::OperationalError, "not a database folder: " + folder);
    return match.database;
}

}  // namespace

int runRestore(const std::vector<std::string>& args, CommandIo& io)
{
    const ParsedArgs parsed = parseArgs(args, {"--control-only", "--yes"}, {}, "restore: ");
    if (parsed.operands.size() != 2)
        throw UsageProblem("restore takes a database folder and an archive");
    const bool yes = parsed.has("--yes");
    const bool controlOnly = parsed.has("--control-only");
    // Refused before anything is read: a script must say --yes itself.
    if (!yes && !io.terminal)
        throw CommandFailure(exitcode::UsageError, "restore asks before it writes: run it on a terminal, or give --yes");

    ConsoleUi ui(io.err);
    // Recovery runs before the archive is judged and before the question is asked, so the folder
    // may be mended even if the user then declines the restore.
    const DatabaseFolder database = recoveredDatabase(parsed.operands[0], ui);
    const std::filesystem::path archive = pathFromUtf8(parsed.operands[1]);

    ArchiveChoice choice;
    const auto shown = choice.choose(utf8Of(archive.filename()), archive, false, database.name(), controlOnly, ui,
                                     userMonthNames());
    // Printed ahead of the refusal below, so that the user sees the judgement on an archive that
    // cannot be restored.
    io.out << shown.chosenEntryText << '\n' << shown.judgement << '\n';
    if (!shown.restoreEnabled)
        throw CommandFailure(exitcode::OperationalError, "this archive cannot be restored into " + database.name());

    // Without --yes the terminal is known to be there, because the check at the top has refused
    // the other case.
    if (yes)
        ui.setQuestionAnswer(Answer::Yes);
    else
        ui.askOn(io.terminal);
    const std::string question = controlOnly ? "Restore control.ged of " + utf8Of(archive.filename()) + " into " +
                                                   database.name() + "?\n(Stirpview will re-create indexes on next use)"
                                             : "Restore " + database.name() + " from " + utf8Of(archive.filename()) +
                                                   "?\nIts files are overwritten";
    // Any answer but Yes leaves the archive unrestored. Declining counts as a normal outcome, so
    // the exit code is Clean.
    if (ui.message(MessageKind::Confirmation, question, Buttons::YesNo, HelpContext::BackupPage) != Answer::Yes) {
        io.out << "Nothing was restored.\n";
        return exitcode::Clean;
    }
    // The terminal was for that one question; it is taken away again before the restore starts
    // sending its own messages.
    ui.askOn(nullptr);

    // controlOnly must be the value given to choose above, so that what is restored is what was
    // judged and confirmed.
    if (!choice.restore(database.path, controlOnly, ui))
        throw CommandFailure(exitcode::OperationalError);  // the message box said why
    io.out << "Restored. Check the database again before using it.\n";
    return exitcode::Clean;
}

}  // namespace vaultix::cli
