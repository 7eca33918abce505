#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vaultix {

class FileSystem;

// Which of a database's archives a thinning keeps. Each rule given keeps
// archives of its own:
//   keepLast N     the newest N archives;
//   keepDaily N    the newest archive of each of the newest N days that
//                  have one (days without an archive do not count);
//   keepWeekly N   the same for ISO weeks, Monday to Sunday, a week at the
//                  turn of the year belonging to the year of its Thursday;
//   keepMonthly N  the same for calendar months.
// Each rule is applied on its own to all of the database's archives, and an
// archive stays when any rule keeps it: keepDaily 7 with keepWeekly 4 keeps
// the newest of each of the last 7 days and the newest of each of the last
// 4 weeks, however many of them are the same archive, so that each rule
// says alone what it keeps and the order of the rules is of no account.
// borg's prune counts otherwise: there a later rule passes over a period
// whose newest archive an earlier rule kept, and so reaches further back.
// A rule of 0 keeps nothing, as one not given.
struct ThinningRules {
    std::optional<int> keepLast = std::nullopt;
    std::optional<int> keepDaily = std::nullopt;
    std::optional<int> keepWeekly = std::nullopt;
    std::optional<int> keepMonthly = std::nullopt;
};

// A rule set that would keep nothing (no rule, or every rule 0) or has a
// rule below 0: nothing is planned, nothing deleted.
class InvalidThinningRules : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Throws InvalidThinningRules, for a caller to refuse the rules before it
// does anything else.
void checkThinningRules(const ThinningRules& rules);

// What a thinning does with the archives of one database, by file name,
// each list newest first. Names that are not the database's archives
// (another database's, or files the backup list does not show) are in none
// of them.
struct ThinningPlan {
    std::vector<std::string> kept;     // kept by a rule, or as the newest sound archive
    std::vector<std::string> deleted;  // what no rule keeps
    // The database's archives that are never thinned: names that the list
    // shows but that are no archive name as a backup writes it (a copy's
    // "Family.stx(250305-1407) - Copy.zip"), or whose stamp is no valid
    // date and time: there is no telling when they were made.
    std::vector<std::string> leftAlone;
};

// Plans the thinning of the archives named in `names` (file names in the
// backup folder, as the backup list reads them, in any order) that belong
// to the database folder named `databaseName`, ASCII case ignored as the
// judgement compares names. An archive's time is the date and time its
// name carries, never its file's time; archives of one stamp are taken in
// the order given. `newestSound`, the newest archive that verifies sound
// (newestSoundArchive finds it), is kept whatever the rules say. Throws
// InvalidThinningRules.
[[nodiscard]] ThinningPlan planThinning(const std::vector<std::string>& names, std::string_view databaseName,
                                        const ThinningRules& rules, const std::optional<std::string>& newestSound);

// Asks `isSound` about the database's archives among `names` (found in
// `folder`), newest first as planThinning orders them, and gives the first
// it accepts; nothing when it accepts none. The archives it is never asked
// about are those planThinning leaves alone, which are never deleted.
[[nodiscard]] std::optional<std::string> newestSoundArchive(
    const std::vector<std::string>& names, std::string_view databaseName, const std::filesystem::path& folder,
    const std::function<bool(const std::filesystem::path&)>& isSound);

// What the deletion of a plan did.
struct ThinningOutcome {
    struct Failure {
        std::string name;
        std::string reason;  // the platform's words
    };
    std::vector<std::string> deleted;
    std::vector<Failure> failures;
};

// Deletes every archive the plan deletes from `folder`, through `fs`, and
// nothing else. An archive that cannot be deleted is reported and the rest
// are still deleted: each deletion stands alone, and one archive a reader
// holds open must not keep the folder from shrinking. A name that is now a
// folder or anything but a file (or a link, which goes itself) is reported
// and left as it is. A deletion that a power cut undoes leaves only an
// archive that the next thinning deletes again, so nothing waits for the
// disk.
ThinningOutcome deletePlannedArchives(FileSystem& fs, const std::filesystem::path& folder, const ThinningPlan& plan);

}  // namespace vaultix
