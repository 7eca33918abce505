#pragma once

#include "core/check/record_scanner.h"
#include "core/rescue/rescue_plan.h"

#include <compare>
#include <cstdint>
#include <optional>

namespace vaultix {

class DatabaseDefinitions;

// A record type's index and data files by their lengths and CRCs, as an
// archive's directory gives them: two copies that agree hold the same
// records.
struct RecordFilesKey {
    std::uint64_t indexSize = 0;
    std::uint32_t indexCrc = 0;
    std::uint64_t dataSize = 0;
    std::uint32_t dataCrc = 0;

    auto operator<=>(const RecordFilesKey&) const = default;
};
// Reads the files, the data file a piece at a time. Throws IoError.
[[nodiscard]] RecordFilesKey recordFilesKey(const RecordFilePaths& files);

// The record that RIN's index entry leads to, as stored: its header and its
// data length of field bytes. Nothing when the entry is free, or the record
// does not lie wholly inside the data file.
[[nodiscard]] std::optional<Bytes> storedRecord(const IndexFile& index, const DataFile& data, int rin, int blockSize);

// Whether a rewrite takes the record as it is: its data length is within
// what a reorganisation copies.
[[nodiscard]] bool rewriteTakes(const Bytes& record);

// The text the field list shows for the first field of text type; empty
// when it lists none.
[[nodiscard]] std::string firstTextField(const std::vector<FieldRow>& fields, const DatabaseDefinitions& defs);

// The texts of the field list's errors.
[[nodiscard]] std::vector<std::string> errorTexts(const std::vector<FieldRow>& fields);

// A record as stored and as its field list shows it.
[[nodiscard]] RecordVersion versionOf(Bytes record, RecordDisplay display, const DatabaseDefinitions& defs);

}  // namespace vaultix
