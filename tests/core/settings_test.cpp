/*
 * Checks where the settings file lies, when it is created or rewritten, and what reading gives
 * when a key, a folder or a write fails. The tests that touch files work in a temporary folder,
 * through the real file system or one that fails at a chosen operation. Values are written through
 * one Settings object, and a second object on the same path shows what reached the disk. Error
 * text gathers in a string stream, so an empty stream or its number of line ends tells how much
 * was reported.
 */
#include "core/settings/settings.h"

#include "core/platform/file_system.h"
#include "core/platform/path_text.h"

#include "faulty_file_system.h"
#include "files_on_disk.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vaultix {
namespace {

using support::TempFolder;

// Binary mode keeps the line ends as given on Windows too. The stream is a temporary, so the file
// is closed and complete when the statement ends.
void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SettingsPath, FollowsAppdataThenTheUsersConfigurationFolder)
{
    struct Case {
        SettingsLocation where;
        std::string program;
        std::string expected;
    };
    // The program's folder and last extension are dropped and its letter case is kept: VAULTIX.EXE
    // gives VAULTIX.INI, /usr/bin/vaultix gives vaultix.INI. In the first row all three folders
    // are set, which shows that appdata comes first.
    const Case cases[] = {
        {{"C:\\Users\\ann\\AppData\\Roaming", "/x", "/home/ann"}, "VAULTIX.EXE",
         "C:\\Users\\ann\\AppData\\Roaming/Stirpex Software/VAULTIX.INI"},
#ifdef _WIN32
        // Windows knows no other folder: without appdata, the current drive's root.
        {{"", "/home/ann/conf", "/home/ann"}, "C:\\Program Files\\Vaultix\\vaultix.exe",
         "/Stirpex Software/vaultix.INI"},
#else
        {{"", "/home/ann/conf", "/home/ann"}, "/usr/bin/vaultix", "/home/ann/conf/Stirpex Software/vaultix.INI"},
        {{"", "", "/home/ann"}, "vaultix", "/home/ann/.config/Stirpex Software/vaultix.INI"},
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(Settings::pathFor(c.where, c.program).string(), c.expected) << c.program;
}

TEST(SettingsPath, AMissingConfigurationFolderIsCreatedButNeverAppdata)
{
    TempFolder temp;
    std::ostringstream errors;
    RealFileSystem files;
#ifndef _WIN32
    // Appdata and home are empty here, so the second member alone decides the path. The folder
    // temp/config does not exist yet, and both it and the program's folder inside it have to be
    // made before the write can succeed.
    auto xdg = Settings::openForProgram(files, {"", (temp / "config").string(), ""}, "vaultix", errors);
    xdg->writeInteger("Form", "Left", 3);
    EXPECT_TRUE(std::filesystem::exists(temp / "config" / "Stirpex Software" / "vaultix.INI"));
    // The configuration folder made for the program is the user's alone.
    EXPECT_EQ(std::filesystem::status(temp / "config").permissions(), std::filesystem::perms::owner_all);
#endif

    // Opening with a missing appdata folder neither creates it nor reports it. A failure to make
    // the folder is told at the first write, and this object writes nothing.
    auto appdata = Settings::openForProgram(files, {(temp / "roaming").string(), "", ""}, "vaultix", errors);
    EXPECT_FALSE(std::filesystem::exists(temp / "roaming"));
    EXPECT_EQ(errors.str(), "");
}

TEST(SettingsPath, AnApplicationDataFolderNamedBeyondAsciiHoldsTheSettings)
{
    TempFolder temp;
    std::ostringstream errors;
    // The name mixes two-, two- and three-byte UTF-8 letters, and pathFromUtf8 turns it into a
    // native path. A path built from these bytes in the system's narrow encoding could name
    // another folder on Windows.
    const auto roaming = temp / pathFromUtf8("Zo\xC3\xAB \xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC");
    std::filesystem::create_directory(roaming);
    RealFileSystem files;
    auto settings = Settings::openForProgram(files, {utf8Of(roaming), "", ""}, "vaultix.exe", errors);
    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the "a" of "alogie" is one.
    settings->writeString("Folder", "StartFolder", "D:\\G\xC3\xA9n\xC3\xA9" "alogie\\");
    EXPECT_TRUE(std::filesystem::exists(roaming / "Stirpex Software" / "vaultix.INI"));

    // A second object has no memory of the write, so the value it returns was read from the file.
    auto again = Settings::openForProgram(files, {utf8Of(roaming), "", ""}, "vaultix.exe", errors);
    EXPECT_EQ(again->readString("Folder", "StartFolder", ""), "D:\\G\xC3\xA9n\xC3\xA9" "alogie\\");
    EXPECT_EQ(errors.str(), "");
}

TEST(SettingsPath, StartFoldersAreThePlatforms)
{
#ifdef _WIN32
    const wchar_t* drive = ::_wgetenv(L"SystemDrive");
    // A null pointer must stop the test here, since the path below is built from it.
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(Settings::defaultStartFolder(), "C:\\Stirpex");
    EXPECT_EQ(Settings::fallbackStartFolder(), utf8Of(std::filesystem::path(drive)) + "\\");
#else
    const char* home = std::getenv("HOME");
    // The comparison and the std::string below need a non-null pointer, so a missing HOME ends the
    // test at this point.
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Settings::fallbackStartFolder(), home);
    EXPECT_EQ(Settings::defaultStartFolder(), std::string(home) + "/Stirpex");
#endif
}

