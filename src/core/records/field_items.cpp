/*
 * Turns the raw bytes of a record's field items into a tree of FieldValue. decodeFieldItems reads
 * an item code, looks its field number up in the definitions, and lets the field's kind choose
 * between a length prefix and a fixed length. Groups recurse over their own content, and one bad
 * item makes the whole decode give nothing, up through every enclosing group.
 */
#include "core/records/field_items.h"

#include "core/definitions/database_definitions.h"
#include "core/records/record_files.h"

namespace vaultix {

ValueKind valueKindOf(int typeCode)
{
    if (isRecordType(typeCode))
        return ValueKind::Link;
    if (isGroupType(typeCode))
        return ValueKind::Group;
    if (isChoiceType(typeCode))
        return ValueKind::Choice;
    switch (typeCode) {
    case typecode::Date:
        return ValueKind::Date;
    case typecode::Text:
        return ValueKind::Text;
    case typecode::LongText:
        return ValueKind::LongText;
    default:
        return ValueKind::None;
    }
}

int lengthPrefixSize(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Group:
    case ValueKind::LongText:
        return 2;
    case ValueKind::Text:
        return 1;
    default:
        return 0;
    }
}

int fixedValueSize(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Link:
        return 2;
    case ValueKind::Choice:
        return 1;
    case ValueKind::Date:
        return 4;
    default:
        return 0;
    }
}

std::optional<ItemCode> decodeItemCode(const DataFile& data, std::int64_t position)
{
    const auto code = data.read(position, 1);
    if (!code)
        return std::nullopt;
    // With the flag clear the byte is the field number itself: 0x05 is field 5 once, while 0x85
    // 0x03 is field 5 three times.
    if ((*code & RepeatedItemFlag) == 0)
        return ItemCode{static_cast<int>(*code), 1, 1};
    const auto count = data.read(position + 1, 1);
    if (!count)
        return std::nullopt;
    return ItemCode{static_cast<int>(*code & ~RepeatedItemFlag), static_cast<int>(*count), 2};
}

std::optional<std::vector<FieldValue>> decodeFieldItems(const DatabaseDefinitions& defs, const DataFile& data,
                                                        int type, std::int64_t begin, std::int64_t end)
{
    std::vector<FieldValue> values;
    std::int64_t pos = begin;
    while (pos < end) {
        const auto code = decodeItemCode(data, pos);
        if (!code || !defs.isEntry(type, code->fieldNumber))
            return std::nullopt;
        pos += code->size;
        const int fieldType = defs.entryType(type, code->fieldNumber);
        const ValueKind kind = valueKindOf(fieldType);
        // The item code stands once for all occurrences; each brings only its own prefix and
        // value. A count of 0 adds nothing.
        for (int n = 0; n < code->repeatCount; ++n) {
            FieldValue value{code->fieldNumber, fieldType, pos, fixedValueSize(kind), {}};
            if (const int prefix = lengthPrefixSize(kind)) {
                const auto length = data.read(pos, prefix);
                if (!length)
                    return std::nullopt;
                // A text at 101 with length byte 3 starts at 102, and what follows it at 105.
                value.valueStart = pos + prefix;
                value.valueLength = static_cast<int>(*length);
            }
            pos = value.valueStart + value.valueLength;
            // The length comes from the data, so it is checked against the enclosing range and the
            // file before use. A prefix that straddles `end` is caught here too.
            if (pos > end || !data.contains(value.valueStart, value.valueLength))
                return std::nullopt;
            if (kind == ValueKind::Group) {
                // The group's own type code becomes the type whose entries its items are looked up
                // in.
                auto children = decodeFieldItems(defs, data, fieldType, value.valueStart, pos);
                if (!children)
                    return std::nullopt;
                value.children = std::move(*children);
            }
            values.push_back(std::move(value));
        }
    }
    return values;
}

}  // namespace vaultix
