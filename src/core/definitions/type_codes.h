#pragma once

namespace vaultix {

// Type codes as records store them: 0-7 record types, 8-15 group types,
// 16-23 choice types, then the three built-in types.
namespace typecode {
inline constexpr int None = -1;
inline constexpr int FirstRecord = 0;
inline constexpr int FirstGroup = 8;
inline constexpr int FirstChoice = 16;
inline constexpr int TableSize = 24;
inline constexpr int Date = 25;
inline constexpr int Text = 26;
inline constexpr int LongText = 27;
}  // namespace typecode

inline constexpr int MaxTypesPerCategory = 8;
inline constexpr int MaxEntriesPerType = 50;

constexpr bool isRecordType(int code) { return code >= 0 && code < typecode::FirstGroup; }
constexpr bool isGroupType(int code)
{
    return code >= typecode::FirstGroup && code < typecode::FirstChoice;
}
constexpr bool isChoiceType(int code)
{
    return code >= typecode::FirstChoice && code < typecode::TableSize;
}

}  // namespace vaultix
