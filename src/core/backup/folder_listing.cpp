#include "core/backup/folder_listing.h"

#include "core/platform/file_system.h"
#include "core/platform/path_text.h"

namespace vaultix {

std::vector<std::string> normalFilesWithExtension(FileSystem& fs, const std::filesystem::path& folder,
                                                  std::string_view extension)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : fs.listFolder(folder)) {
        // As the wildcard lists them: a link that leads to a file counts as
        // the file.
        const bool file =
            entry.kind == EntryKind::File || (entry.kind == EntryKind::Link && isRegularFile(folder / entry.name));
        if (!file || entry.hidden)
            continue;
        std::string name = utf8Of(entry.name);
        if (name.size() > extension.size() && endsWithIgnoringAsciiCase(name, extension))
            names.push_back(std::move(name));
    }
    return names;
}

}  // namespace vaultix
