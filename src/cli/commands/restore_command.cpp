/*
 * Restores a database, or only its control.ged, from one archive. The folder is recovered first,
 * then ArchiveChoice judges the archive, the user confirms, and the same ArchiveChoice is handed
 * to the restore, so choose has to come before it. What the choice says about a faulty safety
 * archive is kept in a member for the question to use.
 */
#include "cli/command.h"
#include "cli/commands/yes_option.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "core/backup/archive_choice.h"
#include "core/platform/local_time.h"
#include "core/platform/path_text.h"
#include "core/records/database_folder.h"
#include "core/recovery/interrupted_jobs.h"
#include "core/verify/safe_restore.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace vaultix::cli {

namespace {

// The database folder, once what an interrupted job left in it is put
// right, as every opening does.
DatabaseFolder recoveredDatabase(const std::string& folder, ConsoleUi& ui, FileSystem& files)
{
    FolderMatch match = matchDatabaseFolder(pathFromUtf8(folder));
    // Recovery is tried on every kind but a plain folder, not only on a Database, so a folder that
    // does not yet count as one gets its chance before it is turned away below.
    if (match.kind != FolderKind::PlainFolder) {
        if (const RecoveryReport recovery = recoverInterruptedJobs(files, match.database.path); !recovery.empty())
            ui.message(recovery.allMended() ? MessageKind::Information : MessageKind::Warning, recovery.text(),
                       Buttons::Ok, HelpContext::ReadWriteFailure);
        // Recovery may have changed the files in the folder, so the first match can be out of
        // date. The test below and the returned value rest on this second one.
        match = matchDatabaseFolder(pathFromUtf8(folder));
    }
    if (match.kind != FolderKind::Database)
        throw CommandFailure(exitcode::OperationalError, "not a database folder: " + folder);
    return match.database;
}

// Judges the archive as the backup page does, refuses what the page would
// not allow, asks on the terminal (or takes --yes) and restores.
class Restore final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_flag("--control-only", controlOnly_,
                     "restore only control.ged (of this database or another of its size-type)");
        yes_.declare(app);
        app.add_option("DBFOLDER", folder_)->required();
        app.add_option("ARCHIVE", archive_)->required();
    }

    int run(CommandIo& io) override
    {
        yes_.requireAnswerer("restore", io);
        ConsoleUi ui(io.err);
        const DatabaseFolder database = recoveredDatabase(folder_, ui, io.files);
        const std::filesystem::path archive = pathFromUtf8(archive_);

        ArchiveChoice choice;
        const auto shown = choice.choose(utf8Of(archive.filename()), archive, false, database.name(), controlOnly_,
                                         ui, userMonthNames());
        // The judgement is printed before the refusal below, so the user can read it even when the
        // restore is not allowed.
        io.out << shown.chosenEntryText << '\n' << shown.judgement << '\n';
        if (!shown.restoreEnabled)
            throw CommandFailure(exitcode::OperationalError, "this archive cannot be restored into " + database.name());

        // Has to be set before question is called, which reads it to decide on its last sentence.
        faultySafetyArchive_ = choice.faultySafetyArchive();
        // Hooked up only after the archive has been judged, so neither --yes nor the terminal
        // answers for the recovery or the choice. askOn(nullptr) takes it away again before the
        // restore starts.
        yes_.answerOn(ui, io);
        // Anything but Yes leaves without restoring and still ends as Clean, since declining is
        // the user's own choice.
        if (ui.message(MessageKind::Confirmation, question(database, archive), Buttons::YesNo,
                       HelpContext::BackupPage) != Answer::Yes) {
            io.out << "Nothing was restored.\n";
            return exitcode::Clean;
        }
        ui.askOn(nullptr);

        // The database as it was goes beside the archive restored.
        const SafeRestore result = restoreWithSafetyArchive(choice, database.path, controlOnly_, archive.parent_path(),
                                                            localTimeNow(), ui, io.files);
        if (!result.restored)
            throw CommandFailure(exitcode::OperationalError);  // the message box said why
        // The safety archive may be absent even after a successful restore. Its name is then left
        // out and only the general line below is printed.
        if (result.safetyArchive)
            io.out << database.name() << " restored; the database as it was is in " << utf8Of(*result.safetyArchive)
                   << ".\n";
        io.out << "Restored. Check the database again before using it.\n";
        return exitcode::Clean;
    }

private:
    // Builds the confirmation text for the mode in use. A full restore warns that the files are
    // overwritten and says that the present database is archived first.
    [[nodiscard]] std::string question(const DatabaseFolder& database, const std::filesystem::path& archive) const
    {
        const std::string file = utf8Of(archive.filename());
        // Returns early, so a control-only restore mentions neither overwritten files nor an
        // earlier faulty check, even when faultySafetyArchive_ is set.
        if (controlOnly_)
            return "Restore control.ged of " + file + " into " + database.name() +
                   "?\n(Stirpview will re-create indexes on next use)";
        std::string text = "Restore " + database.name() + " from " + file +
                           "?\nIts files are overwritten; the database as it is now is kept in an archive beside it first";
        if (faultySafetyArchive_)
            text += "\nThis archive holds the database as it was before the last restore; its check found faults "
                    "in it then";
        return text;
    }

    bool controlOnly_ = false;
    // False until run has judged the archive, then copied from the ArchiveChoice; it affects only
    // the wording of the question and forbids nothing.
    bool faultySafetyArchive_ = false;
    YesOption yes_;
    std::string folder_;
    std::string archive_;
};

}  // namespace

Command restoreCommand()
{
    return {.name = "restore",
            .summary = "restore the database from an archive, or only its control.ged",
            .takes = "restore takes a database folder and an archive",
            .problemPrefix = "restore: ",
            .makeAction = makeAction<Restore>};
}

}  // namespace vaultix::cli
