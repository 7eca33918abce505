/*
 * Re-creates a missing lists file once the user agrees, and resets the sizes that the definition
 * file states. The reset builds the whole new text in memory, writes it beside the original and
 * swaps the two by renaming, so that the definition file is never edited in place.
 */
#include "session/lists_file.h"

#include "platform/file_writing.h"
#include "platform/io_error.h"
#include "platform/user_interface.h"
#include "records/database_folder.h"

#include <string_view>
#include <system_error>

namespace vaultix {

bool checkListsFile(const DatabaseFolder& database, UserInterface& ui)
{
    std::error_code ec;
    if (std::filesystem::exists(database.listsFile(), ec))
        return false;
    const Answer answer = ui.message(MessageKind::Warning,
                                     "File Lists.dat missing\nDo you wish to re-create it?\n"
                                     "(Stirpview will re-create indexes on next use)",
                                     Buttons::YesNo, help::ListsFile);
    // Only No declines; the file was missing either way, so both ways give true.
    if (answer == Answer::No)
        return true;
    writeFileDurably(database.listsFile(), {});
    sizeReset(database.controlGed());
    return true;
}

void sizeReset(const std::filesystem::path& controlGed)
{
    auto withExtension = [&](const char* extension) {
        auto path = controlGed;
        path.replace_extension(extension);
        return path;
    };
    const auto newFile = withExtension(".new");
    const auto backup = withExtension(".gbu");

    const Bytes old = readWholeFile(controlGed);
    constexpr std::string_view kSize = "1 SIZE";
    Bytes result;
    result.reserve(old.size() + 64);
    std::size_t i = 0;
    while (i < old.size()) {
        std::size_t end = i;
        while (end < old.size() && old[end] != '\r' && old[end] != '\n')
            ++end;
        const std::string_view line(reinterpret_cast<const char*>(old.data()) + i, end - i);
        // The whole line is replaced, whatever follows the prefix: "1 SIZE 512" becomes "1 SIZE
        // 0".
        const std::string_view written = line.starts_with(kSize) ? "1 SIZE 0" : line;
        result.insert(result.end(), written.begin(), written.end());
        result.push_back('\r');
        result.push_back('\n');
        i = end;
        // CR LF, a lone CR and a lone LF each end one line, and each is written back as CR LF. A
        // last line without an ending gains one.
        if (i < old.size() && old[i] == '\r')
            ++i;
        if (i < old.size() && old[i] == '\n')
            ++i;
    }
    writeFileDurably(newFile, result);

    std::error_code ec;
    // An earlier backup is given up here. A failure to remove it is not looked at, since the
    // rename below sets ec anew.
    std::filesystem::remove(backup, ec);
    std::filesystem::rename(controlGed, backup, ec);
    if (ec) {
        std::filesystem::remove(newFile, ec);
        throw IoError("Cannot rename " + controlGed.string() + ": " + ec.message());
    }
    std::filesystem::rename(newFile, controlGed, ec);
    if (ec) {
        // Never leave the database without its definition file.
        std::error_code ignored;
        std::filesystem::rename(backup, controlGed, ignored);
        throw IoError("Cannot rename " + newFile.string() + ": " + ec.message());
    }
    syncFolder(controlGed.parent_path());
}

}  // namespace vaultix
