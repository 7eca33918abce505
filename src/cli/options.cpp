#include "options.h"

#include <algorithm>

namespace vaultix::cli {

bool ParsedArgs::has(const std::string& flag) const
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

const std::string* ParsedArgs::value(const std::string& option) const
{
    for (const auto& [name, v] : values)
        if (name == option)
            return &v;
    return nullptr;
}

std::optional<std::string> parseArgs(const std::vector<std::string>& args, const std::vector<std::string>& flags,
                                     const std::vector<std::string>& valued, ParsedArgs& parsed)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            parsed.flags.push_back(arg);
        } else if (std::find(valued.begin(), valued.end(), arg) != valued.end()) {
            if (i + 1 == args.size())
                return arg + " needs a value";
            parsed.values.emplace_back(arg, args[++i]);
        } else if (arg.starts_with("--")) {
            return "unknown option '" + arg + "'";
        } else {
            parsed.operands.push_back(arg);
        }
    }
    return std::nullopt;
}

}  // namespace vaultix::cli
