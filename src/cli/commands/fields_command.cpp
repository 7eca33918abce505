/*
 * Prints the field list of one record, found by database folder, record type and RIN. The parser
 * fills the members through the options that declare binds, and run then checks the RIN before
 * opening anything. The --advanced flag goes into the opening and comes back from the session for
 * the printing.
 */
#include "cli/command.h"
#include "cli/exit_codes.h"
#include "cli/number_text.h"
#include "cli/opened_database.h"
#include "core/platform/path_text.h"

#include <CLI/CLI.hpp>

#include <limits>

namespace vaultix::cli {

namespace {

// The field list of the record a RIN leads to, after a full scan, so that
// clashes show too.
class Fields final : public CommandAction {
public:
    void declare(CLI::App& app) override
    {
        app.add_flag("--advanced", advanced_, "the Advanced setting: each field's start, length and flag too");
        app.add_option("DBFOLDER", folder_)->required();
        app.add_option("RECORDTYPE", recordType_)->required();
        app.add_option("RIN", rin_)->required();
    }

    int run(CommandIo& io) override
    {
        const auto rin = parseNumber(rin_);
        // The null test stands first because the other two read the number. The upper limit keeps
        // the cast to int below exact: with a 32-bit int, 2147483647 passes and 2147483648 is a
        // usage problem.
        if (!rin || *rin < 1 || *rin > std::numeric_limits<int>::max())
            throw UsageProblem("RIN must be a whole number from 1 up");

        OpenedDatabase opened(io.files, io.err, advanced_, false, Answer::No);
        opened.open(pathFromUtf8(folder_), false);
        printFieldList(io.out, opened.scanner(recordType_).displayRin(static_cast<int>(*rin)),
                       opened.session().advanced());
        return exitcode::Clean;
    }

private:
    bool advanced_ = false;
    std::string folder_;
    std::string recordType_;
    std::string rin_;
};

}  // namespace

Command fieldsCommand()
{
    return {.name = "fields",
            .summary = "show the fields of one record",
            .takes = "fields takes a database folder, a record type and a RIN",
            .makeAction = makeAction<Fields>};
}

}  // namespace vaultix::cli
