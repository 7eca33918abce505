#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// An option in `valued` takes the next word as its value. Throws
// UsageProblem, its text after `prefix`, when a word starting with "--" is
// neither, or a value is missing.
[[nodiscard]] ParsedArgs parseArgs(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                                   const std::vector<std::string>& valued, const std::string& prefix = {});

// A whole number of 0 or more, in decimal, or in hexadecimal when
// `hexWithH` allows it and it ends in h as the lists show positions
// ("7F50h"); nothing when the text is not one.
[[nodiscard]] std::optional<long long> parseNumber(std::string_view text, bool hexWithH = false);

}  // namespace vaultix::cli
