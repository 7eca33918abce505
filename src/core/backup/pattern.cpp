/*
 * Compiles an expression once with PCRE2's 8-bit functions and then runs it against one subject
 * after another, giving the captured groups as strings of their own. The PCRE2 types stay behind
 * the private struct, and match data is made for one call at a time.
 */
#include "core/backup/pattern.h"

// Must come before pcre2.h, which uses it to map its generic names to the byte-string functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace vaultix {

struct Pattern::Code {
    pcre2_code* compiled = nullptr;
    ~Code() { pcre2_code_free(compiled); }
};

Pattern::Pattern(std::string_view pattern) : code_(std::make_unique<Code>())
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    // No options: the patterns carry their own flags, and without UCP the
    // classes \w, \d and \s stay ASCII, as archive names are matched.
    code_->compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &error,
                                    &offset, nullptr);
    if (!code_->compiled) {
        PCRE2_UCHAR text[256];
        pcre2_get_error_message(error, text, sizeof text);
        throw std::invalid_argument("Bad pattern " + std::string(pattern) + " at " + std::to_string(offset) + ": " +
                                    reinterpret_cast<const char*>(text));
    }
}

// Defaulted here, where Code is complete: unique_ptr cannot delete a type that is only declared.
Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

std::optional<std::vector<std::string>> Pattern::match(std::string_view subject) const
{
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_->compiled, nullptr);
    if (!data)
        throw std::bad_alloc();
    const int rc = pcre2_match(code_->compiled, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                               data, nullptr);
    // PCRE2 gives a negative number for no match and for a failed match alike, so both end as
    // nothing.
    if (rc < 0) {
        pcre2_match_data_free(data);
        return std::nullopt;
    }
    std::uint32_t groups = 0;
    pcre2_pattern_info(code_->compiled, PCRE2_INFO_CAPTURECOUNT, &groups);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    std::vector<std::string> result(groups + 1);
    // rc is one more than the highest group that took part. With three groups of which only the
    // first matched, rc is 2: items 0 and 1 are filled, 2 and 3 stay empty.
    for (std::uint32_t i = 0; i <= groups && static_cast<int>(i) < rc; ++i)
        if (ovector[2 * i] != PCRE2_UNSET)
            result[i] = std::string(subject.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]));
    pcre2_match_data_free(data);
    return result;
}

}  // namespace vaultix
