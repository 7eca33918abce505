#include "core/definitions/ged_line_reader.h"

#include <utility>

namespace vaultix {

GedLineReader::GedLineReader(const std::filesystem::path& path) : bytes_(readWholeFile(path, MaxDefinitionFileBytes)) {}

GedLineReader::GedLineReader(Bytes bytes) : bytes_(std::move(bytes)) {}

bool GedLineReader::readLine()
{
    if (next_ >= bytes_.size())
        return false;
    // A line ends at CR, at LF, or at CR followed by LF.
    const std::size_t start = next_;
    std::size_t end = start;
    while (end < bytes_.size() && bytes_[end] != '\n' && bytes_[end] != '\r')
        ++end;
    next_ = end + 1;
    if (end < bytes_.size() && bytes_[end] == '\r' && next_ < bytes_.size() && bytes_[next_] == '\n')
        ++next_;
    return splitLine(std::string(reinterpret_cast<const char*>(bytes_.data()) + start, end - start));
}

bool GedLineReader::splitLine(const std::string& line)
{
    // An empty line has no first character to look at.
    if (line.empty())
        throw GedLineError();

    // p counts from 1 (at(p) is line[p - 1]); past the end at() gives a
    // NUL, which no test below matches.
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
