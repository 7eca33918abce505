#include "core/backup/archive_thinning.h"

#include "core/backup/archive_entry.h"
#include "core/backup/archive_list.h"
#include "core/backup/archive_name.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "core/text/ascii_case.h"

#include <algorithm>
#include <chrono>

namespace vaultix {

namespace {

using std::chrono::sys_days;

struct DatedArchive {
    std::string name;
    sys_days day;
    int minute = 0;  // of the day
};

// The database's archives that a thinning may delete, newest first, and
// those of the database it leaves alone.
struct DatabaseArchives {
    std::vector<DatedArchive> dated;
    std::vector<std::string> leftAlone;
};

DatabaseArchives databaseArchives(const std::vector<std::string>& names, std::string_view databaseName)
{
    DatabaseArchives archives;
    for (const std::string& name : names) {
        const auto listed = readListedName(name);
        if (!listed || !equalIgnoringAsciiCase(listed->name, databaseName))
            continue;
        // The list shows more than a backup writes: its pattern ends at the
        // stamp and takes any number of digits. Such a name may be the
        // user's own copy; what it is, and when it was made, is not known.
        const auto written = parseWrittenArchiveName(name);
        if (!written || written->name != listed->name || written->date != listed->date ||
            written->time != listed->time) {
            archives.leftAlone.push_back(name);
            continue;
        }
        try {
            const ArchiveStamp stamp = archiveStamp(*written);
            const std::chrono::year_month_day date{std::chrono::year{stamp.year},
                                                   std::chrono::month{static_cast<unsigned>(stamp.month)},
                                                   std::chrono::day{static_cast<unsigned>(stamp.day)}};
            archives.dated.push_back({name, sys_days{date}, stamp.hour * 60 + stamp.minute});
        } catch (const InvalidStamp&) {
            archives.leftAlone.push_back(name);
        }
    }
    std::stable_sort(archives.dated.begin(), archives.dated.end(), [](const DatedArchive& a, const DatedArchive& b) {
        return a.day != b.day ? a.day > b.day : a.minute > b.minute;
    });
    return archives;
}

long dayOf(const DatedArchive& archive)
{
    return archive.day.time_since_epoch().count();
}

long isoWeekOf(const DatedArchive& archive)
{
    using namespace std::chrono;
    // The week belongs to the year of its Thursday, and its number counts
    // the Thursdays of that year up to this one.
    const sys_days thursday = archive.day + days{4 - static_cast<int>(weekday{archive.day}.iso_encoding())};
    const year isoYear = year_month_day{thursday}.year();
    const long week = (thursday - sys_days{isoYear / January / 1}).count() / 7 + 1;
    return static_cast<int>(isoYear) * 100L + week;
}

long monthOf(const DatedArchive& archive)
{
    const std::chrono::year_month_day date{archive.day};
    return static_cast<int>(date.year()) * 12L + static_cast<long>(static_cast<unsigned>(date.month()));
}

// Marks the newest archive of each of the newest `count` periods that hold
// one; the archives come newest first, so a period starts where the one
// before ends.
void keepNewestOfPeriods(const std::vector<DatedArchive>& newestFirst, int count, long (*periodOf)(const DatedArchive&),
                         std::vector<bool>& kept)
{
    std::optional<long> last;
    int periods = 0;
    for (std::size_t i = 0; i < newestFirst.size() && periods < count; ++i) {
        const long period = periodOf(newestFirst[i]);
        if (period == last)
            continue;
        last = period;
        kept[i] = true;
        ++periods;
    }
}

}  // namespace

void checkThinningRules(const ThinningRules& rules)
{
    bool keepsAny = false;
    for (const auto& rule : {rules.keepLast, rules.keepDaily, rules.keepWeekly, rules.keepMonthly}) {
        if (rule && *rule < 0)
            throw InvalidThinningRules("a rule keeps 0 archives or more, not " + std::to_string(*rule));
        keepsAny = keepsAny || (rule && *rule > 0);
    }
    if (!keepsAny)
        throw InvalidThinningRules("no rule says which archives to keep");
}

ThinningPlan planThinning(const std::vector<std::string>& names, std::string_view databaseName,
                          const ThinningRules& rules, const std::optional<std::string>& newestSound)
{
    checkThinningRules(rules);
    DatabaseArchives archives = databaseArchives(names, databaseName);
    const std::vector<DatedArchive>& dated = archives.dated;
    std::vector<bool> kept(dated.size(), false);
    for (std::size_t i = 0; i < dated.size() && i < static_cast<std::size_t>(rules.keepLast.value_or(0)); ++i)
        kept[i] = true;
    keepNewestOfPeriods(dated, rules.keepDaily.value_or(0), dayOf, kept);
    keepNewestOfPeriods(dated, rules.keepWeekly.value_or(0), isoWeekOf, kept);
    keepNewestOfPeriods(dated, rules.keepMonthly.value_or(0), monthOf, kept);

    ThinningPlan plan;
    for (std::size_t i = 0; i < dated.size(); ++i) {
        const bool keep = kept[i] || (newestSound && dated[i].name == *newestSound);
        (keep ? plan.kept : plan.deleted).push_back(dated[i].name);
    }
    plan.leftAlone = std::move(archives.leftAlone);
    return plan;
}

std::optional<std::string> newestSoundArchive(const std::vector<std::string>& names, std::string_view databaseName,
                                              const std::filesystem::path& folder,
                                              const std::function<bool(const std::filesystem::path&)>& isSound)
{
    for (const DatedArchive& archive : databaseArchives(names, databaseName).dated)
        if (isSound(folder / pathFromUtf8(archive.name)))
            return archive.name;
    return std::nullopt;
}

ThinningOutcome deletePlannedArchives(FileSystem& fs, const std::filesystem::path& folder, const ThinningPlan& plan)
{
    ThinningOutcome outcome;
    for (const std::string& name : plan.deleted) {
        // Only a name of the folder itself: one that leads elsewhere (a
        // separator, a drive, "..") is no archive of this folder.
        const std::filesystem::path own = pathFromUtf8(name);
        if (own != own.filename() || own == "." || own == "..") {
            outcome.failures.push_back({name, "not a file name in the backup folder"});
            continue;
        }
        const std::filesystem::path archive = folder / own;
        const EntryKind kind = fs.kind(archive);
        if (kind != EntryKind::File && kind != EntryKind::Link && kind != EntryKind::Missing) {
            outcome.failures.push_back({name, "it is no longer a file"});
            continue;
        }
        try {
            fs.remove(archive);
            outcome.deleted.push_back(name);
        } catch (const IoError& error) {
            outcome.failures.push_back({name, error.reason()});
        }
    }
    return outcome;
}

}  // namespace vaultix
