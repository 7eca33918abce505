/*
 * Reduces a name to what a database folder may be called, and builds a resized database's folder
 * path.
 */
#include "core/maintenance/database_name.h"

#include "core/platform/path_text.h"

#include "core/records/size_types.h"

namespace vaultix {

std::string filterDatabaseName(const std::string& name)
{
    std::string filtered;
    // Refused bytes do not count towards the 100; those of a non-ASCII UTF-8 character all go.
    for (const char c : name)
        if (isAllowedNameCharacter(static_cast<unsigned char>(c)) && filtered.size() < MaxDatabaseNameLength)
            filtered += c;
    return filtered;
}

std::filesystem::path resizedDatabaseFolder(const std::filesystem::path& parent, const std::string& name,
                                            int sizeType)
{
    return parent / pathFromUtf8(name + std::string(SizeTypes[sizeType].extension));
}

}  // namespace vaultix
