#pragma once

#include "core/platform/file_reading.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace vaultix::support {

// The kinds of damage the check calls errors in a record, made in place.
enum class Damage {
    GroupLength,   // a group's length one short of its items
    UnknownField,  // the first field's code names no field
    WrongRin,      // the header names the next RIN
    DeletedMark,   // the header's deleted mark set
};

// The record that RIN's index entry leads to, as stored: its header and
// its data length of field bytes.
[[nodiscard]] Bytes storedRecord(const std::filesystem::path& folder, const std::string& recordType, int rin,
                                 int blockSize);

// Damages that record in its data file. For GroupLength, `groupAt` is where
// the group's field code lies in the record's fields.
void damageRecord(const std::filesystem::path& folder, const std::string& recordType, int rin, int blockSize,
                  Damage damage, std::size_t groupAt = 0);

}  // namespace vaultix::support
