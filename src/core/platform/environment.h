#pragma once

#include <string>

namespace vaultix {

// The value of an environment variable in UTF-8, or empty when it is not
// set. Windows' variables are read wide, so that a user name beyond the
// code page survives.
[[nodiscard]] std::string environmentText(const char* name);

}  // namespace vaultix
