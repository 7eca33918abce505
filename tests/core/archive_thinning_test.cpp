// Thinning a backup folder: which of a database's archives the rules keep,
// what is never deleted, and the deletion when the disk fails.

#include "core/backup/archive_list.h"
#include "core/backup/archive_name.h"
#include "core/backup/archive_thinning.h"
#include "core/platform/file_system.h"

#include "calendar_time.h"
#include "faulty_file_system.h"
#include "files_on_disk.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

using namespace vaultix;
using namespace vaultix::support;
namespace fs = std::filesystem;

namespace {

std::string familyArchive(int year, int month, int day, int hour, int minute, char marker = '-')
{
    return archiveFileName("Family.stx", calendarTime(year, month, day, hour, minute), marker);
}

// Family.stx's archives over four months, newest first, each with a letter
// that the cases below name it by.
const std::map<char, std::string>& familyArchives()
{
    static const std::map<char, std::string> archives{
        {'M', familyArchive(2025, 3, 5, 14, 7)},
        {'N', familyArchive(2025, 3, 5, 6, 0, 'x')},  // the same day, earlier
        {'L', familyArchive(2025, 3, 4, 8, 0)},
        {'K', familyArchive(2025, 3, 3, 8, 0)},  // a Monday: week 10 holds K to M
        {'J', familyArchive(2025, 2, 1, 12, 0)},  // week 5, alone in February
        {'I', familyArchive(2025, 1, 6, 19, 0)},  // week 2
        {'H', "family.STX(250106X0700).zip"},     // the same database and day, as another hand wrote it
        {'G', familyArchive(2025, 1, 5, 20, 0)},  // a Sunday, ending week 1 of 2025 ...
        {'F', familyArchive(2025, 1, 1, 9, 0)},
        {'E', familyArchive(2024, 12, 30, 10, 0)},  // ... which began on this Monday in December
        {'D', familyArchive(2024, 12, 29, 10, 0)},  // week 52 of 2024
        {'C', familyArchive(2024, 12, 2, 8, 0)},
        {'B', familyArchive(2024, 11, 30, 23, 0)},
        {'A', familyArchive(2024, 11, 15, 9, 0, 'x')},
    };
    return archives;
}

constexpr const char* NewestFirst = "MNLKJIHGFEDCBA";

// What the backup list shows of Family.stx but no backup writes so, or
// with no date it could have been made at.
const std::vector<std::string> leftAlone{
    "Family.stx(250305-1407) - Copy.zip",
    "Family.stx(2503051-0900).zip",
    "Family.stx(251305-0900).zip",
    "Family.stx(250101-1200).stx(250101-1200).zip",
};

// Never the thinning's: other databases' archives, and files the list does
// not show.
const std::vector<std::string> notFamilys{
    "Other.stx(250305-1407).zip", "Family.stg(241101-0900).zip", "Fam.stx(241101-0900).zip",
    "Family.stx.zip",             "notes.txt",
};

std::vector<std::string> names(const std::string& letters)
{
    std::vector<std::string> result;
    for (const char letter : letters)
        result.push_back(familyArchives().at(letter));
    return result;
}

// Every name above, mixed as a folder listing gives them.
std::vector<std::string> listing()
{
    std::vector<std::string> all = names("EMADLGKBINFCJH");
    all.insert(all.begin() + 3, leftAlone.begin(), leftAlone.end());
    all.insert(all.begin() + 9, notFamilys.begin(), notFamilys.end());
    return all;
}

std::string without(const std::string& letters, const std::string& kept)
{
    std::string rest;
    std::copy_if(letters.begin(), letters.end(), std::back_inserter(rest),
                 [&](char c) { return kept.find(c) == std::string::npos; });
    return rest;
}

TEST(ArchiveThinning, KeepsExactlyWhatTheRulesSay)
{
    struct Case {
        const char* what;
        ThinningRules rules;
        std::optional<std::string> newestSound;
        std::string kept;  // newest first
    };
    const Case cases[] = {
        {"the newest 3", {.keepLast = 3}, {}, "MNL"},
        {"more than there are", {.keepLast = 40}, {}, NewestFirst},
        {"the newest of each day", {.keepDaily = 3}, {}, "MLK"},
        {"days without an archive do not count", {.keepDaily = 5}, {}, "MLKJI"},
        {"the newest of each week", {.keepWeekly = 3}, {}, "MJI"},
        {"ISO weeks across the turn of the year", {.keepWeekly = 5}, {}, "MJIGD"},
        {"calendar months", {.keepMonthly = 5}, {}, "MJIEB"},
        {"months beyond the oldest", {.keepMonthly = 12}, {}, "MJIEB"},
        // Each rule on its own: the weekly rule's weeks are those of M, J
        // and I although the daily one kept M already; G, the next week's,
        // goes.
        {"the kept of each rule combined", {.keepDaily = 2, .keepWeekly = 3, .keepMonthly = 5}, {}, "MLJIEB"},
        {"a rule of 0 as one not given", {.keepLast = 0, .keepDaily = 1}, {}, "M"},
        {"the newest sound one besides", {.keepDaily = 2}, familyArchives().at('C'), "MLC"},
        {"a sound one kept by a rule too", {.keepLast = 1}, familyArchives().at('M'), "M"},
        {"a fault marker is no matter to the rules", {.keepLast = 2}, {}, "MN"},
        {"the same database in other case", {.keepDaily = 4}, familyArchives().at('H'), "MLKJH"},
        {"another database's sound one keeps nothing here", {.keepLast = 1}, notFamilys[0], "M"},
    };
    for (const Case& c : cases) {
        for (const std::string_view database : {"Family.stx", "FAMILY.STX"}) {
            const ThinningPlan plan = planThinning(listing(), database, c.rules, c.newestSound);
            EXPECT_EQ(plan.kept, names(c.kept)) << c.what;
            EXPECT_EQ(plan.deleted, names(without(NewestFirst, c.kept))) << c.what;
            EXPECT_EQ(plan.leftAlone, leftAlone) << c.what;
        }
    }
}

TEST(ArchiveThinning, TheOrderOfTheListingIsNoMatter)
{
    const ThinningRules rules{.keepDaily = 2, .keepWeekly = 4};
    std::vector<std::string> reversed = listing();
    std::reverse(reversed.begin(), reversed.end());
    const ThinningPlan plan = planThinning(listing(), "Family.stx", rules, {});
    const ThinningPlan fromReversed = planThinning(reversed, "Family.stx", rules, {});
    EXPECT_EQ(fromReversed.kept, plan.kept);
    EXPECT_EQ(fromReversed.deleted, plan.deleted);
    EXPECT_EQ(plan.kept, names("MLJIG"));
}

TEST(ArchiveThinning, RulesThatKeepNothingAreRefused)
{
    const ThinningRules refused[] = {
        {},
        {.keepDaily = 0},
        {.keepLast = 0, .keepDaily = 0, .keepWeekly = 0, .keepMonthly = 0},
        {.keepLast = -1, .keepDaily = 3},
    };
    for (const ThinningRules& rules : refused)
        EXPECT_THROW((void)planThinning(listing(), "Family.stx", rules, {}), InvalidThinningRules);
}

TEST(ArchiveThinning, TheNewestSoundIsAskedForNewestFirst)
{
    const fs::path folder = "/backups";
    std::vector<fs::path> asked;
    // M is found damaged; N and A are marked with faults.
    const auto soundUnlessMOrMarked = [&](const fs::path& archive) {
        asked.push_back(archive);
        const std::string name = archive.filename().string();
        return name != familyArchives().at('M') && parseWrittenArchiveName(name)->marker == "-";
    };
    EXPECT_EQ(newestSoundArchive(listing(), "Family.stx", folder, soundUnlessMOrMarked), familyArchives().at('L'));
    EXPECT_EQ(asked, (std::vector<fs::path>{folder / familyArchives().at('M'), folder / familyArchives().at('N'),
                                            folder / familyArchives().at('L')}));

    asked.clear();
    EXPECT_EQ(newestSoundArchive(listing(), "Family.stx", folder, [&](const fs::path& archive) {
                  asked.push_back(archive);
                  return false;
              }),
              std::nullopt);
    std::vector<fs::path> everyDated;
    for (const std::string& name : names(NewestFirst))
        everyDated.push_back(folder / name);
    EXPECT_EQ(asked, everyDated);
}

// A backup folder on disk holding every name above, each archive's file
// time the reverse of its name's, and what the list does not show besides.
class ThinningFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto now = fs::file_time_type::clock::now();
        int age = 0;
        std::vector<std::string> all = listing();
        for (const std::string& name : all)
            std::ofstream(folder / name) << name;
        for (const std::string& name : names(NewestFirst))
            fs::last_write_time(folder / name, now - std::chrono::hours(24 * (40 - ++age)));
        fs::create_directory(folder / familyArchive(2024, 10, 1, 9, 0));
        std::ofstream(folder / (familyArchive(2024, 10, 2, 9, 0) + ".part")) << "part";
        before = folderSnapshot(folder.path());
        plan = planThinning(listArchives(disk, folder.path(), ArchiveOrder::Alphabetic), "Family.stx", rules,
                            familyArchives().at('C'));
    }

    // What the folder holds after the named archives are deleted.
    [[nodiscard]] std::map<std::string, std::string> beforeWithout(const std::vector<std::string>& deleted) const
    {
        auto expected = before;
        for (const std::string& name : deleted)
            expected.erase(name);
        return expected;
    }

    TempFolder folder;
    RealFileSystem disk{false};
    const ThinningRules rules{.keepWeekly = 2};
    std::map<std::string, std::string> before;
    ThinningPlan plan;
};

