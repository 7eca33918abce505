/*
 * Unpacks an archive into a new folder limited to the owner, and deletes that folder when the
 * object goes. The archive is opened and judged first, the folder made next and filled last. A
 * failed extraction and the destructor clean up through the same function.
 */
#include "core/backup/unpacked_archive.h"

#include "core/platform/environment.h"
#include "core/platform/file_system.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"

#include <random>
#include <system_error>

namespace vaultix {

std::filesystem::path makePrivateTemporaryFolder(FileSystem& fs, const std::string& purpose)
{
    const std::filesystem::path base = scratchFolder();
    std::random_device random;
    std::uniform_int_distribution<std::uint32_t> digits;
    // A name another program took first is tried again with another number.
    for (int attempt = 0;; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", digits(random));
        const std::filesystem::path folder = base / pathFromUtf8("vaultix-" + purpose + "-" + suffix);
        // Attempts 0 to 15 may draw another number; the next one goes on even if the name exists,
        // which ends the loop.
        if (fs.exists(folder) && attempt < 16)
            continue;
        fs.createFolder(folder);
        try {
            fs.limitToOwner(folder);
        } catch (...) {
            // Never left open to others, nor left behind.
            removeFolderTree(fs, folder);
            throw;
        }
        return folder;
    }
}

bool removeFolderTree(FileSystem& fs, const std::filesystem::path& folder) noexcept
{
    // One entry that cannot be deleted keeps none of the others.
    bool removedAll = true;
    try {
        for (const FolderEntry& entry : fs.listFolder(folder)) {
            const auto path = folder / entry.name;
            if (entry.kind == EntryKind::Folder) {
                // The recursive call stands first: after an earlier failure, && would otherwise
                // skip the whole subfolder.
                removedAll = removeFolderTree(fs, path) && removedAll;
                continue;
            }
            try {
                fs.remove(path);
            } catch (const std::exception&) {
                removedAll = false;
            }
        }
        // The folder goes last, once its entries are gone, and its removal is tried whatever
        // removedAll says.
        return fs.removeEmptyFolder(folder) && removedAll;
    } catch (const std::exception&) {
        return false;
    }
}

UnpackedArchive::UnpackedArchive(FileSystem& fs, const std::filesystem::path& archive, const FileChoice& choose)
    : scratch_(fs)
{
    ArchiveExtraction extraction(archive);
    // Checked before the folder is made, so there is nothing to clean up yet.
    if (extraction.databaseFolderName().empty())
        throw FaultyArchive("no database folder in " + utf8Of(archive.filename()));
    files_ = extraction.databaseFileFacts();
    folder_ = makePrivateTemporaryFolder(scratch_, "unpacked");
    try {
        extraction.extractTo(scratch_, folder_, choose);
    } catch (...) {
        // A constructor that throws never has its destructor run, so the folder is removed here.
        removeUnpacked();
        throw;
    }
    databaseFolder_ = folder_ / pathFromUtf8(extraction.databaseFolderName());
}

UnpackedArchive::~UnpackedArchive()
{
    removeUnpacked();
}

void UnpackedArchive::removeUnpacked() noexcept
{
    if (!folder_.empty())
        removeFolderTree(scratch_, folder_);
}

}  // namespace vaultix
