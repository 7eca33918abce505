#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaultix {

enum class ArchiveOrder { Alphabetic, Date };

// One listed archive while the list is sorted: its three keys, first to
// last, and its position in the folder listing (not limited to 16 bits, so
// that a folder of very many files cannot index past the listing).
struct IxKeys {
    std::array<std::string, 3> keys;
    std::size_t index = 0;
};

// What the list reads in an archive's file name: the database folder's
// name, the date digits and the time digits of its stamp.
struct ListedName {
    std::string name;
    std::string date;
    std::string time;
};

// Nothing for a name that the list does not show.
[[nodiscard]] std::optional<ListedName> readListedName(std::string_view fileName);

// The archive names among `listing` (file names in the folder listing's
// order) that fit the backup pattern, sorted by name, date and time
// (alphabetic) or by date, time and name. Archives with equal keys end up
// in the reverse of the listing order.
[[nodiscard]] std::vector<std::string> sortArchiveNames(const std::vector<std::string>& listing, ArchiveOrder order);

class FileSystem;

// The list of a backup folder: its "*.zip" files, sorted as above. A folder
// that does not exist gives an empty list; one that cannot be listed throws
// IoError.
[[nodiscard]] std::vector<std::string> listArchives(FileSystem& fs, const std::filesystem::path& backupFolder,
                                                    ArchiveOrder order);

}  // namespace vaultix
