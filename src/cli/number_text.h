#pragma once

#include <optional>
#include <string_view>

namespace vaultix::cli {

// A whole number of 0 or more, in decimal, or in hexadecimal when
// `hexWithH` allows it and it ends in h as the lists show positions
// ("7F50h"); nothing when the text is not one.
[[nodiscard]] std::optional<long long> parseNumber(std::string_view text, bool hexWithH = false);

}  // namespace vaultix::cli
