#pragma once

#include "cli/command.h"

#include <span>
#include <string_view>

namespace vaultix::cli {

// Every command, in the order the usage text lists them.
[[nodiscard]] std::span<const Command> commands();
[[nodiscard]] const Command* findCommand(std::string_view name);

}  // namespace vaultix::cli
