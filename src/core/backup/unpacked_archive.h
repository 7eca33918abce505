#pragma once

#include "core/backup/archive_extraction.h"
#include "core/platform/scratch_file_system.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vaultix {

class FileSystem;

// A backup archive unpacked for reading: every member it takes read to its
// end with its CRC checked, every refusal of the restore applied, into a
// fresh folder of the scratch folder (in memory where the system has one,
// see scratchFolder) that only this program's user may enter, removed again
// when this goes. Nothing is ever written into a database folder. The
// throw-away files wait for no disk.
class UnpackedArchive {
public:
    // Throws FaultyArchive for the archive's faults (one that holds no
    // database folder included), IoError when the temporary folder cannot
    // be written; nothing is left behind then.
    UnpackedArchive(FileSystem& fs, const std::filesystem::path& archive, const FileChoice& choose = {});
    ~UnpackedArchive();
    UnpackedArchive(const UnpackedArchive&) = delete;
    UnpackedArchive& operator=(const UnpackedArchive&) = delete;

    // The unpacked database folder, named as it is in the archive.
    [[nodiscard]] const std::filesystem::path& databaseFolder() const { return databaseFolder_; }
    // The files as the archive's directory describes them.
    [[nodiscard]] const std::vector<ArchivedFile>& files() const { return files_; }

private:
    void removeUnpacked() noexcept;

    ScratchFileSystem scratch_;
    std::filesystem::path folder_;  // the private folder
    std::filesystem::path databaseFolder_;
    std::vector<ArchivedFile> files_;
};

// Makes a new folder only this program's user may enter, in the scratch
// folder (see scratchFolder), named after `purpose` and a random part.
// Throws IoError.
[[nodiscard]] std::filesystem::path makePrivateTemporaryFolder(FileSystem& fs, const std::string& purpose);

// Deletes a folder the program made and everything in it, links as links,
// through `fs`; what cannot be deleted stays. Gives whether all went.
bool removeFolderTree(FileSystem& fs, const std::filesystem::path& folder) noexcept;

}  // namespace vaultix
