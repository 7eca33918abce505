/*
 * Converts text byte by byte between Windows-1252 and UTF-8, keeping no state between calls.
 * displayText and visibleText ask controlPicture about each byte and leave the encoding of a
 * replaced character to appendUtf8. storedText goes the other way and decodes UTF-8 itself. It
 * searches kHighControls by value where displayText reads it by index, so a change to that table
 * alters both directions.
 */
#include "core/text/display_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace vaultix {

namespace {

// Code points of bytes 80 to 9F hex in Windows-1252; the undefined ones map
// to themselves.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one to three bytes, enough for what is passed here: table entries, pictures and single
// bytes all lie below 0x10000. 0x20AC comes out as E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The visible symbol of a control byte, or 0 for any other byte.
char32_t controlPicture(std::uint8_t b)
{
    if (b < 0x20)
        return 0x2400 + b;
    return b == 0x7F ? 0x2421 : 0;
}

}  // namespace

std::string visibleText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // Bytes can be tested singly because every byte of a multi-byte UTF-8 letter is 80 hex or
    // above, so none passes for a control.
    for (const char ch : utf8) {
        if (const char32_t picture = controlPicture(static_cast<std::uint8_t>(ch)))
            appendUtf8(out, picture);
        else
            out.push_back(ch);
    }
    return out;
}

std::string storedText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        if (lead >= 0x80 && lead < 0xC0) {  // not UTF-8: no letter of its own
            out.push_back('?');
            ++i;
            continue;
        }
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload bits: for C3 A9 the length is 2 and the mask 1F,
        // which leaves 3, and the second byte makes that E9.
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(length);
        // 80 to 9F hex is left out because byte and code point differ there: U+20AC, at index 0 of
        // the table, becomes byte 80, while U+0080 has no entry and becomes "?".
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        const auto high = std::find(std::begin(kHighControls), std::end(kHighControls), c);
        out.push_back(high != std::end(kHighControls) ? static_cast<char>(0x80 + (high - std::begin(kHighControls)))
                                                       : '?');
    }
    return out;
}

std::string displayText(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        char32_t c = b;
        if (const char32_t picture = controlPicture(b))
            c = picture;
        else if (b >= 0x80 && b < 0xA0)
            c = kHighControls[b - 0x80];
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace vaultix
