/*
 * Prints a database's size-type and its type tables without opening a session: the folder name
 * gives the size-type, the definition file gives the types. Types::run refuses a folder that lacks
 * either, then prints the record, group and choice types through one shared helper. An incomplete
 * definition file is still printed as far as it was read, and only afterwards reported as a
 * failure.
 */
#include "cli/command.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"

#include "core/definitions/database_definitions.h"
#include "core/platform/path_text.h"
#include "core/records/database_folder.h"
#include "core/records/size_types.h"
#include "core/text/display_text.h"

#include <CLI/CLI.hpp>

#include <iomanip>
#include <ostream>

namespace vaultix::cli {

namespace {

// A code whose name is empty still gets its line, so the codes shown run on without gaps.
std::string shownName(const DatabaseDefinitions& defs, int code)
{
    const std::string& name = defs.typeName(code);
    return name.empty() ? "(dropped)" : displayText(name);
}

void printFields(const DatabaseDefinitions& defs, int code, std::ostream& out)
{
    // The type of an entry is itself a type code, looked up in the same definitions; an empty name
    // there is shown as undeclared.
    for (int i = 0; i < defs.entryCount(code); ++i) {
        const int type = defs.entryType(code, i);
        const std::string& typeName = defs.typeName(type);
        // std::left and std::right stay in force on the stream until changed, while setw holds for
        // one item only. Going back to right keeps the index column of the next line aligned.
        out << "      " << std::setw(2) << i << "  " << std::left << std::setw(20)
            << displayText(defs.entryName(code, i)) << std::right << "  "
            << (typeName.empty() ? "(undeclared)" : displayText(typeName)) << '\n';
    }
}

void printWords(const DatabaseDefinitions& defs, int code, std::ostream& out)
{
    // Entry 0 is shown as "(no choice)" whatever word is stored for it, so the words a user can
    // pick start at 1.
    for (int i = 0; i < defs.entryCount(code); ++i) {
        const std::string& word = defs.entryName(code, i);
        out << "      " << std::setw(2) << i << "  " << (i == 0 ? "(no choice)" : displayText(word))
            << '\n';
    }
}

// Covers the codes from `first` up to but not including `end`, the next code to be given out:
// first 10 and end 12 print 10 and 11, and equal bounds print "(none)". `words` selects choice
// words instead of fields.
void printCategory(const DatabaseDefinitions& defs, const char* title, int first, int end, bool words,
                   std::ostream& out)
{
    out << '\n' << title << '\n';
    if (first == end)
        out << "  (none)\n";
    for (int code = first; code < end; ++code) {
        out << "  " << std::setw(2) << code << "  " << shownName(defs, code) << '\n';
        words ? printWords(defs, code, out) : printFields(defs, code, out);
    }
}

// The size-type and the type table.
class Types final : public CommandAction {
public:
    void declare(CLI::App& app) override { app.add_option("DBFOLDER", folder_)->required(); }

    int run(CommandIo& io) override
    {
        const FolderMatch match = matchDatabaseFolder(pathFromUtf8(folder_));
        if (match.kind == FolderKind::PlainFolder)
            throw CommandFailure(exitcode::OperationalError,
                                 "not a database folder (its name has no size-type extension): " + folder_);
        if (match.kind == FolderKind::NoDefinitionFile)
            throw CommandFailure(exitcode::OperationalError, "No definition file (control.ged) present");

        ConsoleUi ui(io.err);
        const DatabaseFolder& db = match.database;
        const DatabaseDefinitions defs(db.controlGed(), ui);
        // The folder match supplies the index into the size table, so this must come after the two
        // refusals above.
        const SizeTypeInfo& sizeType = SizeTypes[db.sizeType];
        io.out << "Database     " << db.name() << '\n'
               << "Size-type    " << sizeType.extension << ", block size " << sizeType.blockSize
               << " bytes, capacity " << sizeType.capacityMb << " MB\n"
               << "Definitions  " << (defs.isComplete() ? "complete" : "not complete") << '\n';
        printCategory(defs, "Record types", typecode::FirstRecord, defs.nextRecordCode(), false, io.out);
        printCategory(defs, "Group types", typecode::FirstGroup, defs.nextGroupCode(), false, io.out);
        printCategory(defs, "Choice types", typecode::FirstChoice, defs.nextChoiceCode(), true, io.out);
        // Thrown last, so that the tables are already on out when the exit code reports the
        // failure.
        if (!defs.isComplete())
            throw CommandFailure(exitcode::OperationalError, "File control.ged not complete");
        return exitcode::Clean;
    }

private:
    std::string folder_;
};

}  // namespace

Command typesCommand()
{
    return {.name = "types",
            .summary = "show the size-type and the record, group and choice types",
            .takes = "types takes one database folder",
            .makeAction = makeAction<Types>};
}

}  // namespace vaultix::cli
