/*
 * Reads single files and whole folder trees into strings for comparison, holding the bytes of
 * every regular file it meets in memory at once.
 */
#include "files_on_disk.h"

#include "core/platform/file_reading.h"

namespace vaultix::support {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path)
{
    const Bytes bytes = readWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::map<std::string, std::string> folderSnapshot(const fs::path& folder, SnapshotOf what)
{
    std::map<std::string, std::string> entries;
    // symlink_status does not follow links, so a link to a folder gives an empty map, just as a
    // missing folder or a plain file does.
    if (!fs::is_directory(fs::symlink_status(folder)))
        return entries;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), folder).generic_string();
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status)) {
            // status() follows the link here: FilesOnly drops a link to a folder but keeps one
            // whose target is missing.
            if (what == SnapshotOf::Everything || !fs::is_directory(it->status()))
                entries[name] = "<link>";
        } else if (fs::is_directory(status)) {
            if (what == SnapshotOf::Everything)
                entries[name] = "<folder>";
        } else if (fs::is_regular_file(status)) {
            entries[name] = fileText(it->path());
        } else {
            entries[name] = "<other>";
        }
    }
    return entries;
}

}  // namespace vaultix::support
