#include "backup/archive_restore.h"

#include "backup/archive_extraction.h"
#include "backup/folder_listing.h"
#include "platform/file_writing.h"
#include "platform/io_error.h"
#include "platform/user_interface.h"
#include "session/lists_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vaultix {

namespace {

namespace fs = std::filesystem;

// Empties the extraction folder, or makes it. Whatever an unfinished
// restore left there goes; a link or a file named Temp is never followed.
void prepareTemp(const fs::path& temp)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(temp, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status))
            throw IoError("Cannot create folder " + temp.string() + ": a file of that name is in the way");
        try {
            for (fs::directory_iterator it(temp); it != fs::directory_iterator(); ++it)
                fs::remove_all(it->path());  // does not follow links
        } catch (const fs::filesystem_error& error) {
            throw IoError(std::string("Cannot clear ") + temp.string() + ": " + error.code().message());
        }
        return;
    }
    if (!fs::create_directory(temp, ec) || ec)
        throw IoError("Cannot create folder " + temp.string() + ": " + ec.message());
}

void removeTemp(const fs::path& temp) noexcept
{
    std::error_code ignored;
    fs::remove_all(temp, ignored);
}

bool inside(const fs::path& path, const fs::path& folder)
{
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// Every file of the extracted folder takes the place of the database's
// file of the same name. The files were written to the disk already, so a
// rename puts each one in place whole. Gives whether none failed.
bool replaceFiles(const fs::path& extracted, const fs::path& database, const fs::path& temp)
{
    bool allMoved = true;
    std::vector<fs::path> folders{database};
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(extracted); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file())
            files.push_back(it->path());
    for (const fs::path& file : files) {
        const fs::path target = database / fs::relative(file, extracted);
        // The archive's own Temp would land on the files being restored.
        if (inside(target, temp)) {
            allMoved = false;
            continue;
        }
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (!ec)
            fs::rename(file, target, ec);
        if (ec)
            allMoved = false;
        else
            folders.push_back(target.parent_path());
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const fs::path& folder : folders)
        syncFolder(folder);
    return allMoved;
}

bool restoreControlGed(const fs::path& extracted, const fs::path& database, UserInterface& ui)
{
    const int base = recordTypeCount(database);
    const int archived = recordTypeCount(extracted);
    if (base != archived) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Record-types base %d <> archive %d don't match\n"
                      "Look for another archive ZIP that is suitable",
                      base, archived);
        ui.message(MessageKind::Information, text, Buttons::Ok, help::None);
        return false;
    }
    // The extracted file reached the disk already: a rename puts it in
    // place whole and keeps its modification time.
    std::error_code ec;
    fs::rename(extracted / "control.ged", database / "control.ged", ec);
    if (ec)
        return false;
    syncFolder(database);
    sizeReset(database / "control.ged");
    writeFileDurably(database / "lists.dat", {});
    syncFolder(database);
    return true;
}

}  // namespace

int recordTypeCount(const fs::path& folder)
{
    return static_cast<int>(normalFilesWithExtension(folder, ".ind").size());
}

bool restoreArchive(const fs::path& archive, const fs::path& databaseFolder, RestoreMode mode, UserInterface& ui)
{
    const auto faulty = [&] {
        ui.message(MessageKind::Error, "Faulty ZIP archive", Buttons::Ok, help::ReadWriteFailure);
        return false;
    };

    // Everything about the archive that can be known without writing is
    // checked before Temp is touched.
    std::unique_ptr<ArchiveExtraction> extraction;
    try {
        extraction = std::make_unique<ArchiveExtraction>(archive);
    } catch (const FaultyArchive&) {
        return faulty();
    }
    if (extraction->databaseFolderName().empty()) {
        ui.message(MessageKind::Error, "The ZIP archive holds no database folder\nNothing was restored",
                   Buttons::Ok, help::ReadWriteFailure);
        return false;
    }

    const fs::path temp = databaseFolder / "Temp";
    prepareTemp(temp);
    try {
        extraction->extractTo(temp, true);
    } catch (const FaultyArchive&) {
        removeTemp(temp);
        return faulty();
    }
    const fs::path extracted = temp / extraction->databaseFolderName();
    extraction.reset();

    bool restored = false;
    if (mode == RestoreMode::ControlGedOnly) {
        // A failed size reset leaves Temp for the next restore to clear.
        restored = restoreControlGed(extracted, databaseFolder, ui);
    } else {
        std::error_code ec;
        restored = fs::is_directory(extracted, ec) && replaceFiles(extracted, databaseFolder, temp);
    }
    removeTemp(temp);
    syncFolder(databaseFolder);
    return restored;
}

}  // namespace vaultix
