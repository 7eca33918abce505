#pragma once

#include <cstdint>
#include <string>

namespace vaultix {

// The text form of a stored date value: "12 Mar 1992", "bef. 1992",
// "aft. May 1992", "Q2 1992".
[[nodiscard]] std::string dateText(std::uint32_t value);

}  // namespace vaultix
