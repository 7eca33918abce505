#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vaultix {

// A member of a ZIP archive as its central directory stores it.
struct StoredMember {
    // Byte for byte: a name that holds a NUL byte holds it here, where a
    // reader that takes names as C strings would cut it off.
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    // Where the member's local header begins. A field the directory leaves
    // to a ZIP64 extra record reads 0xFFFFFFFF here.
    std::uint64_t localHeader = 0;
};

// The members of a ZIP archive in the directory's order. Nothing when no
// central directory can be found where the end record says.
[[nodiscard]] std::optional<std::vector<StoredMember>> storedMembers(const std::uint8_t* archive, std::size_t size);

// Where a member's data begins, by its local header: nothing when the
// header is not there, or the data would pass the end of the archive.
[[nodiscard]] std::optional<std::uint64_t> storedMemberData(const std::uint8_t* archive, std::size_t size,
                                                            const StoredMember& member);

}  // namespace vaultix
