#pragma once

#include <filesystem>
#include <string>

namespace vaultix {

class FileSystem;

// The archive a full restore makes of the database just before it replaces
// it is an ordinary backup archive, named as any other. A note beside it
// ("vtx$safety-" and a number made from the database's name) says which
// file it is, with its length and CRC, so that it can be told from the
// user's own backups without changing a name or the format: only the latest
// one counts, and only while its bytes are still the ones noted.

// Notes `archive` as the safety archive of the database folder named
// `databaseName`, replacing an earlier note. Throws IoError.
void noteSafetyArchive(FileSystem& fs, const std::filesystem::path& archive, const std::string& databaseName);

// Whether `archive` is the latest safety archive of that database, as it
// was written. Never throws: anything unreadable is no safety archive.
[[nodiscard]] bool isSafetyArchive(const std::filesystem::path& archive, const std::string& databaseName);

}  // namespace vaultix
