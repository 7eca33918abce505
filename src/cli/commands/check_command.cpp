/*
 * Carries out the check command as an action: the parse fills its members, then run opens the
 * database, writes the lists if asked and prints a table or a JSON document. The exit code is
 * drawn from the Session and the failed types, and a missing lists file can raise it. The helpers
 * read what the opened database has gathered, so it must be open before they are called. The
 * function at the end describes the command to the program.
 */
#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/opened_database.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/records/record_files.h"
#include "core/text/display_text.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

namespace vaultix::cli {

namespace {

// Writes each record type's list to DIR/<record type>.txt, making the
// folders that are missing.
void saveLists(Session& session, const std::filesystem::path& lists)
{
    FileSystem& fs = session.fileSystem();
    std::filesystem::path folder;
    // The folder grows by one part a turn, so a missing level is there before the next needs it. A
    // part ".." is joined but not made: a/../c makes a, then a/../c.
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

int exitCodeOf(OpenedDatabase& opened)
{
    const Session& session = opened.session();
    // A failed type or a wrong size type outranks the findings: with errors found as well, the
    // code is still OperationalError.
    if (!opened.failedTypes().empty() || session.sizeCheck() == SizeCheck::WrongSizeType)
        return exitcode::OperationalError;
    if (session.hasErrors())
        return exitcode::Errors;
    if (session.hasWarnings())
        return exitcode::Warnings;
    return exitcode::Clean;
}

// Codes without a summary row leave no gap in recordTypes, so a reader must go by the code field,
// not the position: rows at codes 0 and 2 give two entries, the second with code 2.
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
        const std::string& name = session.defs().typeName(static_cast<int>(code));
        // A summary row can exist without a scanner; such a type gets "failed" in place of lastRin
        // and rows.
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

class Check final : public CommandAction {
public:
    // The options are bound to this object's members, so it must live at least until the words are
    // parsed. A member whose option is not given keeps its initial value.
    void declare(CLI::App& app) override
    {
        app.add_flag("--advanced", advanced_, "the Advanced setting: remarks, size-type check, spare copies");
        app.add_flag("--all", all_, "list all records, not only those with findings");
        app.add_option("--save-lists", saveLists_, "write each record type's list to DIR/<record type>.txt")
            ->type_name("DIR");
        app.add_flag("--json", json_, "print one JSON document instead of the table");
        app.add_flag("--recreate-lists", recreateLists_,
                     "re-create a missing lists.dat (and reset control.ged's sizes)");
        app.add_option("DBFOLDER", folder_)->required();
    }

    int run(CommandIo& io) override
    {
        OpenedDatabase opened(io.files, io.err, advanced_, all_, recreateLists_ ? Answer::Yes : Answer::No);
        opened.open(pathFromUtf8(folder_), recreateLists_);
        Session& session = opened.session();

        // An unnamed code 0 is taken as no record types; going on would print a summary of
        // nothing.
        if (session.defs().typeName(0).empty())
            throw CommandFailure(exitcode::OperationalError,
                                 "control.ged defines no record type: nothing was checked");
        // With --recreate-lists the file system is not asked here, and the file brings neither the
        // warning nor a raised code.
        const bool listsFileMissing = !recreateLists_ && !io.files.exists(session.database().listsFile());
        if (listsFileMissing)
            io.err << "warning: File Lists.dat missing (--recreate-lists re-creates it)\n";
        if (saveLists_)
            saveLists(session, pathFromUtf8(*saveLists_));

        int code = exitCodeOf(opened);
        // A run that found errors keeps Errors; the missing file counts just where the code would
        // have been Clean.
        if (listsFileMissing && code == exitcode::Clean)
            code = exitcode::Warnings;
        // Texts such as the summary's remark enter the document without displayText, and dump
        // throws on bytes that are not UTF-8 unless told to replace them.
        if (json_)
            io.out << jsonOf(session, session.adviceText())
                          .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                   << '\n';
        else
            printSummary(session, io.out);
        return code;
    }

private:
    bool advanced_ = false;
    bool all_ = false;
    bool json_ = false;
    bool recreateLists_ = false;
    std::optional<std::string> saveLists_;
    std::string folder_;
};

}  // namespace

// No problemPrefix is given, so it stays empty and a parse problem reads "unknown option '--x'"
// with no command name in front. makeAction builds a new Check for each run, so no option carries
// over from an earlier one.
Command checkCommand()
{
    return {.name = "check",
            .summary = "check every record type and print the summary",
            .takes = "check takes one database folder",
            .makeAction = makeAction<Check>};
}

}  // namespace vaultix::cli
