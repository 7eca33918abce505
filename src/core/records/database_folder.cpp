/*
 * Recognises a database folder, first by the size type its name gives and then by its definition
 * file, and supplies its display name.
 */
#include "core/records/database_folder.h"

#include "core/platform/file_facts.h"
#include "core/platform/path_text.h"
#include "core/records/size_types.h"

namespace vaultix {

std::string DatabaseFolder::name() const
{
    auto p = path;
    // A path ending in a separator has an empty file name; its parent_path is the same folder
    // without the separator.
    if (!p.has_filename())
        p = p.parent_path();
    return utf8Of(p.filename());
}

FolderMatch matchDatabaseFolder(const std::filesystem::path& folder)
{
    const auto sizeType = matchSizeType(folder);
    if (!sizeType)
        return {};
    FolderMatch match{FolderKind::NoDefinitionFile, DatabaseFolder{folder, *sizeType}};
    if (isRegularFile(match.database.controlGed()))
        match.kind = FolderKind::Database;
    return match;
}

}  // namespace vaultix
