#include "command_run.h"
#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "cli/number_text.h"
#include "core/platform/file_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

using namespace vaultix;

namespace {

TEST(CommandTable, EveryCommandPrintsItsUsageForHelp)
{
    const std::vector<std::string> names{"check",    "fields", "erase",   "reuse",   "reorganise", "resize",
                                         "previous", "backup", "backups", "restore", "types"};
    ASSERT_EQ(cli::commands().size(), names.size());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_NE(cli::findCommand(name), nullptr);
        // Other words beside --help are not looked at: nothing is opened.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                     std::vector<std::string>{"/no/such.stx", "--help"}}) {
            const support::CommandRun run = support::runCommand(name, args);
            EXPECT_EQ(run.code, cli::exitcode::Clean);
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(run.out.starts_with("Usage: vaultix-cli " + name + " ")) << run.out;
            EXPECT_EQ(run.out.back(), '\n');
        }
    }
}

TEST(CommandTable, TheUsageTextListsEveryCommandInTableOrder)
{
    const support::CommandRun run = support::runCommand("--help", {});
    EXPECT_EQ(run.code, cli::exitcode::Clean);
    std::size_t at = 0;
    for (const cli::Command& command : cli::commands()) {
        SCOPED_TRACE(std::string(command.name));
        const std::size_t found = run.out.find("\n  " + std::string(command.name) + " ", at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    EXPECT_TRUE(run.out.ends_with("Exit codes: 0 clean, 1 warnings, 4 errors, 8 operational error, 16 usage error.\n"));
}

TEST(CommandTable, UnknownWordsAreUsageErrors)
{
    struct Case {
        std::vector<std::string> words;
        const char* err;
    };
    const std::vector<Case> cases{
        {{}, "vaultix-cli: no command given\n"},
        {{"frobnicate"}, "vaultix-cli: unknown command 'frobnicate'\n"},
        {{"check", "--bogus", "x.stx"}, "vaultix-cli: unknown option '--bogus'\n"},
        {{"backup", "x.stx", "--to"}, "vaultix-cli: backup: --to needs a value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        std::vector<std::string> words = c.words;
        std::ostringstream out, err;
        RealFileSystem files;
        cli::CommandIo io{out, err, files, nullptr};
        EXPECT_EQ(cli::runCommandLine(std::move(words), io), cli::exitcode::UsageError);
        EXPECT_TRUE(err.str().starts_with(std::string(c.err) + "\nUsage: vaultix-cli COMMAND")) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

TEST(CommandTable, NumbersAreDecimalOrListedPositions)
{
    struct Case {
        const char* text;
        bool hexWithH;
        std::optional<long long> value;
    };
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
