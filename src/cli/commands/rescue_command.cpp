/*
 * Plans and carries out the rescue of damaged records from backup archives. DatabaseRescue makes
 * the plan, and run prints it before deciding anything. A plan without records, a dry run, a
 * refusal or a plan with nothing to write ends the command before the user is asked; only a yes
 * leads on to the rescue itself. After a completed rescue the check of the result sets the exit
 * code.
 */
#include "cli/command.h"
#include "cli/commands/status_printer.h"
#include "cli/commands/yes_option.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "cli/opened_database.h"
#include "core/platform/local_time.h"
#include "core/platform/path_text.h"
#include "core/rescue/database_rescue.h"
#include "core/text/display_text.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace vaultix::cli {

namespace {

// The archive a copy comes from, and its date and time as the backup page
// shows them.
std::string archiveText(const ArchivedCopy& copy)
{
    const std::string date = copy.dateText();
    return visibleText(utf8Of(copy.archive.filename())) + (date.empty() ? "" : " (" + date + ")");
}

// The words for an empty text carry no quotation marks, so they cannot be mistaken for a field
// that really holds \"(no text)\".
std::string quoted(const std::string& storedText)
{
    return storedText.empty() ? "(no text)" : "\"" + displayText(storedText) + "\"";
}

// Only 1 takes the singular: 0 records, 1 record, 2 records.
std::string records(int count)
{
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

// One line per damaged record: record type, RIN, what is wrong, where its
// copy comes from, and its first text field now and in the copy.
void printPlan(const RescuePlan& plan, std::ostream& out)
{
    out << "Database  " << visibleText(plan.database.name()) << "\nBackups   " << visibleText(utf8Of(plan.backupFolder))
        << " (" << plan.archivesLookedAt << " archives looked at)\n";
    for (const PassedArchive& archive : plan.passedOver)
        out << "Passed over " << visibleText(utf8Of(archive.archive.filename())) << ": " << visibleText(archive.why)
            << '\n';
    out << '\n';
    for (const DamagedRecord& record : plan.records) {
        // The separator is added only when there is text already, so problems A and B become \"A;
        // B\" with nothing before the first or after the last.
        std::string problems;
        for (const std::string& problem : record.problems)
            problems += (problems.empty() ? "" : "; ") + displayText(problem);
        out << displayText(record.recordTypeName) << ' ' << record.rin << ": " << problems << " | "
            << (record.copy ? "from " + archiveText(*record.copy) : std::string("no sound copy")) << " | now "
            << quoted(record.now.firstText);
        // The copy's text ends the line only when there is a copy. Without one, the line has said
        // \"no sound copy\" and stops after the present text.
        if (record.copy)
            out << " | copy " << quoted(record.copy->version.firstText);
        out << '\n';
    }
}

// The rewrite's record types as a reorganisation prints them.
class RescuePrinter : public RescueObserver {
public:
    explicit RescuePrinter(std::ostream& out) : statuses_(out) {}
    void statusChanged(int recordType, const std::string& name, RunStatus status) override
    {
        statuses_.statusChanged(recordType, name, status);
    }

private:
    StatusPrinter statuses_;
};

int exitCodeOf(const Session& checked)
{
    // Errors outrank warnings, so a database with both reports Errors.
    if (checked.hasErrors())
        return exitcode::Errors;
    return checked.hasWarnings() ? exitcode::Warnings : exitcode::Clean;
}

class Rescue final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_option("DBFOLDER", folder_)->required();
        app.add_option("--from", backups_, "the folder of the database's backup archives")
            ->type_name("FOLDER")
            ->required();
        app.add_flag("--dry-run", dryRun_, "print the plan and stop");
        yes_.declare(app);
        app.add_flag("--drop-unrescued", dropUnrescued_,
                     "leave out the damaged records no archive holds sound, their fields saved as text in "
                     "FOLDER");
    }

