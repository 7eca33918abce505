#include "definitions/read_ged.h"

#include "platform/io_error.h"

#include <cerrno>

namespace vaultix {

ReadGed::ReadGed(const std::filesystem::path& path)
{
    errno = 0;
    in_.open(path, std::ios::binary);
    if (!in_)
        throw ioErrorFromErrno("Cannot open", path);
}

bool ReadGed::readLine()
{
    using Traits = std::ifstream::traits_type;
    if (in_.peek() == Traits::eof()) {
        if (in_.bad())
            throw ReadGedError();
        return false;
    }

    // A line ends at CR, at LF, or at CR followed by LF.
    std::string line;
    for (;;) {
        const auto c = in_.get();
        if (c == Traits::eof())
            break;
        if (c == '\n')
            break;
        if (c == '\r') {
            if (in_.peek() == '\n')
                in_.get();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (in_.bad())
        throw ReadGedError();
    return splitLine(line);
}

bool ReadGed::splitLine(const std::string& line)
{
    // An empty line has no first character to look at.
    if (line.empty())
        throw ReadGedError();

    // Positions are 1-based as in the file format's description; a position
    // past the end reads as a NUL, which matches nothing.
    const std::size_t n = line.size();
    std::size_t p = 1;
    const auto at = [&](std::size_t pos) { return pos <= n ? line[pos - 1] : '\0'; };
    // The skip never moves past the last character, even a space.
    const auto skipSpaces = [&] {
        while (p < n && at(p) == ' ')
            ++p;
    };

    skipSpaces();
    bool usable = false;
    if (at(p) >= '0' && at(p) <= '9') {
        level = at(p) - '0';
        ++p;
        usable = true;
    }

    skipSpaces();
    xref.clear();
    if (usable && at(p) == '@') {
        ++p;
        while (at(p) != '@' && p <= n)
            xref.push_back(at(p++));
        usable = at(p) == '@';
        ++p;
    }

    skipSpaces();
    tag.clear();
    if (usable) {
        while (at(p) != ' ' && p <= n)
            tag.push_back(at(p++));
        usable = !tag.empty();
    }

    skipSpaces();
    if (usable)
        value = p <= n ? line.substr(p - 1) : std::string();
    return usable;
}

}  // namespace vaultix
