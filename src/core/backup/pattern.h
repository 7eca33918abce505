#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaultix {

// A Perl-compatible regular expression, written as the archive names need
// it: inline flags such as (?i) and (?x), \w as an ASCII word character.
class Pattern {
public:
    // Throws std::invalid_argument when the pattern does not compile.
    explicit Pattern(std::string_view pattern);
    ~Pattern();
    Pattern(Pattern&&) noexcept;
    Pattern& operator=(Pattern&&) noexcept;

    // The first match in `subject`: group 0 (the whole match) and every
    // numbered group, a group that took no part being empty. Nothing when
    // the pattern does not match.
    [[nodiscard]] std::optional<std::vector<std::string>> match(std::string_view subject) const;

private:
    struct Code;
    std::unique_ptr<Code> code_;
};

}  // namespace vaultix
