#include "cli/command_table.h"

#include <algorithm>
#include <array>

namespace vaultix::cli {

// Every command, one line each, in the order the usage text lists them:
// the function its file in commands/ defines to describe it. A new command
// is a new file there, declaring its options and operands in its
// CommandAction (commands/types_command.cpp is the smallest to copy), and
// its line here; a new option of a command is one more line in its
// `declare`.
#define VAULTIX_EACH_COMMAND(COMMAND) \
    COMMAND(checkCommand)             \
    COMMAND(fieldsCommand)            \
    COMMAND(eraseCommand)             \
    COMMAND(reuseCommand)             \
    COMMAND(reorganiseCommand)        \
    COMMAND(resizeCommand)            \
    COMMAND(previousCommand)          \
    COMMAND(backupCommand)            \
    COMMAND(backupsCommand)           \
    COMMAND(restoreCommand)           \
    COMMAND(rescueCommand)            \
    COMMAND(verifyCommand)            \
    COMMAND(typesCommand)

#define VAULTIX_DECLARE_COMMAND(describe) Command describe();
VAULTIX_EACH_COMMAND(VAULTIX_DECLARE_COMMAND)

namespace {

#define VAULTIX_LIST_COMMAND(describe) describe(),
const std::array kCommands{VAULTIX_EACH_COMMAND(VAULTIX_LIST_COMMAND)};

}  // namespace

// The span refers to the static table, so callers may keep it or pointers into it.
std::span<const Command> commands()
{
    return kCommands;
}

const Command* findCommand(std::string_view name)
{
    // Compares whole names with case: "check" is found, while "Check" and "che" give null.
    const auto found = std::ranges::find(kCommands, name, &Command::name);
    return found == kCommands.end() ? nullptr : &*found;
}

}  // namespace vaultix::cli
