// What opening a database makes of files an earlier job left: temporary
// record files go only where the record type's own files are whole, and
// a folder that cannot be looked into is said to be so, never taken for
// one in which a job did not finish.

#include "backup_fixture.h"

#include "core/platform/file_system.h"
#include "core/records/record_files.h"
#include "core/recovery/interrupted_jobs.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "ordinary_user.h"

#include <sys/stat.h>
#endif

using namespace vaultix;
using namespace vaultix::support;

namespace {

using InterruptedJobs = BackupFixture;

// Person's temporary files beside whatever of its own files each case
// leaves: they go exactly when the own index and data files are there and
// whole; the space file may be missing (it holds no record), not damaged.
TEST_F(InterruptedJobs, TemporaryFilesGoOnlyBesideTheRecordTypesOwnWholeFiles)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> own;
        bool deleted;
    };
    const Case cases[] = {
        {"all three own files", [](const fs::path&) {}, true},
        {"no space file of its own", [](const fs::path& folder) { fs::remove(folder / "Person.spc"); }, true},
        {"none of its own files",
         [](const fs::path& folder) {
             for (const char* extension : {".ind", ".dat", ".spc"})
                 fs::remove(folder / (std::string("Person") + extension));
         },
         false},
        {"no index of its own", [](const fs::path& folder) { fs::remove(folder / "Person.ind"); }, false},
        {"no data file of its own", [](const fs::path& folder) { fs::remove(folder / "Person.dat"); }, false},
        {"a data file too long to be one",
         [](const fs::path& folder) { fs::resize_file(folder / "Person.dat", MaxDataFileBytes + 1); }, false},
        {"a folder for its index",
         [](const fs::path& folder) {
             fs::remove(folder / "Person.ind");
             fs::create_directory(folder / "Person.ind");
         },
         false},
        {"a space file too long to be one",
         [](const fs::path& folder) { fs::resize_file(folder / "Person.spc", MaxSpaceFileBytes + 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(db);
        familyDatabase().write(db, FamilySizeType);
        c.own(db);
        for (const char* temporary : {"Person.in$", "Person.da$", "Person.sp$"})
            writeFile(db / temporary, std::string("new ") + temporary);
        const auto before = folderSnapshot(db);

        RealFileSystem files(false);
        const RecoveryReport report = recoverInterruptedJobs(files, db);
        if (c.deleted) {
            EXPECT_TRUE(report.allMended()) << report.text();
            EXPECT_FALSE(fs::exists(db / "Person.da$"));
        } else {
            EXPECT_EQ(folderSnapshot(db), before);
            ASSERT_EQ(report.unresolved.size(), 1u) << report.text();
            EXPECT_NE(report.unresolved[0].find("nothing was deleted"), std::string::npos) << report.text();
            EXPECT_EQ(report.text().find("were deleted"), std::string::npos) << report.text();
        }
    }
}

#ifndef _WIN32
// A folder that can be entered but not listed (mode 0311) hides whatever a
// job may have left: the opening says so, and claims no job of its own.
TEST_F(InterruptedJobs, AFolderThatCannotBeListedIsSaidToBeSo)
{
    std::string why;
    const int result = asOrdinaryUser(dir.path(), [&] {
        ::chmod(db.c_str(), 0311);
        RealFileSystem files(false);
        const RecoveryReport report = recoverInterruptedJobs(files, db);
        ::chmod(db.c_str(), 0755);
        if (report.notLookedAt.empty() || !report.mended.empty() || !report.unresolved.empty())
            return 1;
        if (report.text().find("did not finish") != std::string::npos)
            return 2;
        return report.text().find("Permission denied") != std::string::npos ? 0 : 3;
    }, why);
    if (result < 0)
        GTEST_SKIP() << why;
    EXPECT_EQ(result, 0);
}
#endif

}  // namespace
