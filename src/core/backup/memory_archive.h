#pragma once

#include "core/platform/file_reading.h"

#include <zip.h>

#include <memory>
#include <string>

namespace vaultix {

// An archive that libzip writes into memory, discarded unless it is closed.
// libzip writes it straight into one buffer, reserved at the size expected,
// which close() hands over as it is: no copy of the archive on the way.
class MemoryArchive {
public:
    // `what` names the archive in errors. Throws IoError.
    explicit MemoryArchive(const std::string& what, std::size_t expectedBytes = 0);
    ~MemoryArchive();
    MemoryArchive(const MemoryArchive&) = delete;
    MemoryArchive& operator=(const MemoryArchive&) = delete;

    [[nodiscard]] zip_t* zip() const { return zip_; }

    // Adds `source` (which it then owns), a source of deflated bytes such as
    // DeflatedFile::source gives, as the member `name`. Throws IoError
    // naming `what`.
    void add(const std::string& name, zip_source_t* source, const std::string& what);

    // Writes the archive out and gives its bytes. Throws IoError.
    Bytes close(const std::string& what);

private:
    struct Target;

    std::unique_ptr<Target> target_;
    zip_t* zip_ = nullptr;
};

}  // namespace vaultix
