/*
 * Builds ZIP archives in memory, field by field, without checking that they make sense. Each
 * member's local header and data go straight to the output while its central directory entry is
 * gathered aside, to be appended after the last member. What a member claims of its method, flags,
 * checksum and unpacked size is written as given, even where it contradicts the data.
 */
#include "raw_zip.h"

#include <zlib.h>

namespace vaultix::support {

namespace {

// ZIP numbers have their low byte first: 0x1234 is written as 34 12.
void put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

RawMember deflatedMember(std::string name, const std::string& text)
{
    z_stream stream{};
    // Negative window bits give bare deflate data without zlib's header and trailer, which is the
    // form a ZIP member holds.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can take
    // the whole text.
    std::string packed(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);

    RawMember member(std::move(name), std::move(packed), 8);
    // Both describe the unpacked text and must be set here, as rawZip would otherwise take them
    // from the packed data.
    member.crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    member.size = static_cast<std::uint32_t>(text.size());
    return member;
}

std::string rawZip(const std::vector<RawMember>& members)
{
    std::string out, central;
    constexpr std::uint32_t kDosTime = 0x7000, kDosDate = 0x5A65;  // 2025, 14:00
    for (const RawMember& m : members) {
        const auto crc = m.crc.value_or(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size()))));
        // Taken before the local header is added, so it is where that header starts; the central
        // entry points back to it.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto size = static_cast<std::uint32_t>(m.data.size());
        const std::uint32_t unpacked = m.size.value_or(size);
        const auto nameLength = static_cast<std::uint32_t>(m.name.size());

        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, m.flags);
        put16(out, m.method);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, size);
        put32(out, unpacked);
        put16(out, nameLength);
        put16(out, 0);
        out += m.name;
        out += m.data;

        put32(central, 0x02014b50);
        // The high byte is the system, which tells how the external attributes are read; the low
        // byte is the version. Unix gives 3 << 8 | 20, or 0x0314.
        put16(central, static_cast<std::uint32_t>(m.system) << 8 | 20);
        put16(central, 20);
        put16(central, m.flags);
        put16(central, m.method);
        put16(central, kDosTime);
        put16(central, kDosDate);
        put32(central, crc);
        put32(central, size);
        put32(central, unpacked);
        put16(central, nameLength);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, m.externalAttributes);
        put32(central, offset);
        central += m.name;
    }
    // Taken before the directory is appended, so it is the directory's start.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(members.size()));
    put16(out, static_cast<std::uint32_t>(members.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

}  // namespace vaultix::support