    int run(CommandIo& io) override
    {
        // A dry run stops before the question, so it needs nobody to answer and no --yes.
        if (!dryRun_)
            yes_.requireAnswerer("rescue", io);
        ConsoleUi ui(io.err);
        RescuePrinter printer(io.out);
        DatabaseRescue rescue(io.files, pathFromUtf8(folder_), pathFromUtf8(backups_), ui, &printer);
        const RescuePlan& plan = rescue.plan();
        printPlan(plan, io.out);
        // Tested before the dry run, so that a dry run on a database without damaged records ends
        // as Clean or Warnings, while one that lists damaged records ends as Errors.
        if (plan.records.empty()) {
            io.out << "No record has errors: there is nothing to rescue.\n";
            return plan.warnings ? exitcode::Warnings : exitcode::Clean;
        }
        if (dryRun_)
            return exitcode::Errors;
        if (!plan.refusal.empty())
            throw CommandFailure(exitcode::OperationalError, plan.refusal);
        const int rescued = plan.rescuedCount();
        // Stays 0 unless --drop-unrescued was given. With 5 damaged records of which 3 can be
        // rescued, it is 2 with the flag and 0 without it.
        const int leftOut = dropUnrescued_ ? static_cast<int>(plan.records.size()) - rescued : 0;
        // Having no copies is not enough to stop: with --drop-unrescued and 2 damaged records
        // without a copy, rescued is 0 but leftOut is 2, and the run goes on.
        if (rescued == 0 && leftOut == 0) {
            io.out << "No damaged record has a sound copy: nothing was written.\n";
            return exitcode::Errors;
        }
        yes_.answerOn(ui, io);
        // With 3 rescued and 2 left out this reads \"Take 3 records back from the backups, leave 2
        // records out, and keep ...\". The middle part, with both its commas, is missing when
        // leftOut is 0.
        const std::string question = "Take " + records(rescued) + " back from the backups" +
                                     (leftOut ? ", leave " + records(leftOut) + " out," : std::string()) +
                                     " and keep the database as it is now as the previous version?";
        // Any answer but Yes stops here. The code is Errors and not Clean because the damaged
        // records the plan found are still in the database.
        if (ui.message(MessageKind::Confirmation, question, Buttons::YesNo, HelpContext::None) != Answer::Yes) {
            io.out << "Nothing was written.\n";
            return exitcode::Errors;
        }
        ui.askOn(nullptr);

        RescueResult result;
        // Only RescueRefused is turned into a command failure here; any other exception passes
        // through to the caller.
        try {
            result = rescue.rescue(dropUnrescued_, localTimeNow());
        } catch (const RescueRefused& refused) {
            throw CommandFailure(exitcode::OperationalError, refused.what());
        }
        // Printed before the tests below, both of which can throw, so the user learns where the
        // fields were saved even if the command then fails.
        for (const auto& saved : result.savedTexts)
            io.out << "Fields saved in " << visibleText(utf8Of(saved)) << '\n';
        // Without a check there is no session to summarise, and the lines below read through
        // result.check, so this test has to come first.
        if (!result.check)
            throw CommandFailure(exitcode::OperationalError, result.checkFailure);
        io.out << '\n';
        printSummary(result.check->session(), io.out);
        io.out << "\nUse Stirpview to check this database and correct any faulty links.\n";
        // Comes after the summary, so the user sees the check's findings first. A record type that
        // was not rewritten outweighs them and sets the exit code.
        if (!result.allOk)
            throw CommandFailure(exitcode::OperationalError,
                                 "not every record type was rewritten: those marked failed or error are as they were");
        return exitCodeOf(result.check->session());
    }

private:
    std::string folder_;
    std::string backups_;
    bool dryRun_ = false;
    bool dropUnrescued_ = false;
    YesOption yes_;
};

}  // namespace

Command rescueCommand()
{
    return {.name = "rescue",
            .summary = "take the damaged records back from the newest backup in FOLDER that holds each "
                       "sound,\nkeeping the database as it was as the previous version",
            .takes = "rescue takes a database folder and --from FOLDER",
            .problemPrefix = "rescue: ",
            .makeAction = makeAction<Rescue>};
}

}  // namespace vaultix::cli