TEST(Settings, MissingFileReadsAsEmptyAndIsNotCreatedByReading)
{
    TempFolder temp;
    std::ostringstream errors;
    RealFileSystem files;
    // Opening makes the last folder of the path but not the file. The two reads then find no key
    // and hand back the fallbacks passed to them, "C:\Stirpex" and 17.
    auto settings = Settings::open(files, temp / "Stirpex Software" / "vaultix.INI", errors);
    EXPECT_EQ(settings->readString("Folder", "StartFolder", "C:\\Stirpex"), "C:\\Stirpex");
    EXPECT_EQ(settings->readInteger("Form", "Left", 17), 17);
    EXPECT_TRUE(std::filesystem::is_directory(temp / "Stirpex Software"));
    EXPECT_FALSE(std::filesystem::exists(temp / "Stirpex Software" / "vaultix.INI"));
    EXPECT_EQ(errors.str(), "");
}

TEST(Settings, EachWriteReachesTheFileWithValuesKeptAsWritten)
{
    TempFolder temp;
    std::ostringstream errors;
    const auto file = temp / "vaultix.INI";
    // This section is there before the first write, so the test can tell that writing other
    // sections keeps it. Its value ends in a backslash, which has to come back as a plain
    // character.
    writeText(file, "[Backup]\nFolder=D:\\Saves\\\n");
    RealFileSystem files;
    Settings settings(files, file, errors);

    settings.writeString("Folder", "StartFolder", "C:\\Stirpex\\");
#ifdef _WIN32
    const std::string lineEnd = "\r\n";  // as every INI file there
#else
    const std::string lineEnd = "\n";
#endif
    // Searching with a line end on both sides proves that the entry is a line of its own, with
    // nothing added before the key or after the backslash.
    EXPECT_NE(support::fileText(file).find(lineEnd + "StartFolder=C:\\Stirpex\\" + lineEnd), std::string::npos)
        << support::fileText(file);
    settings.writeInteger("Form", "expert", 1);

    Settings again(files, file, errors);
    // Section and key are asked for in another letter case than they were written in, and must
    // still be found.
    EXPECT_EQ(again.readString("folder", "STARTFOLDER", ""), "C:\\Stirpex\\");
    EXPECT_EQ(again.readString("Backup", "Folder", ""), "D:\\Saves\\");
    EXPECT_EQ(again.readInteger("Form", "expert", 0), 1);
    EXPECT_EQ(errors.str(), "");
}

