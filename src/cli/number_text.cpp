/*
 * Reads option text strictly as a whole number: one stray character refuses it all.
 */
#include "cli/number_text.h"

#include <charconv>

namespace vaultix::cli {

std::optional<long long> parseNumber(std::string_view text, bool hexWithH)
{
    int base = 10;
    // The suffix is taken off before parsing: "7F50h" is read as 7F50 in base 16, which is 32592.
    if (hexWithH && !text.empty() && (text.back() == 'h' || text.back() == 'H')) {
        text.remove_suffix(1);
        base = 16;
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // "12x" stops short of the end, a lone "h" leaves empty text, digits beyond long long set ec,
    // and "-5" parses but is negative; each gives nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

}  // namespace vaultix::cli
