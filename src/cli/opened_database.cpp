#include "opened_database.h"

#include "exit_codes.h"

#include "platform/io_error.h"
#include "text/display_text.h"

#include <ostream>

namespace vaultix::cli {

OpenedDatabase::OpenedDatabase(std::ostream& err, bool advanced, bool showAll, Answer questionAnswer)
    : err_(err), ui_(err, questionAnswer), session_(ui_, this)
{
    session_.setAdvanced(advanced);
    session_.setShowAllRecords(showAll);
}

void OpenedDatabase::recordTypeFinished(int code, bool kept)
{
    if (!kept && session_.sizeCheck() != SizeCheck::WrongSizeType)
        failed_.push_back(code);
}

std::optional<int> OpenedDatabase::open(const std::filesystem::path& folder, bool checkListsFile)
{
    session_.setCheckListsFile(checkListsFile);
    OpenResult result;
    try {
        result = session_.openFolder(folder);
    } catch (const IoError& error) {
        err_ << "error: " << error.what() << '\n';
        return exitcode::OperationalError;
    }
    switch (result) {
    case OpenResult::PlainFolder:
        err_ << "error: not a database folder (its name has no size-type extension): " << folder.string()
             << '\n';
        return exitcode::OperationalError;
    case OpenResult::NoDefinitionFile:
        err_ << "error: " << session_.statusLine() << '\n';
        return exitcode::OperationalError;
    case OpenResult::Incomplete:
        return exitcode::OperationalError;  // the message box said so
    case OpenResult::ScanStopped:
    case OpenResult::Open:
        break;
    }
    return std::nullopt;
}

void printFieldList(std::ostream& out, const RecordDisplay& display, bool advanced)
{
    const auto printLine = [&](const std::vector<std::string>& items) {
        for (std::size_t i = 0; i < items.size(); ++i)
            out << (i ? "\t" : "") << displayText(items[i]);
        out << '\n';
    };
    out << displayText(display.title) << "\n\n";
    printLine(fieldColumns(advanced, display.title));
    for (const FieldRow& row : display.fields)
        printLine(row.items(advanced));
}

}  // namespace vaultix::cli
