#include "backup_command.h"

#include "options.h"

#include "console_ui.h"
#include "exit_codes.h"
#include "opened_database.h"
#include "usage.h"

#include "backup/archive_choice.h"
#include "backup/archive_list.h"
#include "backup/archive_name.h"
#include "backup/archive_writer.h"
#include "platform/path_text.h"
#include "platform/file_system.h"
#include "platform/io_error.h"
#include "records/database_folder.h"
#include "recovery/interrupted_jobs.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>

namespace vaultix::cli {

namespace {

}  // namespace

int runBackup(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArgs parsed;
    if (const auto problem = parseArgs(args, {}, {"--to"}, parsed))
        return usageError(err, "backup: " + *problem);
    if (parsed.operands.size() != 1 || !parsed.value("--to"))
        return usageError(err, "backup takes a database folder and --to FOLDER");

    OpenedDatabase opened(err, false, false, Answer::No);
    if (const auto code = opened.open(pathFromUtf8(parsed.operands[0]), false))
        return *code;
    const Session& session = opened.session();
    if (!session.backupEnabled()) {
        err << "error: this database cannot be backed up\n";
        return exitcode::OperationalError;
    }
    const char marker = faultMarker(session.hasErrors(), session.hasWarnings(), session.spaceFileMissing());
    try {
        const auto archive =
            backUpDatabase(session.database().path, pathFromUtf8(*parsed.value("--to")), localTimeNow(), marker);
        out << archive.string() << '\n';
    } catch (const IoError& error) {
        err << "error: " << error.what() << '\n';
        return exitcode::OperationalError;
    }
    return exitcode::Clean;
}

int runBackups(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArgs parsed;
    if (const auto problem = parseArgs(args, {"--by-date"}, {"--for"}, parsed))
        return usageError(err, "backups: " + *problem);
    if (parsed.operands.size() != 1)
        return usageError(err, "backups takes a backup folder");

    const std::filesystem::path folder = pathFromUtf8(parsed.operands[0]);
    const auto order = parsed.has("--by-date") ? ArchiveOrder::Date : ArchiveOrder::Alphabetic;
    const std::string* database = parsed.value("--for");
    const std::string databaseName = database ? DatabaseFolder{pathFromUtf8(*database), 0}.name() : std::string();
    ConsoleUi ui(err);
    for (const std::string& name : listArchives(folder, order)) {
        out << name;
        if (database) {
            ArchiveChoice choice;
            out << '\t' << choice.choose(name, folder / pathFromUtf8(name), true, databaseName, false, ui).judgement;
        }
        out << '\n';
    }
    return exitcode::Clean;
}

int runRestore(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream* terminal)
{
    ParsedArgs parsed;
    if (const auto problem = parseArgs(args, {"--control-only", "--yes"}, {}, parsed))
        return usageError(err, "restore: " + *problem);
    if (parsed.operands.size() != 2)
        return usageError(err, "restore takes a database folder and an archive");
    const bool yes = parsed.has("--yes");
    const bool controlOnly = parsed.has("--control-only");
    // Refused before anything is read: a script must say --yes itself.
    if (!yes && !terminal)
        return usageError(err, "restore asks before it writes: run it on a terminal, or give --yes");

    ConsoleUi ui(err);
    FolderMatch match = matchDatabaseFolder(pathFromUtf8(parsed.operands[0]));
    if (match.kind != FolderKind::PlainFolder) {
        // As every opening does: what an interrupted job left is put right first.
        RealFileSystem fs;
        if (const RecoveryReport recovery = recoverInterruptedJobs(fs, match.database.path); !recovery.empty())
            ui.message(recovery.unresolved.empty() ? MessageKind::Information : MessageKind::Warning,
                       recovery.text(), Buttons::Ok, help::ReadWriteFailure);
        match = matchDatabaseFolder(pathFromUtf8(parsed.operands[0]));
    }
    if (match.kind != FolderKind::Database) {
        err << "error: not a database folder: " << parsed.operands[0] << '\n';
        return exitcode::OperationalError;
    }
    const DatabaseFolder& database = match.database;
    const std::filesystem::path archive = pathFromUtf8(parsed.operands[1]);

    ArchiveChoice choice;
    const auto shown = choice.choose(archive.filename().string(), archive, false, database.name(), controlOnly, ui);
    out << shown.restoreFile << '\n' << shown.judgement << '\n';
    if (!shown.restoreEnabled) {
        err << "error: this archive cannot be restored into " << database.name() << '\n';
        return exitcode::OperationalError;
    }

    if (yes)
        ui.setQuestionAnswer(Answer::Yes);
    else
        ui.askOn(terminal);
    const std::string question = controlOnly ? "Restore control.ged of " + archive.filename().string() + " into " +
                                                   database.name() + "?\n(Stirpview will re-create indexes on next use)"
                                             : "Restore " + database.name() + " from " + archive.filename().string() +
                                                   "?\nIts files are overwritten";
    if (ui.message(MessageKind::Confirmation, question, Buttons::YesNo, help::BackupPage) != Answer::Yes) {
        out << "Nothing was restored.\n";
        return exitcode::Clean;
    }
    ui.askOn(nullptr);

    bool restored = false;
    try {
        restored = choice.restore(database.path, controlOnly, ui);
    } catch (const IoError& error) {
        err << "error: " << error.what() << '\n';
        return exitcode::OperationalError;
    }
    if (!restored)
        return exitcode::OperationalError;
    out << "Restored. Check the database again before using it.\n";
    return exitcode::Clean;
}

}  // namespace vaultix::cli
