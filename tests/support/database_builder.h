#pragma once

#include "core/platform/file_reading.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vaultix::support {

using Bytes = vaultix::Bytes;

struct Item;

// One occurrence of a field. Which member counts depends on the field's
// declared type: `number` for links, choices and dates, `text` for texts
// and longtexts, `items` for groups.
struct Value {
    std::uint32_t number = 0;
    std::string text;
    std::vector<Item> items;

    Value() = default;
    Value(int n) : number(static_cast<std::uint32_t>(n)) {}
    Value(std::uint32_t n) : number(n) {}
    Value(const char* t) : text(t) {}
    Value(std::string t) : text(std::move(t)) {}
    Value(std::vector<Item> group);
};

// One field item: a field and its occurrences. More or less than one
// occurrence, or `counted`, writes the repeat-count byte.
struct Item {
    std::string field;
    std::vector<Value> values;
    bool counted = false;

    Item(std::string f, Value v) : field(std::move(f)), values{std::move(v)} {}
    Item(std::string f, std::vector<Value> vs, bool withCount = true)
        : field(std::move(f)), values(std::move(vs)), counted(withCount)
    {
    }
};

using Items = std::vector<Item>;

inline Value::Value(std::vector<Item> group) : items(std::move(group)) {}

// A date value from its parts; qualifier 1 before, 2 about, 3 after.
std::uint32_t dateValue(int day, int month, int year, int qualifier = 0, bool quarter = false);

// One record as it is to be written, with the knobs that damage it.
struct PlannedRecord {
    int rin = 0;
    Items items;

    std::optional<int> ownRin;        // header's own RIN, when not `rin`
    bool deleted = false;             // set the deleted mark
    std::optional<int> headerBlocks;  // header's block count, when not the allocation
    std::optional<int> dataLength;    // header's data length, when not the fields' size
    std::optional<Bytes> rawFields;   // field bytes written as they are
    std::optional<int> atBlock;       // place here, not at the next free block
    int slackBlocks = 0;              // extra blocks allocated
    int backBlocks = 0;               // start this many blocks before the next free one
    bool indexed = true;              // false: a spare or deleted copy
};

// A stretch of blocks between records, registered as a free chunk or left
// unmapped.
struct PlannedGap {
    int blocks = 0;
    bool freeChunk = true;
};

// A small database, built from a description and written as control.ged,
// lists.dat and the three files of each record type. Records are placed in
// the order they are added, from block 0.
class DatabaseBuilder {
public:
    struct Field {
        std::string name;
        std::string type;
    };

    void record(const std::string& name, std::vector<Field> fields);
    void group(const std::string& name, std::vector<Field> fields);
    void choice(const std::string& name, std::vector<std::string> words);

    // Replaces the generated control.ged with this text.
    void controlGedText(std::string text) { controlGed_ = std::move(text); }
    void withoutListsFile() { listsFile_ = false; }

    PlannedRecord& add(const std::string& type, int rin, Items items);
    void gap(const std::string& type, int blocks, bool freeChunk = true);

    // Per record type: extra free chunks (overlaps included), a wrong end
    // block, no space file, index entries set by hand, a longer index, a
    // data file padded with 0xFF to a number of blocks.
    void freeChunk(const std::string& type, int start, int length);
    void spaceEnd(const std::string& type, int endBlock);
    void withoutSpaceFile(const std::string& type);
    void indexEntry(const std::string& type, int rin, std::uint16_t entry);
    void indexLength(const std::string& type, int entries);
    void padDataTo(const std::string& type, int blocks);

    // Encodes field items of a record or group type, for raw-field tests.
    [[nodiscard]] Bytes encode(const std::string& type, const Items& items) const;

    // Writes the database into `folder` (created when missing); the folder's
    // extension should match `sizeType` unless a test wants otherwise.
    void write(const std::filesystem::path& folder, int sizeType) const;

    [[nodiscard]] std::string controlGed() const;

private:
    enum class Category { Record, Group, Choice };
    struct TypeDecl {
        Category category;
        std::string name;
        int code;
        std::vector<Field> fields;
        std::vector<std::string> words;
    };
    struct Placement {
        bool isGap = false;
        std::size_t record = 0;  // into records
        PlannedGap gap;
    };
    struct RecordTypeFiles {
        std::vector<PlannedRecord> records;
        std::vector<Placement> order;
        std::vector<std::pair<int, int>> extraChunks;
        std::optional<int> spaceEnd;
        bool spaceFile = true;
        std::map<int, std::uint16_t> indexEntries;
        std::optional<int> indexLength;
        std::optional<int> padBlocks;
    };

    const TypeDecl& decl(const std::string& name) const;
    int typeCode(const std::string& typeName) const;
    RecordTypeFiles& files(const std::string& recordType);
    void encodeItems(const TypeDecl& type, const Items& items, Bytes& out) const;
    void writeRecordType(const std::filesystem::path& folder, const TypeDecl& type,
                         const RecordTypeFiles& files, int blockSize) const;

    std::vector<TypeDecl> types_;
    std::map<std::string, RecordTypeFiles> files_;
    std::optional<std::string> controlGed_;
    bool listsFile_ = true;
    int next_[3] = {0, 8, 16};
};

// Writes bytes to a file, replacing it.
void writeFile(const std::filesystem::path& path, const Bytes& bytes);
void writeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace vaultix::support
