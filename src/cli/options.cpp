/*
 * Sorts a command's words by exact match against the caller's lists and reads numbers strictly:
 * misfit words throw, while a bad number gives an empty result that the caller must turn into its
 * own message.
 */
#include "cli/options.h"

#include "cli/command.h"

#include <algorithm>
#include <charconv>

namespace vaultix::cli {

bool ParsedArgs::has(const std::string& flag) const
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// When an option is repeated, the first one wins. The pointer reaches into `values` and holds only
// while that vector stays unchanged.
const std::string* ParsedArgs::value(const std::string& option) const
{
    for (const auto& [name, v] : values)
        if (name == option)
            return &v;
    return nullptr;
}

ParsedArgs parseArgs(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                     const std::vector<std::string>& valued, const std::string& prefix)
{
    ParsedArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            parsed.flags.push_back(arg);
        } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
            if (i + 1 == args.size())
                throw UsageProblem(prefix + arg + " needs a value");
            // The next word is taken whatever it looks like, even "--yes"; stepping i past it
            // keeps it from being sorted again.
            parsed.values.emplace_back(arg, args[++i]);
        } else if (arg.starts_with("--")) {
            throw UsageProblem(prefix + "unknown option '" + arg + "'");
        } else {
            parsed.operands.push_back(arg);
        }
    }
    return parsed;
}

std::optional<long long> parseNumber(std::string_view text, bool hexWithH)
{
    int base = 10;
    if (hexWithH && !text.empty() && (text.back() == 'h' || text.back() == 'H')) {
        text.remove_suffix(1);
        base = 16;
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // from_chars also takes a minus sign and stops quietly at the first foreign character, hence
    // the checks on sign and end. "7F50h" gives 32592; "12x", a lone "h" and a number too large
    // give nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

}  // namespace vaultix::cli
