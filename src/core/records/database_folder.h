#pragma once

#include "core/records/database_files.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vaultix {

// A folder recognised as a database: its name carries a size-type
// extension, and it holds the definition file.
struct DatabaseFolder {
    std::filesystem::path path;
    int sizeType = 0;

    [[nodiscard]] std::filesystem::path controlGed() const { return path / ControlGedName; }
    [[nodiscard]] std::filesystem::path listsFile() const { return path / ListsFileName; }
    // The folder's own name, as captions and archives use it.
    [[nodiscard]] std::string name() const;
};

enum class FolderKind {
    PlainFolder,       // no size-type extension
    NoDefinitionFile,  // the extension matches, control.ged is missing
    Database,
};

struct FolderMatch {
    FolderKind kind = FolderKind::PlainFolder;
    DatabaseFolder database;  // meaningful unless PlainFolder
};

[[nodiscard]] FolderMatch matchDatabaseFolder(const std::filesystem::path& folder);

}  // namespace vaultix
