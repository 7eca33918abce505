#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vaultix {

// The member names of a ZIP archive as its central directory stores them,
// byte for byte, in the directory's order: a name that holds a NUL byte
// holds it here, where a reader that takes names as C strings would cut it
// off. Nothing when no central directory can be found where the end record
// says.
[[nodiscard]] std::optional<std::vector<std::string>> storedMemberNames(const std::uint8_t* archive,
                                                                        std::size_t size);

}  // namespace vaultix