TEST_F(ThinningFolder, DeletesThePlannedArchivesAndNothingElse)
{
    // By the names' stamps, whatever the files' times say.
    ASSERT_EQ(plan.kept, names("MJC"));
    ASSERT_EQ(plan.deleted, names("NLKIHGFEDBA"));

    const ThinningOutcome outcome = deletePlannedArchives(disk, folder.path(), plan);
    EXPECT_EQ(outcome.deleted, plan.deleted);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(folderSnapshot(folder.path()), beforeWithout(plan.deleted));

    // Thinning again by the same rules finds nothing more to delete.
    EXPECT_TRUE(planThinning(listArchives(disk, folder.path(), ArchiveOrder::Date), "Family.stx", rules,
                             familyArchives().at('C'))
                    .deleted.empty());
}

TEST_F(ThinningFolder, AFailedDeletionIsReportedAndTheRestStillGo)
{
    struct Case {
        int failAt;
        FaultyFileSystem::Mode mode;
    };
    std::vector<Case> cases;
    for (int at = 1; at <= static_cast<int>(plan.deleted.size()); ++at)
        cases.push_back({at, FaultyFileSystem::Mode::FailOnce});
    cases.push_back({4, FaultyFileSystem::Mode::FailFromThen});

    for (const Case& c : cases) {
        SCOPED_TRACE("failing from deletion " + std::to_string(c.failAt));
        // The archives an earlier case deleted, back with the same bytes.
        for (const std::string& name : plan.deleted)
            if (!fs::exists(folder / name))
                std::ofstream(folder / name) << name;
        FaultyFileSystem faulty(c.failAt, c.mode, EACCES);
        const ThinningOutcome outcome = deletePlannedArchives(faulty, folder.path(), plan);

        const auto first = plan.deleted.begin() + (c.failAt - 1);
        const auto last = c.mode == FaultyFileSystem::Mode::FailOnce ? first + 1 : plan.deleted.end();
        std::vector<std::string> failed(first, last);
        std::vector<std::string> deleted(plan.deleted.begin(), first);
        deleted.insert(deleted.end(), last, plan.deleted.end());
        EXPECT_EQ(outcome.deleted, deleted);
        ASSERT_EQ(outcome.failures.size(), failed.size());
        for (std::size_t i = 0; i < failed.size(); ++i) {
            EXPECT_EQ(outcome.failures[i].name, failed[i]);
            EXPECT_EQ(outcome.failures[i].reason, std::strerror(EACCES));
        }
        EXPECT_EQ(folderSnapshot(folder.path()), beforeWithout(deleted));
    }
}

