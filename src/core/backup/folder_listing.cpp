/*
 * Lists a folder's files by extension, comparing ASCII letters without regard to case. Errors do
 * not throw: a listing that fails midway gives the names found so far, and an entry whose type
 * cannot be read is skipped.
 */
#include "backup/folder_listing.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vaultix {

namespace {

// Leaves the locale out of it, so bytes of a multi-byte character are never altered.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool hiddenOrSystem(const std::filesystem::directory_entry& entry)
{
#ifdef _WIN32
    // A file whose attributes cannot be read counts as normal and stays in the list.
    const DWORD attributes = GetFileAttributesW(entry.path().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
#else
    return entry.path().filename().string().starts_with('.');
#endif
}

}  // namespace

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

std::vector<std::string> normalFilesWithExtension(const std::filesystem::path& folder, std::string_view extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || hiddenOrSystem(*it))
            continue;
        std::string name = it->path().filename().string();
        // Strictly longer, so a file named just ".ind" is left out. For "N.IND" and ".ind", 5
        // exceeds 4 and the last four characters match.
        if (name.size() > extension.size() &&
            equalIgnoringAsciiCase(std::string_view(name).substr(name.size() - extension.size()), extension))
            names.push_back(std::move(name));
    }
    return names;
}

}  // namespace vaultix
