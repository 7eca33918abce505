/*
 * Turns the four --keep options into ThinningRules and applies such rules to one backup folder.
 * The option values stay text from parsing until rules() converts them, which is where a bad
 * number becomes a UsageProblem carrying the caller's prefix. thinBackupFolder lists the archives
 * by date, looks for the newest that verifies sound and hands both to the planner; the resulting
 * plan is then either printed or carried out.
 */
#include "cli/commands/thinning_options.h"

#include "cli/console_ui.h"
#include "cli/exit_codes.h"
#include "cli/number_text.h"
#include "core/backup/archive_list.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/text/display_text.h"
#include "core/verify/archive_verify.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <limits>
#include <ostream>

namespace vaultix::cli {

namespace {

// An option that was not given stays nullopt, distinct from a given 0, which goes on as a count
// for checkThinningRules to judge.
std::optional<int> ruleCount(const std::optional<std::string>& text, std::string_view option,
                             std::string_view prefix)
{
    if (!text)
        return std::nullopt;
    const auto count = parseNumber(*text);
    if (!count)
        throw UsageProblem(std::string(prefix) + std::string(option) + " takes a number of archives, not '" + *text +
                           "'");
    // Clamped before narrowing: with a 32-bit int, 3000000000 becomes 2147483647 instead of a
    // wrapped and possibly negative count.
    return static_cast<int>(std::min<long long>(*count, std::numeric_limits<int>::max()));
}

// The archive a full restore would take and that its verify finds readable
// and free of errors: a "-" archive with warnings only is sound, as the
// verify's own judgement of its marker has it.
bool verifiesSound(FileSystem& files, const std::filesystem::path& archive, UserInterface& ui)
{
    const ArchiveVerification verification = verifyArchive(files, archive, ui);
    const auto outcome = verification.outcome();
    return verification.marker == "-" && (outcome == ArchiveVerification::Outcome::Sound ||
                                          outcome == ArchiveVerification::Outcome::Warnings);
}

}  // namespace

void ThinningOptions::declare(CLI::App& app)
{
    app.add_option("--keep-last", last_, "keep the newest N archives")->type_name("N");
    app.add_option("--keep-daily", daily_, "keep the newest archive of each of the last N days that have one")
        ->type_name("N");
    app.add_option("--keep-weekly", weekly_, "the same for the last N weeks (ISO, Monday first)")->type_name("N");
    app.add_option("--keep-monthly", monthly_, "the same for the last N calendar months")->type_name("N");
}

bool ThinningOptions::given() const
{
    // Tests presence, not value: --keep-last 0 counts as given, and whether it is acceptable is
    // decided in rules().
    return last_ || daily_ || weekly_ || monthly_;
}

ThinningRules ThinningOptions::rules(std::string_view prefix) const
{
    const ThinningRules rules{.keepLast = ruleCount(last_, "--keep-last", prefix),
                              .keepDaily = ruleCount(daily_, "--keep-daily", prefix),
                              .keepWeekly = ruleCount(weekly_, "--keep-weekly", prefix),
                              .keepMonthly = ruleCount(monthly_, "--keep-monthly", prefix)};
    try {
        // The check throws its own exception type; it is turned into a UsageProblem here so that
        // the message names the options to give.
        checkThinningRules(rules);
    } catch (const InvalidThinningRules& refused) {
        throw UsageProblem(std::string(prefix) + refused.what() +
                           ": give --keep-last, --keep-daily, --keep-weekly or --keep-monthly");
    }
    return rules;
}

int thinBackupFolder(CommandIo& io, const std::filesystem::path& folder, const std::string& databaseName,
                     const ThinningRules& rules, bool dryRun)
{
    SilentUserInterface quiet;
    const std::vector<std::string> names = listArchives(io.files, folder, ArchiveOrder::Date);
    // The search runs for a dry run too, so that both modes plan from the same protected archive.
    // The quiet interface keeps the message boxes of each verify out of the command's output.
    const auto sound = newestSoundArchive(names, databaseName, folder, [&](const std::filesystem::path& archive) {
        return verifiesSound(io.files, archive, quiet);
    });
    const ThinningPlan plan = planThinning(names, databaseName, rules, sound);
    if (dryRun) {
        for (const std::string& name : plan.deleted)
            io.out << visibleText(name) << '\n';
        return exitcode::Clean;
    }
    const ThinningOutcome outcome = deletePlannedArchives(io.files, folder, plan);
    // Printed from the outcome, not the plan: a name on out is an archive that is really gone, and
    // a failed one appears on err only.
    for (const std::string& name : outcome.deleted)
        io.out << visibleText(name) << '\n';
    for (const ThinningOutcome::Failure& failure : outcome.failures)
        io.err << "error: cannot delete " << visibleText(failure.name) << ": " << oneLine(failure.reason) << '\n';
    return outcome.failures.empty() ? exitcode::Clean : exitcode::OperationalError;
}

}  // namespace vaultix::cli
