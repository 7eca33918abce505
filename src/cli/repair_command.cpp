#include "repair_command.h"

#include "exit_codes.h"
#include "opened_database.h"
#include "options.h"
#include "usage.h"

#include "check/scan_rows.h"
#include "platform/path_text.h"
#include "repair/record_repair.h"

#include <charconv>
#include <optional>
#include <ostream>

namespace vaultix::cli {

namespace {

struct RepairArgs {
    bool yes = false;
    std::string folder;
    std::string recordType;
    std::string target;
};

std::optional<std::string> parse(const std::vector<std::string>& args, RepairArgs& parsed)
{
    ParsedArgs words;
    if (auto problem = parseArgs(args, {"--yes"}, {}, words))
        return problem;
    if (words.operands.size() != 3)
        return "takes a database folder, a record type and a number";
    parsed.yes = words.has("--yes");
    parsed.folder = words.operands[0];
    parsed.recordType = words.operands[1];
    parsed.target = words.operands[2];
    return std::nullopt;
}

// A decimal number, or a hexadecimal one as the lists show positions
// ("7F50h").
std::optional<long long> parseNumber(std::string text)
{
    int base = 10;
    if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) {
        text.pop_back();
        base = 16;
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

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

using Repair = RepairOutcome (*)(OpenedDatabase&, RecordScanner&, long long, std::ostream&, std::ostream&);

int runRepair(const char* command, const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              std::istream* terminal, bool advanced, Repair repair)
{
    RepairArgs parsed;
    if (const auto problem = parse(args, parsed))
        return usageError(err, std::string(command) + " " + *problem);
    const auto target = parseNumber(parsed.target);
    if (!target)
        return usageError(err, std::string(command) + ": '" + parsed.target + "' is not a number");
    // Refused before anything is read: a script must say --yes itself.
    if (!parsed.yes && !terminal)
        return usageError(err, std::string(command) +
                                   " asks before it writes: run it on a terminal, or give --yes");

    OpenedDatabase opened(err, advanced, true, Answer::No);
    if (const auto code = opened.open(pathFromUtf8(parsed.folder), false))
        return *code;
    RecordScanner* scanner = opened.session().scanner(parsed.recordType);
    if (!scanner) {
        err << "error: no record type '" << parsed.recordType << "' was scanned in this database\n";
        return exitcode::OperationalError;
    }
    if (parsed.yes)
        opened.ui().setQuestionAnswer(Answer::Yes);
    else
        opened.ui().askOn(terminal);

    const int code = outcomeCode(repair(opened, *scanner, *target, out, err), out);
    opened.ui().askOn(nullptr);
    opened.session().showAdvice();
    return code;
}

RepairOutcome erase(OpenedDatabase& opened, RecordScanner& scanner, long long rin, std::ostream& out,
                    std::ostream& err)
{
    for (const RecordRow& row : scanner.recordRows()) {
        const bool record = row.key >= 0 && row.status != "spare" && row.status != "deleted";
        if (row.rin == rin && (record || row.key == rowkey::Missing)) {
            const RecordRow chosen = row;
            return eraseRecord(scanner, opened.session(), chosen, [&](const RecordDisplay& display) {
                printFieldList(out, display, opened.session().advanced());
                out << '\n';
            });
        }
    }
    err << "error: RIN " << rin << " has no record in " << scanner.name() << " that can be erased\n";
    return RepairOutcome::Failed;
}

RepairOutcome reuse(OpenedDatabase& opened, RecordScanner& scanner, long long position, std::ostream& out,
                    std::ostream& err)
{
    for (const RecordRow& row : scanner.recordRows()) {
        if (row.key == position && row.status == "spare") {
            const RecordRow chosen = row;
            printFieldList(out, scanner.selectRow(chosen), opened.session().advanced());
            out << '\n';
            return useSpareRecord(scanner, opened.session(), chosen);
        }
    }
    err << "error: there is no spare record at position " << position << " (" << hexPosition(position)
        << ") in " << scanner.name() << '\n';
    return RepairOutcome::Failed;
}

}  // namespace

int runErase(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream* terminal)
{
    return runRepair("erase", args, out, err, terminal, false, erase);
}

int runReuse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::istream* terminal)
{
    return runRepair("reuse", args, out, err, terminal, true, reuse);
}

}  // namespace vaultix::cli
