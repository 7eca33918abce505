// The one lock per database, between two programs: while another program
// holds it, no job of this one starts, and nothing of the database
// changes; once that program has let go, the lock is free again. The
// other program is a real process, on Linux and on Windows alike.

#include "backup_fixture.h"
#include "lock_holding_program.h"

#include "core/platform/database_lock.h"
#include "core/platform/path_text.h"

#include <gtest/gtest.h>


using namespace vaultix;
using namespace vaultix::support;

namespace {

using DatabaseLockBetweenPrograms = BackupFixture;

TEST_F(DatabaseLockBetweenPrograms, AnotherProgramHoldingItKeepsEveryJobOutUntilItLetsGo)
{
    LockHoldingProgram holder(db, dir / "held");
    ASSERT_TRUE(holder.waitUntilHeld()) << "the holder never took the lock";

    const auto before = folderSnapshot(dir.path());
    EXPECT_THROW(DatabaseLock{db}, DatabaseBusy);
    EXPECT_THROW(backUp(db), DatabaseBusy);
    EXPECT_EQ(folderSnapshot(dir.path()), before);

    EXPECT_EQ(holder.letGo(), 0);  // input ended: it let go and ended well
    EXPECT_NO_THROW(DatabaseLock{db});
    EXPECT_NO_THROW(backUp(db));
}

TEST_F(DatabaseLockBetweenPrograms, HeldHereKeepsTheOtherProgramOut)
{
    const DatabaseLock lock(db);
    LockHoldingProgram holder(db, dir / "held");
    EXPECT_EQ(holder.letGo(), 3);
    EXPECT_FALSE(fs::exists(dir / "held"));
}

TEST_F(DatabaseLockBetweenPrograms, ADatabaseNamedBeyondAsciiIsLockedAsAnyOther)
{
    const fs::path other = dir / pathFromUtf8("G\xC3\xA9n\xC3\xA9" "alogie \xD0\xA0\xD0\xBE\xD0\xB4.stx");
    familyDatabase().write(other, FamilySizeType);
    LockHoldingProgram holder(other, dir / pathFromUtf8("h\xC3\xA9ld"));
    ASSERT_TRUE(holder.waitUntilHeld()) << "the holder never took the lock";
    EXPECT_THROW(DatabaseLock{other}, DatabaseBusy);
    EXPECT_NO_THROW(DatabaseLock{db});  // another database is free
    EXPECT_EQ(holder.letGo(), 0);
    EXPECT_NO_THROW(DatabaseLock{other});
}

}  // namespace
