// Names as UTF-8 text and as paths: every name survives the crossing both
// ways, and the file-system seam creates, writes, renames, replaces,
// lists and deletes files of such names. On Windows this is where a
// narrow name would break.

#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

using namespace vaultix;
namespace fs = std::filesystem;

namespace {

const char* const kNames[] = {
    "Family.stx",
    "G\xC3\xA9n\xC3\xA9" "alogie.stx",                         // Latin letters with accents
    "\xD0\xA0\xD0\xBE\xD0\xB4\xD0\xBE\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBD\xD0\xB0\xD1\x8F.stg",  // Cyrillic
    "\xE5\xAE\xB6\xE6\x97\x8F \xCE\xA9.sth",                   // CJK and Greek: no one code page holds both
    "Tree \xF0\x9F\x8C\xB3.stj",                                // beyond the 16-bit plane
    "Smith & Jones (1) [draft]-'a'@^`#$%!.stm",
};

TEST(PathText, EveryNameSurvivesTheCrossingBothWays)
{
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const fs::path path = pathFromUtf8(name);
        EXPECT_EQ(utf8Of(path), name);
        EXPECT_EQ(utf8Of(path.filename()), name);
        const char separator = static_cast<char>(fs::path::preferred_separator);
        EXPECT_EQ(utf8Of(fs::path("folder") / path), std::string("folder") + separator + name);
    }
}

TEST(PathText, TheSeamWorksOnFilesOfEveryName)
{
    vaultix::support::TempFolder dir;
    RealFileSystem files;
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const fs::path folder = dir / pathFromUtf8(name);
        files.createFolder(folder);
        const fs::path file = folder / pathFromUtf8(std::string(name) + ".dat");
        files.createFile(file, Bytes{'a', 'b', 'c'});
        files.writeAt(file, 1, Bytes{'X'});
        EXPECT_EQ(files.readFile(file), (Bytes{'a', 'X', 'c'}));
        EXPECT_EQ(files.readAt(file, 2, 1), Bytes{'c'});

        const fs::path renamed = folder / pathFromUtf8(std::string("old ") + name);
        files.rename(file, renamed);
        files.createFile(file, Bytes{'n'});
        EXPECT_THROW(files.rename(file, renamed), IoError);  // never over an existing file
        files.replace(file, renamed);
        EXPECT_EQ(files.kind(file), EntryKind::Missing);
        EXPECT_EQ(files.readFile(renamed), Bytes{'n'});
        files.syncFolder(folder);

        std::vector<std::string> listed;
        for (const auto& entry : fs::directory_iterator(folder))
            listed.push_back(utf8Of(entry.path().filename()));
        EXPECT_EQ(listed, std::vector<std::string>{std::string("old ") + name});

        files.remove(renamed);
        EXPECT_TRUE(files.removeEmptyFolder(folder));
        EXPECT_EQ(files.kind(folder), EntryKind::Missing);
    }
}

TEST(PathText, DriveLettersAndBackslashesAreWindowsOwn)
{
    const fs::path path = pathFromUtf8("C:\\Stirpex\\Family.stx");
#ifdef _WIN32
    EXPECT_EQ(utf8Of(path.root_name()), "C:");
    EXPECT_EQ(utf8Of(path.filename()), "Family.stx");
    EXPECT_EQ(utf8Of(path.parent_path()), "C:\\Stirpex");
#else
    // Elsewhere a backslash is a letter like any other.
    EXPECT_EQ(utf8Of(path.filename()), "C:\\Stirpex\\Family.stx");
#endif
}

}  // namespace
