/*
 * Holds the command table, the word parser, the help texts and the number and message helpers to
 * one another. The table from cli::commands() is the source: tests walk it, make each command's
 * action, let declareWords put its options and operands into a CLI::App, then compare these with
 * the printed help or give them to parseWords. A command added to the table is thus covered by the
 * walking tests without a change to them. Exact texts and fixed word lists pin what such a walk
 * cannot know, such as the wording of errors and the layout of help.
 */
#include "command_run.h"
#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/command_words.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "cli/number_text.h"
#include "core/platform/file_system.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <sstream>

using namespace vaultix;

namespace {

// Keeps the list of names and the table equal, and has --help win over whatever else is on the
// line.
TEST(CommandTable, EveryCommandPrintsItsUsageForHelp)
{
    const std::vector<std::string> names{"check",   "fields",  "erase",  "reuse",  "reorganise",
                                         "resize",  "previous", "backup", "backups", "restore",
                                         "rescue",  "verify",   "types"};
    // Together with the lookup of each name below, equal sizes mean that the table has no command
    // this list lacks. A new command must be added here.
    ASSERT_EQ(cli::commands().size(), names.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_NE(cli::findCommand(name), nullptr);
        // Other words beside --help are not looked at: nothing is opened.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                     std::vector<std::string>{"/no/such.stx", "--help"}}) {
            // The second set of words names a folder that does not exist; opening it would end in
            // a failure instead of exit 0 with nothing on err.
            const support::CommandRun run = support::runCommand(name, args);
            EXPECT_EQ(run.code, cli::exitcode::Clean);
            EXPECT_EQ(run.err, "");
            // The space after the name keeps the help of backups from passing as that of backup.
            EXPECT_TRUE(run.out.starts_with("Usage: vaultix-cli " + name + " ")) << run.out;
            EXPECT_EQ(run.out.back(), '\n');
        }
    }
}

