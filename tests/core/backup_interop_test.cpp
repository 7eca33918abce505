// Other programs read the archives a backup writes, and a restore reads
// theirs: Python's zipfile and Info-ZIP's zip and unzip, as the set-up
// installs them.

#include "backup_fixture.h"

#include "core/backup/archive_restore.h"
#include "raw_zip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace vaultix;
using namespace vaultix::support;

namespace {

// Runs python3, zip and unzip through the shell to check that archives pass both ways between them
// and the backup code. Each test makes sure its tool is there, then either hands a fresh backup to
// the other program or lets that program pack the database folder and restores from the result.
// The set-up takes a snapshot of the folder before a test touches it, and a restored folder must
// equal that snapshot.
struct Output {
    int status;
    std::string text;
};

Output run(const std::string& command)
{
    // The status stays -1 if the pipe can't be opened, so a failed start is not taken for the 0
    // that means success.
    Output output{-1, {}};
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.text.append(buffer, n);
    output.status = ::pclose(pipe);
    return output;
}

std::string quoted(const fs::path& path)
{
    // Single quotes keep the shell from reading the parentheses in a name such as
    // Family.stx(250305-1407).zip as syntax; the path itself must hold no single quote.
    return "'" + path.string() + "'";
}

void requireTool(const char* tool)
{
    if (run(std::string("command -v ") + tool).status != 0)
        FAIL() << tool << " is missing: scripts/test installs it";
}

class Interop : public BackupFixture {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "Python, Info-ZIP's zip and unzip are Linux programs here, out of reach of a Windows "
                        "program under Wine; the archives are the same bytes on both systems";
#endif
        BackupFixture::SetUp();
        original = folderSnapshot(db);
    }
    std::map<std::string, std::string> original;
};

TEST_F(Interop, PythonZipfileReadsOurArchive)
{
    requireTool("python3");
    // The capital L shows the member order: lists.dat comes before Local.ini only when case is
    // folded, as plain byte order puts capitals first.
    writeFile(db / "Local.ini", std::string("[Local]\r\n"));
    const fs::path archive = backUp(db);
    const Output out = run("python3 -c 'import sys, zipfile\n"
                           "z = zipfile.ZipFile(sys.argv[1])\n"
                           "print(z.testzip())\n"
                           "print(\"\\n\".join(z.namelist()))\n"
                           "print(\"\\n\".join(str(i.compress_type) for i in z.infolist()))' " +
                           quoted(archive));
    ASSERT_EQ(out.status, 0) << out.text;
    std::string expected = "None\n";
    for (const auto& member : readArchive(archive))
        expected += member.name + "\n";
    // 8 is the ZIP method number of deflate, expected once for each member.
    for (std::size_t i = 0; i < readArchive(archive).size(); ++i)
        expected += "8\n";
    EXPECT_EQ(out.text, expected);
    EXPECT_NE(out.text.find("Family.stx\\control.ged\nFamily.stx\\lists.dat\nFamily.stx\\Local.ini\n"),
              std::string::npos);
}

TEST_F(Interop, UnzipTestsOurArchive)
{
    requireTool("unzip");
    const Output out = run("unzip -t " + quoted(backUp(db)));
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_NE(out.text.find("No errors detected"), std::string::npos) << out.text;
}

TEST_F(Interop, RestoresAnArchiveOfInfoZip)
{
    requireTool("zip");
    const fs::path archive = backups / "Family.stx(250305-1407).zip";
    // Zipping from the parent folder makes the stored names start with Family.stx/.
    const Output out = run("cd " + quoted(dir.path()) + " && zip -r -q " + quoted(archive) + " Family.stx");
    ASSERT_EQ(out.status, 0) << out.text;
    ASSERT_EQ(readArchive(archive).front().name, "Family.stx/");  // forward slashes, with a folder entry

    // One file is altered and one deleted, so the restore has to overwrite as well as recreate.
    writeFile(db / "Person.dat", std::string("damaged"));
    fs::remove(db / "Note.spc");
    EXPECT_TRUE(restoreArchive(archive, db, RestoreMode::Full, ui, disk));
    EXPECT_EQ(folderSnapshot(db), original);
}

TEST_F(Interop, RestoresAnArchiveOfPythonWithBackslashNames)
{
    requireTool("python3");
    const fs::path archive = backups / "Family.stx(250305-1407).zip";
    // C++ and Python each halve the backslashes: the four before the closing quote end up as one
    // in the stored name.
    const Output out = run("python3 -c 'import os, sys, zipfile\n"
                           "with zipfile.ZipFile(sys.argv[2], \"w\", zipfile.ZIP_DEFLATED) as z:\n"
                           "    for name in sorted(os.listdir(sys.argv[1])):\n"
                           "        z.write(os.path.join(sys.argv[1], name), \"Family.stx\\\\\" + name)' " +
                           quoted(db) + " " + quoted(archive));
    ASSERT_EQ(out.status, 0) << out.text;
    ASSERT_EQ(readArchive(archive).front().name, "Family.stx\\Family.dat");

    writeFile(db / "Person.dat", std::string("damaged"));
    EXPECT_TRUE(restoreArchive(archive, db, RestoreMode::Full, ui, disk));
    EXPECT_EQ(folderSnapshot(db), original);
}

}  // namespace
