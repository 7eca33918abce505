/*
 * Detects a missing lists file and, if the user agrees, re-creates it empty after resetting the
 * sizes in control.ged. checkListsFile asks first and takes the database lock only for the
 * writing. sizeReset works on the whole file in memory: it reads the old bytes, stores them as the
 * kept copy, and then replaces the file with the rewritten text.
 */
#include "core/records/lists_file.h"

#include "core/platform/database_lock.h"
#include "core/platform/file_system.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/records/database_files.h"
#include "core/records/database_folder.h"

#include <string_view>

namespace vaultix {

namespace {

// Swaps the extension instead of appending one: control.ged with ".gbu" gives control.gbu.
std::filesystem::path withExtension(std::filesystem::path path, const char* extension)
{
    path.replace_extension(extension);
    return path;
}

// Every level-1 SIZE line as "1 SIZE 0", every line ending in CR LF.
Bytes resetSizes(const Bytes& old)
{
    constexpr std::string_view kSize = "1 SIZE";
    Bytes result;
    result.reserve(old.size() + 64);
    std::size_t i = 0;
    while (i < old.size()) {
        std::size_t end = i;
        while (end < old.size() && old[end] != '\r' && old[end] != '\n')
            ++end;
        const std::string_view line(reinterpret_cast<const char*>(old.data()) + i, end - i);
        // The match is on the start of the line and is case-sensitive, so whatever followed the
        // tag is dropped: "1 SIZE 250" becomes "1 SIZE 0".
        const std::string_view written = line.starts_with(kSize) ? "1 SIZE 0" : line;
        result.insert(result.end(), written.begin(), written.end());
        result.push_back('\r');
        result.push_back('\n');
        i = end;
        // CR LF counts as one line end, and a lone CR or LF as one too. A last line without an end
        // has gained one above.
        if (i < old.size() && old[i] == '\r')
            ++i;
        if (i < old.size() && old[i] == '\n')
            ++i;
    }
    return result;
}

}  // namespace

std::filesystem::path newControlGed(const std::filesystem::path& controlGed)
{
    return withExtension(controlGed, ".new");
}

std::filesystem::path keptControlGed(const std::filesystem::path& controlGed)
{
    return withExtension(controlGed, ".gbu");
}

bool checkListsFile(const DatabaseFolder& database, UserInterface& ui, FileSystem& fs)
{
    if (fs.exists(database.listsFile()))
        return false;
    const Answer answer = ui.message(MessageKind::Warning,
                                     "File Lists.dat missing\nDo you wish to re-create it?\n"
                                     "(Stirpview will re-create indexes on next use)",
                                     Buttons::YesNo, HelpContext::ListsFile);
    // The result tells that the file was missing, not that it was made, so a refusal gives true as
    // well.
    if (answer == Answer::No)
        return true;
    const DatabaseLock lock(database.path);
    sizeReset(fs, database.controlGed());
    // Looked at again under the lock, as the file may have appeared while the question was open.
    if (!fs.exists(database.listsFile()))
        fs.createFile(database.listsFile(), {});
    fs.syncFolder(database.path);
    return true;
}

void sizeReset(FileSystem& fs, const std::filesystem::path& controlGed)
{
    const Bytes old = readDatabaseFile(fs, controlGed);
    // The file as it was goes to control.gbu first, as a copy, so that
    // control.ged never leaves its name; then the new file is renamed over.
    try {
        replaceFile(fs, keptControlGed(controlGed), old, withExtension(controlGed, ".gb$"));
        replaceFile(fs, controlGed, resetSizes(old), newControlGed(controlGed));
    } catch (const FolderReplaced&) {
        // Caught ahead of IoError so that it reaches the caller unchanged, without the message
        // added below.
        throw;
    } catch (const IoError& error) {
        throw IoError("Cannot reset the sizes of " + utf8Of(controlGed) + ": " + error.reason(), error.reason());
    }
}

void emptyListsFile(FileSystem& fs, const std::filesystem::path& listsFile)
{
    replaceFile(fs, listsFile, {}, withExtension(listsFile, ".new"));
}

}  // namespace vaultix
