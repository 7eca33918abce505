/*
 * Decides by name alone which files belong to a database backup and how many bytes each may have,
 * ignoring ASCII case. readDatabaseFile applies that limit while reading.
 */
#include "core/records/database_files.h"

#include "core/definitions/ged_line_reader.h"
#include "core/platform/file_system.h"
#include "core/platform/path_text.h"
#include "core/records/record_files.h"
#include "core/text/ascii_case.h"

#include <algorithm>

namespace vaultix {

namespace {

// Plain ranges rather than isalnum, whose answer depends on the locale.
bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::uint64_t sizeLimitOf(std::string_view fileName)
{
    if (equalIgnoringAsciiCase(fileName, ControlGedName))
        return MaxDefinitionFileBytes;
    // Tested before the extensions: lists.dat also ends in .dat and would otherwise get the data
    // file's limit.
    if (equalIgnoringAsciiCase(fileName, ListsFileName))
        return MaxOtherFileBytes;
    if (endsWithIgnoringAsciiCase(fileName, IndexFileKind.extension))
        return MaxIndexFileBytes;
    if (endsWithIgnoringAsciiCase(fileName, DataFileKind.extension))
        return MaxDataFileBytes;
    if (endsWithIgnoringAsciiCase(fileName, SpaceFileKind.extension))
        return MaxSpaceFileBytes;
    return MaxOtherFileBytes;
}

Bytes readDatabaseFile(FileSystem& fs, const std::filesystem::path& path)
{
    return fs.readFile(path, sizeLimitOf(utf8Of(path.filename())));
}

bool isArchivedFileName(std::string_view fileName)
{
    for (const char* name : {ControlGedName, ListsFileName, LocalIniName})
        if (equalIgnoringAsciiCase(fileName, name))
            return true;
    // The first dot must begin a three-letter extension and follow at least one character.
    // "abc.dat" passes with 7 - 3 = 4; "a.b.dat" fails with 7 - 1 = 6, and ".dat" fails for its
    // empty name.
    const auto dot = fileName.find('.');
    if (dot == 0 || dot == std::string_view::npos || fileName.size() - dot != 4)
        return false;
    for (const char c : fileName.substr(0, dot))
        if (!isWordCharacter(c))
            return false;
    const std::string_view extension = fileName.substr(dot);
    return std::any_of(RecordFileKinds.begin(), RecordFileKinds.end(),
                       [&](const RecordFileKind& kind) { return equalIgnoringAsciiCase(extension, kind.extension); });
}

}  // namespace vaultix
