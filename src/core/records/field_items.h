#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vaultix {

class DatabaseDefinitions;
class DataFile;

// How an occurrence of a field is laid out, by the field's type code.
enum class ValueKind { None, Link, Group, Choice, Date, Text, LongText };

[[nodiscard]] ValueKind valueKindOf(int typeCode);

// Width of the length in front of a value: 2 for groups and longtexts, 1 for
// texts, 0 for the kinds of fixed length.
[[nodiscard]] int lengthPrefixSize(ValueKind kind);

// Length of a value without a length prefix: 2 for links, 1 for choices,
// 4 for dates, 0 otherwise.
[[nodiscard]] int fixedValueSize(ValueKind kind);

// The one or two bytes that start a field item. With bit 7 of the first
// byte set, the second byte is a repeat count.
inline constexpr int RepeatedItemFlag = 0x80;
struct ItemCode {
    int fieldNumber = 0;
    int repeatCount = 1;
    int size = 1;
};

[[nodiscard]] std::optional<ItemCode> decodeItemCode(const DataFile& data, std::int64_t position);

// One occurrence of a field, as decoded from a record.
struct FieldValue {
    int fieldNumber = 0;
    int typeCode = -1;
    std::int64_t valueStart = 0;  // after any length prefix
    int valueLength = 0;
    std::vector<FieldValue> children;  // a group's content
};

// Decodes the field items of `type` that fill [begin, end) exactly; nothing
// when an item is unknown, runs past `end`, or a group's items do not fill
// its content length.
[[nodiscard]] std::optional<std::vector<FieldValue>> decodeFieldItems(const DatabaseDefinitions& defs,
                                                                      const DataFile& data, int type,
                                                                      std::int64_t begin,
                                                                      std::int64_t end);

}  // namespace vaultix
