#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vaultix::cli {

// A command's words, sorted into operands, flags and options with a value.
struct ParsedArgs {
    std::vector<std::string> operands;
    std::vector<std::string> flags;
    std::vector<std::pair<std::string, std::string>> values;

    [[nodiscard]] bool has(const std::string& flag) const;
    [[nodiscard]] const std::string* value(const std::string& option) const;
};

// An option in `valued` takes the next word as its value. Gives the problem
// when a word starting with "--" is neither, or a value is missing.
std::optional<std::string> parseArgs(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                                     const std::vector<std::string>& valued, ParsedArgs& parsed);

}  // namespace vaultix::cli