TEST(Settings, AValueTheFileHoldsAlreadyIsNotWrittenAgain)
{
    TempFolder temp;
    std::ostringstream errors;
    const auto file = temp / "vaultix.INI";
    writeText(file, "[Folder]\nStartFolder=C:\\Stirpex\\\n");
    // The file is dated a day back so that a rewrite shows as a changed time even where the file
    // system keeps coarse times.
    const auto longAgo = std::filesystem::last_write_time(file) - std::chrono::hours(24);
    std::filesystem::last_write_time(file, longAgo);
    RealFileSystem files;
    Settings settings(files, file, errors);

    settings.writeString("folder", "startfolder", "C:\\Stirpex\\");
    EXPECT_EQ(std::filesystem::last_write_time(file), longAgo);
    settings.writeString("Folder", "StartFolder", "D:\\Other\\");
    EXPECT_NE(std::filesystem::last_write_time(file), longAgo);
    EXPECT_EQ(Settings(files, file, errors).readString("Folder", "StartFolder", ""), "D:\\Other\\");
    EXPECT_EQ(errors.str(), "");
}

TEST(Settings, IntegersThatAreNotWholeNumbersGiveTheFallback)
{
    TempFolder temp;
    std::ostringstream errors;
    // A sign is accepted, so b gives -40 and c gives 7. An empty value, trailing letters, plain
    // letters and a number too large for a long each give the fallback -1, as the missing key
    // does.
    writeText(temp / "s.INI", "[Form]\na=2\nb=-40\nc=+7\nd=\ne=1x\nf=abc\ng=99999999999999999999\n");
    RealFileSystem files;
    Settings settings(files, temp / "s.INI", errors);
    const std::pair<const char*, long> cases[] = {{"a", 2},  {"b", -40}, {"c", 7},  {"d", -1},
                                                  {"e", -1}, {"f", -1},  {"g", -1}, {"missing", -1}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(settings.readInteger("Form", key, -1), expected) << key;
}

TEST(Settings, AFolderThatCannotBeCreatedIsReportedOnceOnWriting)
{
    TempFolder temp;
    std::ostringstream errors;
    // Only one level is created: a missing parent makes the folder impossible.
    RealFileSystem files;
    // Opening stays silent although the folder cannot be made, and reading still works with
    // fallbacks. The report waits until something has to be stored.
    auto settings = Settings::open(files, temp / "missing" / "Stirpex Software" / "vaultix.INI", errors);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(settings->readInteger("Form", "Top", 5), 5);

    settings->writeInteger("Form", "Left", 10);
    // The second write meets the same missing folder but must add no second line, which the count
    // of line ends below checks.
    settings->writeInteger("Form", "Top", 20);
    const std::string said = errors.str();
    EXPECT_NE(said.find("cannot create the folder"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // What was written is still known for the rest of the run.
    EXPECT_EQ(settings->readInteger("Form", "Left", 0), 10);
}

// The settings are written as the jobs write: a write that the disk fails
// is said in the system's words and leaves nothing behind, and the next
// one writes the whole file.
TEST(Settings, AFailedWriteIsSaidAndLeavesNothingBehind)
{
    TempFolder temp;
    std::ostringstream errors;
    const auto file = temp / "vaultix.INI";
    // The file is read (operation 1), then the first write's file fails.
    support::FaultyFileSystem failing(2, false);
    Settings settings(failing, file, errors);
    // This write fails with EIO, whose system text must appear in the report. The value stays in
    // memory all the same.
    settings.writeInteger("Form", "Left", 10);
    EXPECT_NE(errors.str().find(std::strerror(EIO)), std::string::npos) << errors.str();
    // An empty folder means that neither the INI file nor a partly written helper file remains.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));

    // This write succeeds and stores the whole set, so Left, whose own write failed, reaches the
    // disk together with Top.
    settings.writeInteger("Form", "Top", 20);
    const Settings again(failing, file, errors);
    EXPECT_EQ(again.readInteger("Form", "Left", 0), 10);
    EXPECT_EQ(again.readInteger("Form", "Top", 0), 20);
    const std::string said = errors.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace vaultix
