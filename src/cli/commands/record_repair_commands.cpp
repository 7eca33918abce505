// `erase` and `reuse`: the two repairs of a single record, alike in their
// words (--yes, a database folder, a record type and a number) and in how
// they run.

#include "cli/command.h"
#include "cli/commands/yes_option.h"
#include "cli/exit_codes.h"
#include "cli/number_text.h"
#include "cli/opened_database.h"

#include "core/check/scan_rows.h"
#include "core/platform/path_text.h"
#include "core/repair/record_repair.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace vaultix::cli {

namespace {

// Turns a repair's outcome into words and an exit code. A cancelled repair is a clean end, since
// the user chose it. AlreadyErased and Failed print nothing here and share the error code after
// the switch.
int outcomeCode(RepairOutcome outcome, std::ostream& out)
{
    switch (outcome) {
    case RepairOutcome::Done:
        out << "Done. Re-scan to update the record counts.\n";
        return exitcode::Clean;
    case RepairOutcome::Cancelled:
        out << "Nothing was written.\n";
        return exitcode::Clean;
    case RepairOutcome::AlreadyErased:
    case RepairOutcome::Failed:
        break;
    }
    return exitcode::OperationalError;
}

// One of the two repairs: its command, what its number is, whether it
// scans with the Advanced setting, the row it takes, what it says when
// there is none, and the repair itself.
struct Repair {
    std::string_view command;
    // Doubles as the option's name on the command line, so it is also the word the help shows for
    // the number: RIN or POSITION.
    const char* target;
    bool advanced;
    // Null means that no row fits, and run then calls notFound instead of apply. The pointer leads
    // into the scanner's own list, so it holds only until that list changes.
    const RecordRow* (*find)(const RecordScanner& scanner, long long target);
    std::string (*notFound)(const RecordScanner& scanner, long long target);
    RepairOutcome (*apply)(OpenedDatabase& opened, RecordScanner& scanner, const RecordRow& row, std::ostream& out);
};

// Runs either repair through the functions in its Repair: find first, then apply or notFound. All
// that differs between the two commands lies in that table, so nothing here asks which command it
// is.
class RepairCommand final : public CommandAction {
public:
    explicit RepairCommand(const Repair& repair) : repair_(repair) {}

    void declare(CLI::App& app) override
    {
        yes_.declare(app);
        app.add_option("DBFOLDER", folder_)->required();
        app.add_option("RECORDTYPE", recordType_)->required();
        app.add_option(repair_.target, target_)->required();
    }

    int run(CommandIo& io) override
    {
        const std::string command(repair_.command);
        const auto target = parseNumber(target_, true);
        if (!target)
            throw UsageProblem(command + ": '" + target_ + "' is not a number");
        // Comes before the opening, so that a command line turned down here has not cost an
        // opening and a scan.
        yes_.requireAnswerer(command, io);

        OpenedDatabase opened(io.files, io.err, repair_.advanced, true, Answer::No);
        opened.open(pathFromUtf8(folder_), false);
        RecordScanner& scanner = opened.scanner(recordType_);
        // From here on questions are answered by --yes or on the terminal. The opening and the
        // scan are already over, so the user's consent covers the repair alone; askOn(nullptr)
        // below ends it again before the advice is shown.
        yes_.answerOn(opened.ui(), io);

        // Keeps this value when no row is found. That case does not throw, so it still passes
        // through askOn and showAdvice before the code is returned.
        int code = exitcode::OperationalError;
        if (const RecordRow* found = repair_.find(scanner, *target)) {
            const RecordRow row = *found;  // the repair changes the list it is in
            code = outcomeCode(repair_.apply(opened, scanner, row, io.out), io.out);
        } else {
            io.err << "error: " << repair_.notFound(scanner, *target) << '\n';
        }
        opened.ui().askOn(nullptr);
        opened.session().showAdvice();
        return code;
    }

private:
    // A reference, not a copy: the Repair must outlive the command. kErase and kReuse do, being
    // constants at namespace scope.
    const Repair& repair_;
    YesOption yes_;
    std::string folder_;
    std::string recordType_;
    std::string target_;
};

const Repair kErase{
    "erase",
    "RIN",
    false,
    [](const RecordScanner& scanner, long long rin) -> const RecordRow* {
        // The first row with this RIN that is also erasable wins. A row with the right RIN that
        // cannot be erased is passed over, so it ends in the same message as a RIN that is not
        // there.
        for (const RecordRow& row : scanner.recordRows())
            if (row.rin == rin && row.erasable())
                return &row;
        return nullptr;
    },
    [](const RecordScanner& scanner, long long rin) {
        return "RIN " + std::to_string(rin) + " has no record in " + scanner.name() + " that can be erased";
    },
    [](OpenedDatabase& opened, RecordScanner& scanner, const RecordRow& row, std::ostream& out) {
        // The callback borrows out and opened by reference, so it may be called only while
        // eraseRecord is running. It lists the fields of the record it is handed.
        return eraseRecord(scanner, opened.session(), row, [&](const RecordDisplay& display) {
            printFieldList(out, display, opened.session().advanced());
            out << '\n';
        });
    },
};

const Repair kReuse{
    "reuse",
    "POSITION",
    true,
    [](const RecordScanner& scanner, long long position) -> const RecordRow* {
        // Both tests are needed: a row at the right position that is not a spare copy must not be
        // taken back into use.
        for (const RecordRow& row : scanner.recordRows())
            if (row.key == position && row.kind() == RowKind::Spare)
                return &row;
        return nullptr;
    },
    [](const RecordScanner& scanner, long long position) {
        // Gives the position in decimal and in hexadecimal, so that it can be compared with either
        // form: 32592 is 7F50 in hexadecimal.
        return "there is no spare record at position " + std::to_string(position) + " (" + hexPosition(position) +
               ") in " + scanner.name();
    },
    [](OpenedDatabase& opened, RecordScanner& scanner, const RecordRow& row, std::ostream& out) {
        // The fields are printed before useSpareRecord is called, so the user has the record in
        // view before anything is asked or written.
        printFieldList(out, scanner.selectRow(row), opened.session().advanced());
        out << '\n';
        return useSpareRecord(scanner, opened.session(), row);
    },
};

// The Repair is a template argument so that each instance is a function without parameters, which
// a Command can hold as its makeAction just as it holds makeAction<Fields> elsewhere. This needs a
// Repair with static storage.
template <const Repair& repair>
std::unique_ptr<CommandAction> makeRepairCommand()
{
    return std::make_unique<RepairCommand>(repair);
}

}  // namespace

Command eraseCommand()
{
    return {.name = kErase.command,
            .summary = "erase a record: its RIN's index entry is cleared",
            .takes = "erase takes a database folder, a record type and a number",
            .problemPrefix = "erase ",
            .makeAction = makeRepairCommand<kErase>};
}

Command reuseCommand()
{
    return {.name = kReuse.command,
            .summary = "take a spare copy back into use (POSITION as listed, e.g. 7F50h)",
            .takes = "reuse takes a database folder, a record type and a number",
            .problemPrefix = "reuse ",
            .makeAction = makeRepairCommand<kReuse>};
}

}  // namespace vaultix::cli
