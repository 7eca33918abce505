#pragma once

#include "core/platform/file_reading.h"

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

namespace vaultix {

// A file deflated in memory, with what its archive entry says of it (its
// length, CRC-32, time and attributes, as libzip reads them from the
// file). An archive stores the deflated bytes as they are: files are
// deflated so on every core at once, each on its own, and the archive is
// then written in the members' order.
class DeflatedFile {
public:
    // Deflates the file's bytes, read by the caller; what the entry says of
    // the file besides is read from `path`. `what` names it in errors.
    // Throws IoError.
    DeflatedFile(const std::filesystem::path& path, const Bytes& bytes, const std::string& what);

    // A source for zip_file_add that gives the deflated bytes and says they
    // are deflated. It reads from this file, which must outlive it. Null on
    // failure, with the reason in `error`.
    [[nodiscard]] zip_source_t* source(zip_error_t* error) const;

    [[nodiscard]] std::size_t deflatedSize() const { return deflated_.size(); }

private:
    struct Reading;

    Bytes deflated_;
    std::uint64_t size_ = 0;
    std::uint32_t crc_ = 0;
    std::time_t modified_ = 0;
    zip_file_attributes_t attributes_{};
};

}  // namespace vaultix
