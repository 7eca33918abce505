/*
 * Runs two commands that read one database: a check that prints a table or a JSON document, and a
 * listing of one record's fields. Both read their words with the same parse and then refuse what
 * does not fit them, before an OpenedDatabase is made. The check opens the database, writes the
 * lists if asked, works out the exit code and prints; all these steps read the Session that the
 * opened database holds. Problems leave as exceptions, findings as the returned code.
 */
#include "cli/check_command.h"

#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/opened_database.h"
#include "cli/options.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/records/record_files.h"
#include "core/text/display_text.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <iomanip>
#include <ostream>

namespace vaultix::cli {

namespace {

struct CheckOptions {
    bool advanced = false;
    bool all = false;
    bool json = false;
    bool recreateLists = false;
    std::optional<std::filesystem::path> saveLists;
    std::vector<std::string> operands;
};

// Throws UsageProblem when the words do not fit.
CheckOptions parse(const std::vector<std::string>& args)
{
    // Words that stand alone go in the first list, words that take a value in the second. A new
    // option needs an entry here and a line below that copies it into CheckOptions.
    ParsedArgs parsed = parseArgs(args, {"--advanced", "--all", "--json", "--recreate-lists"}, {"--save-lists"});
    CheckOptions options;
    options.advanced = parsed.has("--advanced");
    options.all = parsed.has("--all");
    options.json = parsed.has("--json");
    options.recreateLists = parsed.has("--recreate-lists");
    if (const std::string* folder = parsed.value("--save-lists"))
        options.saveLists = pathFromUtf8(*folder);
    options.operands = std::move(parsed.operands);
    return options;
}

// Writes each record type's list to DIR/<record type>.txt, making the
// folders that are missing.
void saveLists(Session& session, const std::filesystem::path& lists)
{
    FileSystem& fs = session.fileSystem();
    std::filesystem::path folder;
    // Builds the path up part by part, so that a parent is made before its child: for /data/lists
    // the root is passed over, then /data and /data/lists are made; for ../out just ../out is.
    for (const auto& part : lists) {
        folder /= part;
        if (!folder.has_relative_path() || part == "..")
            continue;  // a root or a way up, there already
        ensureFolder(fs, folder);
    }
    for (const auto& scanner : session.scanners()) {
        const std::string text = savedListText(session.recordListText(*scanner));
        const auto file = lists / (scanner->name() + ".txt");
        replaceFile(fs, file, Bytes(text.begin(), text.end()), withExtension(file, "$"));
    }
}

// The gravest finding decides, so the order of the tests matters: a database with a failed record
// type and three errors gives OperationalError, not Errors.
int exitCodeOf(OpenedDatabase& opened)
{
    const Session& session = opened.session();
    if (!opened.failedTypes().empty() || session.sizeCheck() == SizeCheck::WrongSizeType)
        return exitcode::OperationalError;
    if (session.hasErrors())
        return exitcode::Errors;
    if (session.hasWarnings())
        return exitcode::Warnings;
    return exitcode::Clean;
}

// Widths are minimums: a type name longer than 20 bytes is printed whole and pushes the rest of
// its line right. setw holds for one output, left and right until changed, so both alignments are
// set again for each row.
void printSummary(const Session& session, std::ostream& out)
{
    out << "Database  " << visibleText(session.database().name()) << "\n\n";
    out << std::left << std::setw(20) << "Type" << std::right << std::setw(9) << "Records"
        << std::setw(8) << "Errors" << std::setw(10) << "Warnings" << "  Remark\n";
    const auto& rows = session.summaryRows();
    for (std::size_t code = 0; code < rows.size(); ++code) {
        // The index is the record type's code and a code without a row is passed over, so with
        // rows at 0 and 2 the second line printed is named by typeName(2).
        if (!rows[code])
            continue;
        const SummaryRow& row = *rows[code];
        out << std::left << std::setw(20) << displayText(session.defs().typeName(static_cast<int>(code)))
            << std::right << std::setw(9) << row.records << std::setw(8) << row.errors << std::setw(10)
            << row.warnings << "  " << row.remark << '\n';
    }
    if (!session.statusLine().empty())
        out << '\n' << session.statusLine() << '\n';
}

nlohmann::json jsonOf(const Session& session, const std::string& advice)
{
    nlohmann::json types = nlohmann::json::array();
    for (std::size_t code = 0; code < session.summaryRows().size(); ++code) {
        const auto& summary = session.summaryRows()[code];
        if (!summary)
            continue;
        nlohmann::json type{{"code", code},
                            {"name", displayText(session.defs().typeName(static_cast<int>(code)))},
                            {"records", summary->records},
                            {"errors", summary->errors},
                            {"warnings", summary->warnings},
                            {"remark", summary->remark}};
        // The scanner is looked up by the name as defined, not by the displayText form put in the
        // document.
        const std::string& name = session.defs().typeName(static_cast<int>(code));
        if (const RecordScanner* scanner = session.scanner(name)) {
            type["lastRin"] = scanner->totals().lastRin;
            nlohmann::json rows = nlohmann::json::array();
            for (const RecordRow& row : scanner->recordRows())
                rows.push_back({{"key", row.key},
                                {"rin", row.rin},
                                {"caption", row.caption()},
                                {"status", displayText(row.status)},
                                {"remark", displayText(row.remark)},
                                {"start", row.start},
                                {"size", row.size}});
            type["rows"] = std::move(rows);
        } else {
            // Stands in place of lastRin and rows, which are absent here; a reader of the document
            // must look for it before using them.
            type["failed"] = true;
        }
        types.push_back(std::move(type));
    }
    return {{"database", session.database().name()},
            {"path", utf8Of(session.database().path)},
            {"sizeType", session.sizeType()},
            {"recordTypes", std::move(types)},
            {"statusLine", session.statusLine()},
            {"advice", advice}};
}

}  // namespace

int runCheck(const std::vector<std::string>& args, CommandIo& io)
{
    const CheckOptions options = parse(args);
    if (options.operands.size() != 1)
        throw UsageProblem("check takes one database folder");

    // --recreate-lists is passed on twice: as the Answer given to the constructor, and to open
    // itself.
    OpenedDatabase opened(io.err, options.advanced, options.all,
                          options.recreateLists ? Answer::Yes : Answer::No);
    opened.open(pathFromUtf8(options.operands[0]), options.recreateLists);
    Session& session = opened.session();

    // Code 0 without a name counts as no types at all. Without this stop the run would go on to an
    // exit code drawn from no findings, which could read as a clean database.
    if (session.defs().typeName(0).empty())
        throw CommandFailure(exitcode::OperationalError, "control.ged defines no record type: nothing was checked");
    const bool listsFileMissing = !options.recreateLists && !session.fileSystem().exists(session.database().listsFile());
    if (listsFileMissing)
        io.err << "warning: File Lists.dat missing (--recreate-lists re-creates it)\n";
    // Comes before the printing: if writing a list throws, no summary has gone to io.out.
    if (options.saveLists)
        saveLists(session, *options.saveLists);

    int code = exitCodeOf(opened);
    // The missing file lifts Clean to Warnings and leaves a graver code as it is: Errors stays
    // Errors.
    if (listsFileMissing && code == exitcode::Clean)
        code = exitcode::Warnings;
    // The warning above goes to io.err, so io.out holds just the one JSON document. The replace
    // handler puts U+FFFD for bytes that are not UTF-8, where dump would otherwise throw.
    if (options.json)
        io.out << jsonOf(session, session.adviceText()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    else
        printSummary(session, io.out);
    return code;
}

int runFields(const std::vector<std::string>& args, CommandIo& io)
{
    // The parse accepts the options of check too, so those are refused here by what they set.
    const CheckOptions options = parse(args);
    if (options.all || options.json || options.recreateLists || options.saveLists)
        throw UsageProblem("fields takes only --advanced");
    if (options.operands.size() != 3)
        throw UsageProblem("fields takes a database folder, a record type and a RIN");
    const auto rin = parseNumber(options.operands[2]);
    // The upper bound keeps the later cast to int exact: with a 32-bit int, 2147483647 passes and
    // 2147483648 is refused. This and the operand count are settled before the database is opened.
    if (!rin || *rin < 1 || *rin > std::numeric_limits<int>::max())
        throw UsageProblem("RIN must be a whole number from 1 up");

    OpenedDatabase opened(io.err, options.advanced, false, Answer::No);
    opened.open(pathFromUtf8(options.operands[0]), false);
    Session& session = opened.session();
    printFieldList(io.out, opened.scanner(options.operands[1]).displayRin(static_cast<int>(*rin)), session.advanced());
    // The code says that the list was printed; errors or warnings in the record do not change it.
    return exitcode::Clean;
}

}  // namespace vaultix::cli
