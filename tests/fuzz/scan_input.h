#pragma once

#include <cstddef>
#include "core/platform/file_reading.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vaultix::fuzz {

// One fuzz input: the flags, then control.ged and one record type's index,
// data and space files, each behind a two-byte little-endian length (cut
// short where the input ends).
struct ScanInput {
    bool advanced = false;
    bool showAll = false;
    bool noSpaceFile = false;
    std::string controlGed;
    Bytes index, data, space;
};

ScanInput decodeInput(const std::uint8_t* bytes, std::size_t size);
std::vector<std::uint8_t> encodeInput(const ScanInput& input);

// Writes the input as a database and checks it as the window would: the
// walk over the record types, then every row shown in display mode.
void runScanInput(const std::uint8_t* bytes, std::size_t size);

}  // namespace vaultix::fuzz
