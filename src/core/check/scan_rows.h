#pragma once


#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vaultix {

// Keys of record rows that are not records.
namespace rowkey {
inline constexpr int Missing = -1;  // a RIN whose record is missing
inline constexpr int Space = -2;    // a finding about the space file
inline constexpr int RinLimit = -3; // few RINs left
}  // namespace rowkey

// The status texts of the copies a scan with the Advanced setting finds
// outside the index.
namespace rowstatus {
inline constexpr const char* Spare = "spare";
inline constexpr const char* Deleted = "deleted";
}  // namespace rowstatus

// The names of the field list's rows that are findings, not fields.
namespace fieldrow {
inline constexpr const char* Error = "<error>";
inline constexpr const char* Warning = "<warning>";
}  // namespace fieldrow

// What a record row stands for.
enum class RowKind {
    Record,    // a record of the index
    Spare,     // a copy outside the index that can be taken back into use
    Deleted,   // a copy marked deleted
    Missing,   // a RIN whose record is missing
    Space,     // a finding about the space file
    RinLimit,  // few RINs left
};

// One row of a record type's record list: a record with a finding (or any
// record, when all are listed), a spare or deleted copy, or a finding about
// the space file or the RINs. Texts are bytes, as stored.
struct RecordRow {
    int key = 0;        // byte position of the record, or a rowkey
    int rin = 0;        // the RIN the row's caption shows
    std::string status;
    std::string remark;
    std::int64_t start = -1;  // a position, or -1 for none
    std::int64_t size = 0;    // a length or count, or 0 for none
    // For a row of a position: a record of the index, or a spare or
    // deleted copy outside it. The other kinds follow from the key.
    RowKind positionKind = RowKind::Record;

    [[nodiscard]] RowKind kind() const;
    // Erase Record clears the row's RIN: a record of the index, or a RIN
    // whose record is missing.
    [[nodiscard]] bool erasable() const;

    // "%5d" of the RIN, "space" or "RINs".
    [[nodiscard]] std::string caption() const;
    // The caption and the sub-items as the list shows them; Remark only
    // with the Advanced setting, Size only when not 0.
    [[nodiscard]] std::vector<std::string> items(bool advanced) const;
};

// Record rows in a list: with All Records one for every record.
using RecordRowList = std::vector<RecordRow>;

// One row of a record's field list: an occurrence of a field, or a finding.
struct FieldRow {
    std::string name;
    std::string type;
    std::int64_t start = 0;
    std::int64_t length = -1;  // -1 for none
    std::string flag;
    std::string text;

    [[nodiscard]] std::vector<std::string> items(bool advanced) const;
};

// The four totals of a scan.
struct ScanTotals {
    int records = 0;
    int lastRin = 0;
    int errors = 0;
    int warnings = 0;
};

// What a scan hands to the Summary page.
struct SummaryRow {
    int recordType = 0;
    int records = 0;
    int errors = 0;
    int warnings = 0;
    std::string remark;
};

// Column captions of the two lists.
[[nodiscard]] std::vector<std::string> recordColumns(bool advanced);
[[nodiscard]] std::vector<std::string> fieldColumns(bool advanced, const std::string& textTitle);

// The caption order as a number, where it can be one: right-aligned RINs of
// up to five digits sort as numbers, then "RINs", then "space". The key
// alone tells those two apart from the numbered rows.
[[nodiscard]] std::optional<long> captionRank(const RecordRow& row);

// Sorts record rows by caption, ignoring case, keeping rows with equal
// captions in the order they were added.
void sortByCaption(RecordRowList& rows);

// A list as text: the title, an empty line, the column captions and one
// line per row, fields separated by tabs, lines by a bare CR, no line end
// after the last line.
[[nodiscard]] std::string listText(const std::string& title, const std::vector<std::string>& columns,
                                   const std::vector<std::vector<std::string>>& rows);

// The bytes that saving a list writes: its text and CR LF.
[[nodiscard]] std::string savedListText(const std::string& listText);
// The text that copying a list puts on the clipboard: CR LF after every line.
[[nodiscard]] std::string copiedListText(const std::string& listText);

// "%Xh": upper-case hexadecimal followed by h.
[[nodiscard]] std::string hexPosition(std::int64_t value);

}  // namespace vaultix