TEST_F(ThinningFolder, ANameThatIsNoLongerAFileIsLeftAsItIs)
{
    const std::string becameFolder = plan.deleted[2];
    fs::remove(folder / becameFolder);
    fs::create_directory(folder / becameFolder);

    const ThinningOutcome outcome = deletePlannedArchives(disk, folder.path(), plan);
    ASSERT_EQ(outcome.failures.size(), 1U);
    EXPECT_EQ(outcome.failures[0].name, becameFolder);
    EXPECT_EQ(outcome.deleted.size(), plan.deleted.size() - 1);
    EXPECT_EQ(fs::status(folder / becameFolder).type(), fs::file_type::directory);
}

TEST(ArchiveThinning, NamesThatLeadOutOfTheFolderAreNeverDeleted)
{
    TempFolder root;
    fs::create_directory(root / "backups");
    std::ofstream(root / "outside.zip") << "x";
    ThinningPlan plan;
    plan.deleted = {"../outside.zip", "..", "."};
    RealFileSystem disk(false);
    const ThinningOutcome outcome = deletePlannedArchives(disk, root / "backups", plan);
    EXPECT_TRUE(outcome.deleted.empty());
    EXPECT_EQ(outcome.failures.size(), 3U);
    EXPECT_TRUE(fs::exists(root / "outside.zip"));
    EXPECT_TRUE(fs::exists(root / "backups"));
}

}  // namespace
