/*
 * Opens a database for the command line and turns the session's results into exceptions with exit
 * codes. The object is also the session's observer, so while openFolder walks the record types it
 * collects the failed ones, and openForMaintenance judges by that list afterwards. The two print
 * functions only read what a finished session or record display holds.
 */
#include "cli/opened_database.h"

#include "cli/command.h"
#include "cli/exit_codes.h"
#include "core/platform/path_text.h"
#include "core/text/display_text.h"

#include <iomanip>
#include <ostream>

namespace vaultix::cli {

// The session is built with ui_ and with this object as its observer, so ui_ must stay declared
// before session_: members are constructed in declaration order.
OpenedDatabase::OpenedDatabase(FileSystem& files, std::ostream& err, bool advanced, bool showAll,
                               Answer questionAnswer)
    : ui_(err, questionAnswer), session_(files, ui_, this)
{
    session_.setAdvanced(advanced);
    session_.setShowAllRecords(showAll);
}

void OpenedDatabase::recordTypeFinished(int code, bool kept)
{
    // With a wrong size-type a type that was not kept is not counted as a failure of its own.
    if (!kept && session_.sizeCheck() != SizeCheck::WrongSizeType)
        failed_.push_back(code);
}

void OpenedDatabase::open(const std::filesystem::path& folder, bool checkListsFile)
{
    // Set before openFolder, which does the scanning.
    session_.setCheckListsFile(checkListsFile);
    // A throw with no text is used where a message box has already told the user; the others
    // supply the words themselves.
    switch (session_.openFolder(folder)) {
    case OpenResult::PlainFolder:
        throw CommandFailure(exitcode::OperationalError,
                             "not a database folder (its name has no size-type extension): " + utf8Of(folder));
    case OpenResult::NoDefinitionFile:
        throw CommandFailure(exitcode::OperationalError, session_.statusLine());
    case OpenResult::Incomplete:
    case OpenResult::Busy:
        throw CommandFailure(exitcode::OperationalError);  // the message box said so
    // A stopped scan still counts as opened, so callers may find only some of the record types
    // scanned.
    case OpenResult::ScanStopped:
    case OpenResult::Open:
        break;
    }
}

void OpenedDatabase::openForMaintenance(const std::filesystem::path& folder)
{
    open(folder, false);
    // A failed type, or no scanned type at all, rules out maintenance. This is tested before
    // hasErrors, so such a database exits with OperationalError, not Errors.
    if (!failed_.empty() || session_.scanners().empty())
        throw CommandFailure(exitcode::OperationalError);
    if (session_.hasErrors())
        throw CommandFailure(exitcode::Errors, "Errors must be removed before the database can be reorganised");
}

RecordScanner& OpenedDatabase::scanner(const std::string& recordTypeName)
{
    if (RecordScanner* found = session_.scanner(recordTypeName))
        return *found;
    throw CommandFailure(exitcode::OperationalError,
                         "no record type '" + recordTypeName + "' was scanned in this database");
}

void printSummary(const Session& session, std::ostream& out)
{
    out << "Database  " << visibleText(session.database().name()) << "\n\n";
    out << std::left << std::setw(20) << "Type" << std::right << std::setw(9) << "Records"
        << std::setw(8) << "Errors" << std::setw(10) << "Warnings" << "  Remark\n";
    const auto& rows = session.summaryRows();
    // The position in `rows` is the type code, so empty places must be skipped, not removed, for
    // typeName to find the right name.
    for (std::size_t code = 0; code < rows.size(); ++code) {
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

void printFieldList(std::ostream& out, const RecordDisplay& display, bool advanced)
{
    const auto printLine = [&](const std::vector<std::string>& items) {
        // The tab goes before every item but the first, so that no line ends in one.
        for (std::size_t i = 0; i < items.size(); ++i)
            out << (i ? "\t" : "") << displayText(items[i]);
        out << '\n';
    };
    out << displayText(display.title) << "\n\n";
    // Captions and rows take the same `advanced` value, which keeps their columns matched.
    printLine(fieldColumns(advanced, display.title));
    for (const FieldRow& row : display.fields)
        printLine(row.items(advanced));
}

}  // namespace vaultix::cli
