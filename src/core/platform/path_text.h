#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vaultix {

// The program keeps names as UTF-8 text (what the command line, the
// settings file and an archive's member names give it) and hands them to
// the file system as paths. On Windows a path is UTF-16, and a path made
// straight from a narrow string would take each byte for a letter of its
// own: these two are the only crossings between the two.

// A path from UTF-8 text. Elsewhere than on Windows the bytes are the
// name, whatever they are.
[[nodiscard]] std::filesystem::path pathFromUtf8(std::string_view text);

// The path as UTF-8 text, for messages and for the files that keep names.
[[nodiscard]] std::string utf8Of(const std::filesystem::path& path);

}  // namespace vaultix
