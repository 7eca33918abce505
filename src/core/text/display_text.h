#pragma once

#include <string>
#include <string_view>

namespace vaultix {

// Texts stay bytes, as stored, everywhere in the core. Where one is shown it
// is decoded as Windows-1252 (the five bytes that code page leaves undefined
// become the code points of the same value) and given as UTF-8. A control
// byte becomes its visible symbol from the Control Pictures block (U+2400 to
// U+241F, U+2421 for DEL), so that it shows and takes one column.
[[nodiscard]] std::string displayText(std::string_view bytes);

// UTF-8 text (a file's name, say) as it is, but for its control characters,
// which become their visible symbols as above: a tab or a line break in a
// name never passes for the end of a field or of a line.
[[nodiscard]] std::string visibleText(std::string_view utf8);

// UTF-8 text in the form the database's texts and the saved lists are kept
// in, Windows-1252: each letter that code page has as its byte, any other
// as "?". The inverse of displayText for the letters both know.
[[nodiscard]] std::string storedText(std::string_view utf8);

}  // namespace vaultix
