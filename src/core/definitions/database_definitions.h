#pragma once

#include "core/definitions/type_codes.h"
#include "core/platform/file_reading.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vaultix {

class GedLineReader;
class UserInterface;

// One entry of a type: a field of a record or group type, or a word of a
// choice type (whose type code is never used).
struct Field {
    int typeCode = typecode::None;
    std::string name;
};

// The table of record, group and choice types that a database declares in
// its control.ged. Every record of the database is decoded by it.
class DatabaseDefinitions {
public:
    // An empty table, not complete.
    DatabaseDefinitions() = default;

    // Reads the definition file. A missing file leaves the table empty and
    // not complete. Throws IoError when the file exists but cannot be opened.
    // Read failures and tables that overflow are reported through ui.
    DatabaseDefinitions(const std::filesystem::path& controlGed, UserInterface& ui);
    // The same from a definition file's bytes (an archive's, read into
    // memory): they are read as the file would be.
    [[nodiscard]] static DatabaseDefinitions fromBytes(Bytes controlGed, UserInterface& ui);

    // The file held a level-0 EOF line.
    [[nodiscard]] bool isComplete() const { return complete_; }

    // "date", "text", "longtext" for 25-27; a declared type's name (empty
    // when dropped) within the allocated ranges; empty otherwise.
    [[nodiscard]] const std::string& typeName(int code) const;
    // The record types' names in code order, 0 up to the first without one.
    [[nodiscard]] std::vector<std::string> recordTypeNames() const;

    [[nodiscard]] bool isEntry(int code, int index) const
    {
        return index >= 0 && isAllocated(code) && index < static_cast<int>(slots_[code].entries.size());
    }
    [[nodiscard]] int entryType(int code, int index) const
    {
        return isEntry(code, index) ? slots_[code].entries[index].typeCode : typecode::None;
    }
    [[nodiscard]] const std::string& entryName(int code, int index) const;
    [[nodiscard]] int entryCount(int code) const;

    // The type code a name stands for, as a FIELD line's value is resolved:
    // built-in names exactly, declared names ignoring ASCII case.
    [[nodiscard]] int lookup(const std::string& name) const;

    // Whether both declare the same record, group and choice types: the
    // same names under the same codes, with the same entries, each of the
    // same name and type. Records of one decode as records of the other.
    [[nodiscard]] bool declaresSameTypes(const DatabaseDefinitions& other) const;

    // The next free code of each category: the end of its allocated range.
    [[nodiscard]] int nextRecordCode() const { return next_[0]; }
    [[nodiscard]] int nextGroupCode() const { return next_[1]; }
    [[nodiscard]] int nextChoiceCode() const { return next_[2]; }

private:
    struct TypeSlot {
        std::string name;
        std::vector<Field> entries;
    };

    struct Reading;

    void read(GedLineReader& reader, UserInterface& ui);
    void readDeclaration(const GedLineReader& line, Reading& reading);
    void readEntry(const GedLineReader& line, Reading& reading);
    int declare(int category, const std::string& name, Reading& reading);
    std::optional<int> append(Field field, Reading& reading);
    void resolveForwardReferences(const Reading& reading);
    [[nodiscard]] bool isAllocated(int code) const
    {
        return (code >= typecode::FirstRecord && code < next_[0]) ||
               (code >= typecode::FirstGroup && code < next_[1]) ||
               (code >= typecode::FirstChoice && code < next_[2]);
    }

    std::array<TypeSlot, typecode::TableSize> slots_{};
    std::array<int, 3> next_{typecode::FirstRecord, typecode::FirstGroup, typecode::FirstChoice};
    bool complete_ = false;
};

}  // namespace vaultix
