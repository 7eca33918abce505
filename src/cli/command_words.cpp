#include "cli/command_words.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>

namespace vaultix::cli {

namespace {

// As the parse tells options from operands: a lone "-" and a negative
// number are operands.
bool looksLikeOption(const std::string& word)
{
    return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

void checkOperands(const Command& command, const CLI::App& app)
{
    const auto missing = [](const CLI::Option* option) {
        return option->get_positional() && option->get_required() && option->count() == 0;
    };
    if (!app.remaining().empty() || std::ranges::any_of(app.get_options(), missing))
        throw UsageProblem(std::string(command.takes));
}

void checkOptions(const Command& command, CLI::App& app)
{
    const std::string name(command.name);
    for (CLI::Option* option : app.get_options()) {
        if (option->count() == 0)
            continue;
        for (CLI::Option* other : app.get_options())
            if (other->count() > 0 && option->get_excludes().contains(other))
                throw UsageProblem(name + " takes " + option->get_name() + " or " + other->get_name() +
                                   ", not both");
    }
    for (const CLI::Option* option : app.get_options())
        if (!option->get_positional() && option->get_required() && option->count() == 0)
            throw UsageProblem(name + " needs " + spelled(*option));
}

}  // namespace

std::string spelled(const CLI::Option& option)
{
    std::string text = option.get_name();
    if (!option.get_positional() && option.get_expected_max() > 0)
        text += ' ' + option.get_type_name();
    return text;
}

void declareWords(const Command& command, CommandAction& action, CLI::App& app)
{
    app.name(std::string(command.name));
    app.description(std::string(command.summary));
    app.set_help_flag();
    app.allow_extras();
    // A word beginning with "/" is a path ("/home/…", or a folder as Wine
    // passes it), never an option, on every system: CLI11 would take it for
    // one on Windows.
    app.allow_windows_style_options(false);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeFirst);
    action.declare(app);
}

void parseWords(const Command& command, CLI::App& app, std::vector<std::string> words)
{
    const std::string last = words.empty() ? std::string() : words.back();
    std::ranges::reverse(words);  // the parse takes them last first
    bool valueMissing = false;
    std::optional<std::string> otherProblem;
    try {
        app.parse(words);
    } catch (const CLI::ArgumentMismatch& problem) {
        // The words ran out: only the last can lack its value.
        const CLI::Option* option = app.get_option_no_throw(last.substr(0, last.find('=')));
        valueMissing = option && option->get_expected_max() > 0;
        if (!valueMissing)
            otherProblem = problem.what();
    } catch (const CLI::RequiredError&) {
        // Missing words and options that exclude each other: said below, as
        // the command says them.
    } catch (const CLI::ExcludesError&) {
    } catch (const CLI::ParseError& problem) {
        otherProblem = problem.what();
    }
    const std::string prefix(command.problemPrefix);
    const std::vector<std::string> extra = app.remaining();
    if (const auto unknown = std::ranges::find_if(extra, looksLikeOption); unknown != extra.end())
        throw UsageProblem(prefix + "unknown option '" + *unknown + "'");
    if (valueMissing)
        throw UsageProblem(prefix + last.substr(0, last.find('=')) + " needs a value");
    if (otherProblem)
        throw UsageProblem(prefix + *otherProblem);
    checkOperands(command, app);
    checkOptions(command, app);
}

}  // namespace vaultix::cli
