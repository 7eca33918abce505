// The one lock per database, between two programs: while another program
// holds it, no job of this one starts, and nothing of the database
// changes; once that program has let go, the lock is free again. The
// other program is a real process, on Linux and on Windows alike.

#include "backup_fixture.h"

#include "platform/database_lock.h"
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#endif

using namespace vaultix;
using namespace vaultix::testing;

namespace {

// The command line that starts the holder on `database`, naming `sign`.
std::string holderCommand(const fs::path& database, const fs::path& sign)
{
    const auto quoted = [](const fs::path& path) {
        return "\"" + utf8Of(fs::absolute(path).make_preferred()) + "\"";
    };
    const std::string command = quoted(fs::path(VAULTIX_LOCK_HOLDER)) + " " + quoted(database) + " " + quoted(sign);
#ifdef _WIN32
    // cmd.exe takes the outer quotes away and leaves the inner ones.
    return "\"" + command + "\"";
#else
    return command;
#endif
}

// Starts the holder with a pipe to its standard input.
std::FILE* startHolder(const std::string& command)
{
#ifdef _WIN32
    // Wide, so that a name beyond the code page reaches it whole.
    return ::_wpopen(pathFromUtf8(command).c_str(), L"w");
#else
    return ::popen(command.c_str(), "w");
#endif
}

// Waits until the holder has written its sign (a freshly started program
// takes a moment, more under Wine); false when it never did.
bool waitForSign(const fs::path& sign)
{
    for (int i = 0; i < 600 && !fs::exists(sign); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return fs::exists(sign);
}

using DatabaseLockBetweenPrograms = BackupFixture;

TEST_F(DatabaseLockBetweenPrograms, AnotherProgramHoldingItKeepsEveryJobOutUntilItLetsGo)
{
    const fs::path sign = dir / "held";
    std::FILE* holder = startHolder(holderCommand(db, sign));
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(waitForSign(sign)) << "the holder never took the lock";

    const auto before = snapshot(dir.path());
    EXPECT_THROW(DatabaseLock{db}, DatabaseBusy);
    EXPECT_THROW(backUp(db), DatabaseBusy);
    EXPECT_EQ(snapshot(dir.path()), before);

    EXPECT_EQ(::pclose(holder), 0);  // input ended: it let go and ended well
    EXPECT_NO_THROW(DatabaseLock{db});
    EXPECT_NO_THROW(backUp(db));
}

TEST_F(DatabaseLockBetweenPrograms, HeldHereKeepsTheOtherProgramOut)
{
    const DatabaseLock lock(db);
    const fs::path sign = dir / "held";
    std::FILE* holder = startHolder(holderCommand(db, sign));
    ASSERT_NE(holder, nullptr);
    const int status = ::pclose(holder);
#ifdef _WIN32
    EXPECT_EQ(status, 3);
#else
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
#endif
    EXPECT_FALSE(fs::exists(sign));
}

TEST_F(DatabaseLockBetweenPrograms, ADatabaseNamedBeyondAsciiIsLockedAsAnyOther)
{
    const fs::path other = dir / pathFromUtf8("G\xC3\xA9n\xC3\xA9" "alogie \xD0\xA0\xD0\xBE\xD0\xB4.stx");
    familyDatabase().write(other, FamilySizeType);
    const fs::path sign = dir / pathFromUtf8("h\xC3\xA9ld");
    std::FILE* holder = startHolder(holderCommand(other, sign));
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(waitForSign(sign)) << "the holder never took the lock";
    EXPECT_THROW(DatabaseLock{other}, DatabaseBusy);
    EXPECT_NO_THROW(DatabaseLock{db});  // another database is free
    EXPECT_EQ(::pclose(holder), 0);
    EXPECT_NO_THROW(DatabaseLock{other});
}

}  // namespace
