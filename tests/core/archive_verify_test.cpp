// Verifying backup archives by what they hold: every member read and its CRC
// checked, the restore's refusals applied, the database checked as an
// Advanced check does, and nothing written anywhere but a private temporary
// folder that is gone afterwards.

#include "backup_fixture.h"
#include "faulty_file_system.h"
#include "hostile_archives.h"
#include "own_temporary_folder.h"
#include "person_schema.h"
#include "raw_zip.h"

#include "core/verify/archive_verify.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vaultix;
using namespace vaultix::support;

namespace {

// Each test starts with a sound archive of the fixture's database, made in SetUp, and calls verify
// on that archive or on one it writes itself. A test need not look for leftovers at its end, since
// TearDown does so for all of them.
class Verify : public BackupFixture {
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        archive = backUp(db);
    }
    // Only the content must be gone: the scratch folder itself has to stay, as is_empty throws on
    // a path that does not exist.
    void TearDown() override { EXPECT_TRUE(fs::is_empty(scratch)) << "the verify left files behind"; }

    ArchiveVerification verify(const fs::path& path)
    {
        RealFileSystem files(false);
        return verifyArchive(files, path, ui);
    }

    // Declared before temporary, which is constructed from it; members are initialised in the
    // order of their declaration.
    fs::path scratch = dir / "scratch";
    OwnTemporaryFolder temporary{scratch};
    fs::path archive;
};

TEST_F(Verify, ASoundArchiveIsReadableAndHoldsWhatTheCheckFinds)
{
    const auto result = verify(archive);
    EXPECT_TRUE(result.readable()) << result.problem;
    EXPECT_EQ(result.outcome(), ArchiveVerification::Outcome::Sound);
    // The family database has four record types, which the report line below repeats as "4 record
    // types".
    EXPECT_EQ(result.recordTypes, 4);
    EXPECT_GT(result.records, 0);
    EXPECT_EQ(result.errors, 0);
    EXPECT_EQ(result.marker, "-");
    EXPECT_TRUE(result.markerAgrees());
    // The report is one line of fields parted by tabs, with the archive's file name as the first.
    EXPECT_EQ(verificationLine(result).substr(0, verificationLine(result).find('\t')),
              archive.filename().string());
    EXPECT_NE(verificationLine(result).find("\treadable\t4 record types\t"), std::string::npos)
        << verificationLine(result);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Verify, AFaultFreeMarkerOnADatabaseWithErrorsDisagrees)
{
    // A record whose header names another RIN is an error.
    DatabaseBuilder builder;
    declarePersonSchema(builder);
    builder.add("Person", 1, {{"Name", "Ann"}});
    // The record is stored as number 2 while its header says 7.
    builder.add("Person", 2, {{"Name", "Bob"}}).ownRin = 7;
    const fs::path damaged = dir / "Damaged.stx";
    builder.write(damaged, 0);
    const auto dashed = backUpDatabase(damaged, backups, backupTime(), '-', disk);
    const auto crossed = backUpDatabase(damaged, backups, [] {
        std::tm t = backupTime();
        t.tm_min = 8;
        return t;
    }(), 'x', disk);

    const auto withDash = verify(dashed);
    // Being readable is about the archive and errors are about the database in it, so this one is
    // readable and faulty at once.
    EXPECT_TRUE(withDash.readable()) << withDash.problem;
    EXPECT_GT(withDash.errors, 0);
    EXPECT_FALSE(withDash.markerAgrees());
    EXPECT_EQ(withDash.outcome(), ArchiveVerification::Outcome::Errors);
    EXPECT_NE(verificationLine(withDash).find("marker disagrees"), std::string::npos);

    const auto withCross = verify(crossed);
    EXPECT_TRUE(withCross.markerAgrees());
    // A sound database marked as faulty disagrees the other way.
    fs::rename(archive, backups / "Family.stx(250305x1407).zip");
    // Only the name was changed, from "-" to "x"; the bytes are those of the sound archive. The
    // marker is therefore judged by the file's name against what the check finds.
    const auto soundCrossed = verify(backups / "Family.stx(250305x1407).zip");
    EXPECT_FALSE(soundCrossed.markerAgrees());
    EXPECT_EQ(soundCrossed.outcome(), ArchiveVerification::Outcome::MarkerDisagrees);
}

TEST_F(Verify, DamagedAndHostileArchivesAreUnreadableAndNothingIsWritten)
{
    // Read before the loop, because target below is the archive's own path and the first case
    // overwrites it.
    std::string flipped = fileText(archive);
    // A byte in the middle of the members' data, past the first local header.
    flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 0x40);
    std::vector<HostileArchive> cases = hostileArchives(dir.path(), db, fileText(archive));
    cases.push_back({"one flipped byte in a member", flipped});
    const fs::path target = backups / "Family.stx(250305-1407).zip";
    for (const HostileArchive& c : cases) {
        writeFile(target, c.bytes);
        // The snapshot takes in scratch as well, which lies under dir, so a leftover is pinned to
        // the case that made it.
        const auto before = folderSnapshot(dir.path());
        const auto result = verify(target);
        EXPECT_FALSE(result.readable()) << c.what;
        EXPECT_EQ(result.outcome(), ArchiveVerification::Outcome::Unreadable) << c.what;
        // Hostile names or messages must not break the report into two lines.
        EXPECT_EQ(verificationLine(result).find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(folderSnapshot(dir.path()), before) << c.what;
    }
}

TEST_F(Verify, AnArchiveWithoutADefinitionFileCannotBeChecked)
{
    writeFile(backups / "Family.stx(250305-1408).zip",
              rawZip({{"Family.stx\\lists.dat", ""}, {"Family.stx\\Person.ind", std::string(4, '\0')}}));
    const auto result = verify(backups / "Family.stx(250305-1408).zip");
    EXPECT_FALSE(result.readable());
    EXPECT_NE(result.problem.find("control.ged"), std::string::npos) << result.problem;
}

TEST_F(Verify, AFailureWhileUnpackingIsToldAndLeavesNothingBehind)
{
    // Lets the first file operation fail, then the second, and so on, until a run ends without
    // reaching the failing one. With 20 operations, round 21 meets no failure, must find the
    // archive readable and ends the loop.
    for (int failAt = 1;; ++failAt) {
        FaultyFileSystem files(failAt, false);
        const auto result = verifyArchive(files, archive, ui);
        if (!files.failed()) {
            EXPECT_TRUE(result.readable()) << result.problem;
            break;
        }
        const std::string& failed = files.failedOperation();
        if (failed.starts_with("delete") || failed.starts_with("remove") || failed.starts_with("list")) {
            // The clean-up itself failed: what stays is below the private
            // folder in the temporary folder, and nowhere else.
            for (const auto& entry : fs::directory_iterator(scratch))
                fs::remove_all(entry.path());
            // The result is not judged here; scratch was emptied by hand so that the next round
            // and TearDown start from an empty folder.
            continue;
        }
        EXPECT_FALSE(result.readable()) << failed;
        EXPECT_TRUE(result.problem.starts_with("not checked: ")) << failed << ": " << result.problem;
        EXPECT_TRUE(fs::is_empty(scratch)) << failed << "\n" << ::testing::PrintToString(folderSnapshot(scratch));
    }
}

}  // namespace
