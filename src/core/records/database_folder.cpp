/*
 * Tells whether a folder is a database, from its size-type match and its definition file.
 */
#include "records/database_folder.h"

#include "records/size_types.h"

namespace vaultix {

std::string DatabaseFolder::name() const
{
    auto p = path;
    // A path that ends in a separator has an empty file name; its parent is the folder itself.
    if (!p.has_filename())
        p = p.parent_path();
    return p.filename().string();
}

FolderMatch matchDatabaseFolder(const std::filesystem::path& folder)
{
    const auto sizeType = matchSizeType(folder);
    if (!sizeType)
        return {};
    FolderMatch match{FolderKind::NoDefinitionFile, DatabaseFolder{folder, *sizeType}};
    // With an error code, a file that cannot be examined counts as missing instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(match.database.controlGed(), ec))
        match.kind = FolderKind::Database;
    return match;
}

}  // namespace vaultix
