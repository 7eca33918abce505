/*
 * Turns the rows of a scan into what a list shows, sorts and exports. The caption is the base of
 * the record list: it is the first cell of a record row, and sorting goes by it, through a number
 * where captionRank has one for all rows and through the text itself where it does not. listText
 * joins cells into one text, which savedListText and copiedListText finish for a file or the
 * clipboard. The functions share no state, and only sortByCaption changes what it is given.
 */
#include "core/check/scan_rows.h"
#include "core/text/ascii_case.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace vaultix {

std::string hexPosition(std::int64_t value)
{
    // The cast prints a negative value as its two's complement, at most 16 digits, which fits the
    // buffer with the h and the end mark; 255 gives "FFh".
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llXh", static_cast<unsigned long long>(value));
    return buffer;
}

RowKind RecordRow::kind() const
{
    switch (key) {
    case rowkey::Missing:
        return RowKind::Missing;
    case rowkey::Space:
        return RowKind::Space;
    case rowkey::RinLimit:
        return RowKind::RinLimit;
    default:
        return positionKind;
    }
}

bool RecordRow::erasable() const
{
    const RowKind k = kind();
    // A missing row with a rin of 0 has no RIN to clear.
    return k == RowKind::Record || (k == RowKind::Missing && rin > 0);
}

std::string RecordRow::caption() const
{
    switch (key) {
    case rowkey::Space:
        return "space";
    case rowkey::RinLimit:
        return "RINs";
    default:
        break;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%5d", rin);
    return buffer;
}

std::vector<std::string> RecordRow::items(bool advanced) const
{
    std::vector<std::string> result{caption(), status};
    if (advanced)
        result.push_back(remark);
    // The blank holds the place of Start, so that a size after it does not move into that column.
    result.push_back(start >= 0 ? hexPosition(start) : " ");
    if (size != 0)
        result.push_back(std::to_string(size));
    return result;
}

std::vector<std::string> FieldRow::items(bool advanced) const
{
    std::vector<std::string> result{name, type};
    if (advanced) {
        result.push_back(hexPosition(start));
        // An empty length likewise keeps flag and text in their columns.
        result.push_back(length >= 0 ? std::to_string(length) : std::string());
        result.push_back(flag);
    }
    result.push_back(text);
    return result;
}

std::vector<std::string> recordColumns(bool advanced)
{
    if (advanced)
        return {"RIN", "Status", "Remarks", "Start", "Size"};
    return {"RIN", "Status"};
}

std::vector<std::string> fieldColumns(bool advanced, const std::string& textTitle)
{
    if (advanced)
        return {"Field", "Type", "Start", "Length", "!", textTitle};
    return {"Field", "Type", textTitle};
}

std::optional<long> captionRank(const RecordRow& row)
{
    if (row.key == rowkey::RinLimit)
        return 100000;
    if (row.key == rowkey::Space)
        return 100001;
    // Beyond five digits "%5d" no longer gives a common width: as text "100000" comes before
    // "99999", an order the plain number cannot give. One such row makes sortByCaption compare the
    // captions of all rows.
    if (row.rin < 0 || row.rin > 99999)
        return std::nullopt;
    return row.rin;
}

void sortByCaption(RecordRowList& rows)
{
    // One pass finds whether every caption has a rank and whether the rows
    // are in order already, as a scan adds them in RIN order.
    bool ranked = true;
    bool inOrder = true;
    long previous = -1;
    for (const RecordRow& row : rows) {
        const std::optional<long> rank = captionRank(row);
        if (!rank) {
            ranked = false;
            break;
        }
        // Equal neighbours count as in order, since a stable sort would leave them as they are.
        inOrder = inOrder && previous <= *rank;
        previous = *rank;
    }
    if (ranked) {
        // The ranks are dereferenced untested: this relies on the pass above having found one for
        // each row.
        const auto rankLess = [](const RecordRow& a, const RecordRow& b) { return *captionRank(a) < *captionRank(b); };
        if (!inOrder)
            std::stable_sort(rows.begin(), rows.end(), rankLess);
        return;
    }

    // Captions are formed once; comparing them ignores case, so "RINs" comes
    // before "space" and both after every numbered row.
    const auto lower = [](char c) { return static_cast<unsigned char>(asciiLower(c)); };
    // Captions are sorted with their row's index, so each row is moved just once, at the end.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        order.emplace_back(rows[i].caption(), i);
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(),
                                            b.first.end(),
                                            [&](char x, char y) { return lower(x) < lower(y); });
    });
    RecordRowList sorted;
    sorted.reserve(rows.size());
    for (const auto& entry : order)
        sorted.push_back(std::move(rows[entry.second]));
    rows = std::move(sorted);
}

std::string listText(const std::string& title, const std::vector<std::string>& columns,
                     const std::vector<std::vector<std::string>>& rows)
{
    const auto join = [](const std::vector<std::string>& fields) {
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line += '\t';
            line += fields[i];
        }
        return line;
    };
    std::string text = title + "\r\r" + join(columns);
    for (const auto& row : rows)
        text += '\r' + join(row);
    return text;
}

std::string savedListText(const std::string& text)
{
    return text + "\r\n";
}

std::string copiedListText(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16 + 2);
    // The added CR gives the last line its end too: "a" CR "b" becomes "a" CR LF "b" CR LF. An LF
    // already in the text is kept, so the lines should come with bare CRs.
    for (const char c : text + '\r') {
        result += c;
        if (c == '\r')
            result += '\n';
    }
    return result;
}

}  // namespace vaultix