TEST(CommandTable, TheUsageTextListsEveryCommandInTableOrder)
{
    const support::CommandRun run = support::runCommand("--help", {});
    EXPECT_EQ(run.code, cli::exitcode::Clean);
    // Each search starts where the last name was found, so a command printed ahead of one that
    // comes before it in the table is not found and the test stops.
    std::size_t at = 0;
    for (const cli::Command& command : cli::commands()) {
        SCOPED_TRACE(std::string(command.name));
        // The line break and two spaces before the name, and the space after it, keep a match to
        // the start of an entry: backup inside another line, or as part of backups, does not
        // count.
        const std::size_t found = run.out.find("\n  " + std::string(command.name) + " ", at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    EXPECT_TRUE(run.out.ends_with("Exit codes: 0 clean, 1 warnings, 4 errors, 8 operational error, 16 usage error.\n"));
}

// Each wrong line must end in exit 16 with its own message, a blank line and the usage text, all
// on err.
TEST(CommandTable, UnknownWordsAreUsageErrors)
{
    struct Case {
        std::vector<std::string> words;
        const char* err;
    };
    // Order matters where a line has two faults: with --bogus ahead of a --save-lists that lacks
    // its value, --bogus is the one named. A RIN of -1 is refused as a number, not as an unknown
    // option.
    const std::vector<Case> cases{
        {{}, "vaultix-cli: no command given\n"},
        {{"frobnicate"}, "vaultix-cli: unknown command 'frobnicate'\n"},
        {{"check", "--bogus", "x.stx"}, "vaultix-cli: unknown option '--bogus'\n"},
        {{"backup", "x.stx", "--to"}, "vaultix-cli: backup: --to needs a value\n"},
        // Each command says it in its own words, the first problem first.
        {{"check", "x.stx", "--bogus", "--save-lists"}, "vaultix-cli: unknown option '--bogus'\n"},
        {{"check", "--", "x.stx"}, "vaultix-cli: unknown option '--'\n"},
        {{"check"}, "vaultix-cli: check takes one database folder\n"},
        {{"check", "a.stx", "b.stx"}, "vaultix-cli: check takes one database folder\n"},
        {{"fields", "x.stx", "Person"}, "vaultix-cli: fields takes a database folder, a record type and a RIN\n"},
        {{"fields", "x.stx", "Person", "-1"}, "vaultix-cli: RIN must be a whole number from 1 up\n"},
        {{"erase", "--bogus", "x.stx"}, "vaultix-cli: erase unknown option '--bogus'\n"},
        {{"reuse", "x.stx", "Person", "7F50x"}, "vaultix-cli: reuse: '7F50x' is not a number\n"},
        {{"resize", "x.stx"}, "vaultix-cli: resize needs --to EXTENSION\n"},
        {{"resize", "--to", "stg"}, "vaultix-cli: resize takes one database folder\n"},
        {{"resize", "x.stx", "--to", "zip"}, "vaultix-cli: resize: 'zip' is not a size-type extension\n"},
        {{"previous", "x.stx", "--purge", "--restore"}, "vaultix-cli: previous takes --restore or --purge, not both\n"},
        {{"backup", "--to", "backups"}, "vaultix-cli: backup takes a database folder and --to FOLDER\n"},
        {{"backups", "--for"}, "vaultix-cli: backups: --for needs a value\n"},
        {{"restore", "--yes", "x.stx"}, "vaultix-cli: restore takes a database folder and an archive\n"},
        {{"types", "--bogus", "x.stx"}, "vaultix-cli: unknown option '--bogus'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        // The cases are const, so the words are copied before they are moved into the call.
        std::vector<std::string> words = c.words;
        std::ostringstream out, err;
        RealFileSystem files;
        cli::CommandIo io{out, err, files, nullptr};
        // Called directly with the whole word list, since the first case has no command name to
        // give to runCommand.
        EXPECT_EQ(cli::runCommandLine(std::move(words), io), cli::exitcode::UsageError);
        // err ends its own line, so the added \n makes the blank line before the usage text.
        EXPECT_TRUE(err.str().starts_with(std::string(c.err) + "\nUsage: vaultix-cli COMMAND")) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

// The help and the usage text are made from what each command declares:
// every option and operand it takes shows, with its help, the same in both.
TEST(CommandTable, HelpShowsWhatEachCommandDeclares)
{
    const std::string usage = support::runCommand("--help", {}).out;
    for (const cli::Command& command : cli::commands()) {
        SCOPED_TRACE(std::string(command.name));
        const auto action = command.makeAction();
        // An app filled by the same declareWords serves as the measure: what it holds is what the
        // help must show.
        CLI::App app;
        cli::declareWords(command, *action, app);
        const std::string help = support::runCommand(std::string(command.name), {"--help"}).out;
        const std::string title = "Usage: vaultix-cli ";
        ASSERT_TRUE(help.starts_with(title));
        // With the title cut off, the whole help of a command must stand word for word in the
        // usage text, two spaces in. For types that is the text from "types DBFOLDER" to the end
        // of its summary.
        EXPECT_NE(usage.find("\n  " + help.substr(title.size())), std::string::npos) << help;
        // Just the first line of a summary is looked for, because help indents the lines after it,
        // as with reorganise. A summary without a line break is taken whole, since substr accepts
        // npos as a length.
        EXPECT_NE(help.find(command.summary.substr(0, command.summary.find('\n'))), std::string::npos);
        const std::string synopsis = help.substr(0, help.find('\n'));
        // Options and operands alike must be in the first line; options also need a line of their
        // own with their description, which operands do not get.
        for (const CLI::Option* option : app.get_options()) {
            EXPECT_NE(synopsis.find(cli::spelled(*option)), std::string::npos) << synopsis;
            if (!option->get_positional()) {
                EXPECT_NE(help.find("      " + cli::spelled(*option) + " "), std::string::npos) << help;
                EXPECT_NE(help.find(option->get_description()), std::string::npos) << help;
            }
        }
    }
}

TEST(CommandTable, HelpLayout)
{
    // Three shapes are pinned: a summary below the first line with a line for each option, a
    // summary beside the operands, and one that runs over two lines.
    EXPECT_EQ(support::runCommand("previous", {"--help"}).out,
              "Usage: vaultix-cli previous DBFOLDER [--restore | --purge]\n"
              "                   show, restore or purge the previous version\n"
              "      --restore          put the previous version back in place\n"
              "      --purge            delete the previous version\n");
    EXPECT_EQ(support::runCommand("types", {"--help"}).out,
              "Usage: vaultix-cli types DBFOLDER   show the size-type and the record, group and choice types\n");
    EXPECT_EQ(support::runCommand("reorganise", {"--help"}).out,
              "Usage: vaultix-cli reorganise DBFOLDER\n"
              "                   rewrite every record type compactly, keeping the old files\n"
              "                   as the previous version\n");
}

// Whatever a command declares, its parse takes: each option alone, with
// a value where it wants one, beside the operands and required options.
TEST(CommandTable, EveryDeclaredOptionIsTaken)
{
    // Makes the words that give one option: its name, then "value" if it takes one, or just
    // "operand" for an operand. So --to becomes "--to value", --purge stays alone and DBFOLDER
    // becomes "operand".
    const auto wordsOf = [](const CLI::Option& option) {
        std::vector<std::string> words{option.get_name()};
        if (!option.get_positional() && option.get_expected_max() > 0)
            words.push_back("value");
        else if (option.get_positional())
            words.front() = "operand";
        return words;
    };
    for (const cli::Command& command : cli::commands()) {
        CLI::App declared;
        const auto declaring = command.makeAction();
        cli::declareWords(command, *declaring, declared);
        for (const CLI::Option* given : declared.get_options()) {
            // Operands and required options get no turn of their own; they are added to every
            // other option's words below, so they are parsed there.
            if (given->get_positional() || given->get_required())
                continue;
            SCOPED_TRACE(std::string(command.name) + " " + given->get_name());
            std::vector<std::string> words = wordsOf(*given);
            // Without these the parse could fail for a missing operand and say nothing about the
            // option under test.
            for (const CLI::Option* needed : declared.get_options())
                if (needed->get_required())
                    std::ranges::copy(wordsOf(*needed), std::back_inserter(words));
            // A new action and app for each option, so that nothing parsed in one turn is counted
            // in the next. The outer app is only read for its list of options and is never given
            // words.
            const auto action = command.makeAction();
            CLI::App app;
            cli::declareWords(command, *action, app);
            EXPECT_NO_THROW(cli::parseWords(command, app, words));
            // Not throwing is not enough: the word must have been counted as this option, and
            // once.
            EXPECT_EQ(app.count(given->get_name()), 1u);
        }
    }
}

// parseNumber takes the whole text or nothing. The flag allows a hexadecimal position, and then
// only with an h at the end.
TEST(CommandTable, NumbersAreDecimalOrListedPositions)
{
    struct Case {
        const char* text;
        bool hexWithH;
        std::optional<long long> value;
    };
    // 7F50h is 7*4096 + 15*256 + 5*16 = 32592, in either case of letters, and nothing when the
    // flag is off. With the flag on, 10 without an h is still ten. Signs, spaces, a bare h and
    // trailing letters are refused, and twenty nines are beyond a long long, so they give no value
    // instead of a wrapped one.
    const std::vector<Case> cases{
        {"242", false, 242},        {"0", false, 0},           {"7F50h", true, 0x7F50},
        {"7f50H", true, 0x7F50},    {"10", true, 10},          {"7F50h", false, std::nullopt},
        {"", false, std::nullopt},  {"h", true, std::nullopt}, {"-1", false, std::nullopt},
        {"+1", false, std::nullopt}, {"12x", false, std::nullopt}, {" 1", false, std::nullopt},
        {"99999999999999999999", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cli::parseNumber(c.text, c.hexWithH), c.value);
    }
}

}  // namespace

namespace {

// A message box's lines become one line of the terminal, each part told
// apart from the one before.
TEST(ConsoleLines, AMessageOfSeveralLinesIsOneLine)
{
    // A break between two parts becomes a colon and a space, but just a space ahead of the note in
    // brackets. A break at the end, here \r\n, is dropped and leaves no colon behind.
    const std::pair<const char*, const char*> cases[] = {
        {"Rename new files failed\nNo space left on device", "Rename new files failed: No space left on device"},
        {"The database x is in use by another program\nNothing was done: try again when it has finished",
         "The database x is in use by another program: Nothing was done: try again when it has finished"},
        {"Erase record RIN 2?\n(Note: Re-scan to update record-counts)",
         "Erase record RIN 2? (Note: Re-scan to update record-counts)"},
        {"Errors must be removed\r\n", "Errors must be removed"},
        {"one line", "one line"},
    };
    for (const auto& [text, line] : cases)
        EXPECT_EQ(cli::oneLine(text), line);
}

}  // namespace
