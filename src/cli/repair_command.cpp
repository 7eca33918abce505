/*
 * Runs the two repairs of a single record, erasing one and reusing a spare one, through one shared
 * sequence. Each command passes its name and a table of three functions to runRepair, which parses
 * the words, opens the database, finds the row, applies the repair and turns the outcome into an
 * exit code. Usage problems are thrown before the database is opened. A row that is not found is
 * reported on the error stream instead, and the closing steps still run.
 */
#include "cli/repair_command.h"

#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/opened_database.h"
#include "cli/options.h"

#include "core/check/scan_rows.h"
#include "core/platform/path_text.h"
#include "core/repair/record_repair.h"

#include <string>
#include <ostream>

namespace vaultix::cli {

namespace {

struct RepairArgs {
    bool yes = false;
    std::string folder;
    std::string recordType;
    long long target = 0;
};

// Throws UsageProblem, its text after the command's name, when the words do
// not fit.
RepairArgs parse(const std::string& command, const std::vector<std::string>& args)
{
    const ParsedArgs words = parseArgs(args, {"--yes"}, {}, command + " ");
    // Flags are already sorted out, so --yes may stand before, between or after the three
    // operands.
    if (words.operands.size() != 3)
        throw UsageProblem(command + " takes a database folder, a record type and a number");
    // The hexadecimal form is allowed for both commands, so a RIN may be given as "1Fh" too, which
    // is 31.
    const auto target = parseNumber(words.operands[2], true);
    if (!target)
        throw UsageProblem(command + ": '" + words.operands[2] + "' is not a number");
    return {words.has("--yes"), words.operands[0], words.operands[1], *target};
}

// A cancelled repair counts as Clean, since nothing went wrong. The two outcomes that only break
// print nothing here and share OperationalError.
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

// One of the two repairs: the row it takes, what it says when there is
// none, and the repair itself.
struct Repair {
    // Gives a pointer into the scanner's own list, or null when no row fits; notFound is called
    // only after a null.
    const RecordRow* (*find)(const RecordScanner& scanner, long long target);
    std::string (*notFound)(const RecordScanner& scanner, long long target);
    RepairOutcome (*apply)(OpenedDatabase& opened, RecordScanner& scanner, const RecordRow& row, std::ostream& out);
};

int runRepair(const std::string& command, const std::vector<std::string>& args, CommandIo& io, bool advanced,
              const Repair& repair)
{
    const RepairArgs parsed = parse(command, args);
    // Refused before anything is read: a script must say --yes itself.
    if (!parsed.yes && !io.terminal)
        throw CommandFailure(exitcode::UsageError, command + " asks before it writes: run it on a terminal, or give --yes");

    OpenedDatabase opened(io.err, advanced, true, Answer::No);
    opened.open(pathFromUtf8(parsed.folder), false);
    RecordScanner& scanner = opened.scanner(parsed.recordType);
    // This comes after the database is open and the scanner is there, so --yes does not answer a
    // question raised by those steps. In the other branch the terminal is not null, as the check
    // at the top has made sure.
    if (parsed.yes)
        opened.ui().setQuestionAnswer(Answer::Yes);
    else
        opened.ui().askOn(io.terminal);

    // This value stands when no row is found, so a wrong number ends as an operational error and
    // not as a usage error.
    int code = exitcode::OperationalError;
    if (const RecordRow* found = repair.find(scanner, parsed.target)) {
        const RecordRow row = *found;  // the repair changes the list it is in
        code = outcomeCode(repair.apply(opened, scanner, row, io.out), io.out);
    } else {
        io.err << "error: " << repair.notFound(scanner, parsed.target) << '\n';
    }
    // The terminal is detached before the advice is shown, whether or not it was attached above.
    opened.ui().askOn(nullptr);
    opened.session().showAdvice();
    return code;
}

const Repair kErase{
    [](const RecordScanner& scanner, long long rin) -> const RecordRow* {
        // A row with the right RIN that is not erasable is passed over and the search goes on,
        // which is why the message speaks of a record that can be erased.
        for (const RecordRow& row : scanner.recordRows())
            if (row.rin == rin && row.erasable())
                return &row;
        return nullptr;
    },
    [](const RecordScanner& scanner, long long rin) {
        return "RIN " + std::to_string(rin) + " has no record in " + scanner.name() + " that can be erased";
    },
    [](OpenedDatabase& opened, RecordScanner& scanner, const RecordRow& row, std::ostream& out) {
        // eraseRecord is handed the printing as a callback and decides when the record is shown;
        // the reuse repair prints first and then calls its function.
        return eraseRecord(scanner, opened.session(), row, [&](const RecordDisplay& display) {
            printFieldList(out, display, opened.session().advanced());
            out << '\n';
        });
    },
};

const Repair kReuse{
    [](const RecordScanner& scanner, long long position) -> const RecordRow* {
        // The position alone is not enough: a row there of another kind is not offered, so a
        // record in use is not taken for a spare one.
        for (const RecordRow& row : scanner.recordRows())
            if (row.key == position && row.kind() == RowKind::Spare)
                return &row;
        return nullptr;
    },
    [](const RecordScanner& scanner, long long position) {
        return "there is no spare record at position " + std::to_string(position) + " (" + hexPosition(position) +
               ") in " + scanner.name();
    },
    [](OpenedDatabase& opened, RecordScanner& scanner, const RecordRow& row, std::ostream& out) {
        printFieldList(out, scanner.selectRow(row), opened.session().advanced());
        out << '\n';
        return useSpareRecord(scanner, opened.session(), row);
    },
};

}  // namespace

int runErase(const std::vector<std::string>& args, CommandIo& io)
{
    return runRepair("erase", args, io, false, kErase);
}

int runReuse(const std::vector<std::string>& args, CommandIo& io)
{
    return runRepair("reuse", args, io, true, kReuse);
}

}  // namespace vaultix::cli
