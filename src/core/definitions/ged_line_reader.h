#pragma once

#include "core/platform/file_reading.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vaultix {

// The most a definition file can usefully hold, far more than any
// database's: a longer one is not read into memory.
inline constexpr std::uint64_t MaxDefinitionFileBytes = std::uint64_t{16} << 20;

// Raised for a line that cannot be read or split, an empty line included.
class GedLineError : public std::runtime_error {
public:
    GedLineError() : std::runtime_error("Read failure in ReadGed") {}
};

// Reads a definition file one line at a time and splits each line into a
// level digit, an optional @id@, a tag and a value. Knows no tags itself.
// Text stays as bytes: no change of code page or case.
class GedLineReader {
public:
    // Reads the whole file first, refused as every database file is: not a
    // regular file, or longer than a definition file can be. Throws IoError.
    explicit GedLineReader(const std::filesystem::path& path);
    // Reads a definition file's bytes already in memory.
    explicit GedLineReader(Bytes bytes);

    // True when the next line is usable and the fields below describe it.
    // False at the end of the file or for a line without the required
    // shape; the fields are then not meaningful. Throws GedLineError for an
    // empty line or a failed read.
    bool readLine();

    // Splits one line (without its line break) as readLine does, updating
    // the fields. Exposed for the line-splitting rules' own tests.
    bool splitLine(const std::string& line);

    int level = 0;
    std::string xref;
    std::string tag;
    std::string value;

private:
    Bytes bytes_;
    std::size_t next_ = 0;
};

}  // namespace vaultix
