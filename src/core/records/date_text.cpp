/*
 * Unpacks a date held in the bits of one 32-bit number and writes it as English text.
 */
#include "core/records/date_text.h"

namespace vaultix {

std::string dateText(std::uint32_t value)
{
    // 0x47C60503 holds day 3, month 5, year 0x7C6 = 1990 and qualifier 1, and gives "bef. 3 May
    // 1990". A day or month of 0 is left out.
    const unsigned day = value & 0xFF;
    const unsigned month = (value >> 8) & 0xFF;
    const unsigned year = (value >> 16) & 0xFFF;
    const bool quarter = (value >> 29) & 1;
    const unsigned qualifier = (value >> 30) & 3;

    if (quarter)
        return "Q" + std::to_string(month / 3 + 1) + " " + std::to_string(year);

    static constexpr const char* kQualifiers[4] = {"", "bef. ", "c. ", "aft. "};
    static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::string text = kQualifiers[qualifier];
    if (day != 0)
        text += std::to_string(day) + " ";
    if (month != 0) {
        if (month <= 12)
            text.append(kMonths + 3 * (month - 1), 3);
        text += ' ';
    }
    text += std::to_string(year);
    return text;
}

}  // namespace vaultix
