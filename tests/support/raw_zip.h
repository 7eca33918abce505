#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vaultix::support {

// One member of a ZIP archive written byte by byte, with the knobs that
// make an archive hostile or damaged. Data is stored as given.
struct RawMember {
    RawMember(std::string n, std::string d, std::uint16_t m = 0, std::uint16_t f = 0, std::uint8_t s = 0,
              std::uint32_t attributes = 0)
        : name(std::move(n)), data(std::move(d)), method(m), flags(f), system(s), externalAttributes(attributes)
    {
    }

    std::string name;
    std::string data;
    std::uint16_t method = 0;                 // 0 stored; anything else is only claimed
    std::uint16_t flags = 0;                  // bit 0: encrypted
    std::uint8_t system = 0;                  // 0 DOS, 3 Unix
    std::uint32_t externalAttributes = 0;     // Unix mode in the high 16 bits
    std::optional<std::uint32_t> crc;         // when not the data's own
    std::optional<std::uint32_t> size;        // the data's length once unpacked, when not its own
};

// A member whose data is `text` deflated, as a backup stores it.
RawMember deflatedMember(std::string name, const std::string& text);

// A whole archive: local headers with data, central directory, end record.
std::string rawZip(const std::vector<RawMember>& members);

// A Unix mode as a member's external attributes.
inline std::uint32_t unixMode(std::uint32_t mode)
{
    return mode << 16;
}

}  // namespace vaultix::support
