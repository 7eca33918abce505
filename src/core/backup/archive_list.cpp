/*
 * Turns the .zip names of a folder into the sorted archive list. Each name is split into database
 * name, date and time; names that do not split are dropped, and the others are inserted in key
 * order. The result holds the listing's own strings, fetched back by index, since the keys are
 * only parts of them.
 */
#include "core/backup/archive_list.h"

#include "core/text/ascii_case.h"
#include "core/backup/archive_name.h"
#include "core/backup/folder_listing.h"
#include "core/backup/pattern.h"
#include "core/platform/file_system.h"

#include <algorithm>

namespace vaultix {

namespace {

// Byte by byte with ASCII letters folded to upper case; a text that is the
// beginning of the other is less.
int compareKey(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Without the unsigned cast, bytes above 127 would sort before ASCII wherever char is
        // signed. Digits compare as text too, so "10" comes before "9".
        const int x = static_cast<unsigned char>(asciiUpper(a[i]));
        const int y = static_cast<unsigned char>(asciiUpper(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareKeys(const IxKeys& a, const IxKeys& b)
{
    // The first differing key decides, so the order in which sortArchiveNames fills the keys is
    // all that separates its two sort orders.
    for (std::size_t k = 0; k < a.keys.size(); ++k)
        if (const int c = compareKey(a.keys[k], b.keys[k]))
            return c;
    return 0;
}

}  // namespace

std::optional<ListedName> readListedName(std::string_view fileName)
{
    // "Demo.stx(240131-0915).zip" gives "Demo.stx", "240131" and "0915"; what follows the closing
    // parenthesis is not looked at.
    static const Pattern listPattern(R"(^(?i)(\w[\w.\d]+)\((\d+)[-x](\d+)\))");
    if (const auto groups = listPattern.match(fileName))
        return ListedName{(*groups)[1], (*groups)[2], (*groups)[3]};
    // A name with a space, say, fails the pattern above and is listed only if it has the full
    // written form.
    if (const auto written = parseWrittenArchiveName(fileName))
        return ListedName{written->name, written->date, written->time};
    return std::nullopt;
}

std::vector<std::string> sortArchiveNames(const std::vector<std::string>& listing, ArchiveOrder order)
{
    std::vector<IxKeys> records;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        auto listed = readListedName(listing[i]);
        if (!listed)
            continue;
        IxKeys record;
        record.index = i;
        record.keys = order == ArchiveOrder::Alphabetic
                          ? std::array{std::move(listed->name), std::move(listed->date), std::move(listed->time)}
                          : std::array{std::move(listed->date), std::move(listed->time), std::move(listed->name)};
        // Straight insertion: the new record goes before every placed record
        // whose keys are greater or equal, so equal ones end up reversed.
        auto at = records.begin();
        // Stopping at an equal key is what reverses duplicates; going on while the result is <= 0
        // would keep the listing order.
        while (at != records.end() && compareKeys(*at, record) < 0)
            ++at;
        records.insert(at, std::move(record));
    }
    std::vector<std::string> names;
    names.reserve(records.size());
    for (const IxKeys& record : records)
        names.push_back(listing[record.index]);
    return names;
}

std::vector<std::string> listArchives(FileSystem& fs, const std::filesystem::path& backupFolder, ArchiveOrder order)
{
    if (fs.kind(backupFolder) == EntryKind::Missing)
        return {};
    return sortArchiveNames(normalFilesWithExtension(fs, backupFolder, ".zip"), order);
}

}  // namespace vaultix
