/*
 * Reads the type declarations of control.ged into a table of slots, then answers questions about
 * them by code or name. A level 0 line picks the current type, and the level 1 lines after it add
 * entries to that type. Field types not known yet are noted and looked up once the lines are
 * through. What only the reading needs lives in Reading; slots_, next_ and complete_ outlast it. A
 * type is dropped by clearing its name, so its slot stays taken and the codes of the others do not
 * shift.
 */
#include "core/definitions/database_definitions.h"

#include "core/text/ascii_case.h"
#include "core/definitions/ged_line_reader.h"
#include "core/platform/file_facts.h"
#include "core/platform/user_interface.h"
#include "core/text/display_text.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vaultix {

namespace {

// These are string objects because typeName and entryName return references: a literal would make
// a temporary that is gone when they return.
const std::string kEmpty;
const std::string kDate = "date";
const std::string kText = "text";
const std::string kLongText = "longtext";

// A FIELD line whose type was not declared yet, resolved once the whole file
// has been read.
struct ForwardReference {
    std::string target;
    // Slot and index rather than a pointer to the entry, since adding further entries can move the
    // earlier ones in memory.
    int ownerType;
    int entry;
};

// Indexed by the category number given to declare: 0 record, 1 group, 2 choice.
constexpr const char* kCategoryWords[3] = {"record", "group", "choice"};

}  // namespace

// The state of one read of the file.
struct DatabaseDefinitions::Reading {
    explicit Reading(UserInterface& userInterface) : ui(userInterface) {}

    UserInterface& ui;
    int current = typecode::None;   // the type whose FIELD or WORD lines follow
    bool awaitingPicture = false;   // a record type is whole with its PICTURE line
    std::vector<ForwardReference> forwards;
    // One flag per category, and below one per type, so that a warning about groups does not
    // silence one about choices.
    std::array<bool, 3> categoryOverflowReported{};
    std::array<bool, typecode::TableSize> entriesOverflowReported{};
};

DatabaseDefinitions::DatabaseDefinitions(const std::filesystem::path& controlGed, UserInterface& ui)
{
    // A missing file is not reported: the table just stays without declarations.
    if (entryKind(controlGed) == EntryKind::Missing)
        return;
    GedLineReader reader(controlGed);
    read(reader, ui);
}

DatabaseDefinitions DatabaseDefinitions::fromBytes(Bytes controlGed, UserInterface& ui)
{
    DatabaseDefinitions defs;
    GedLineReader reader(std::move(controlGed));
    defs.read(reader, ui);
    return defs;
}

void DatabaseDefinitions::read(GedLineReader& reader, UserInterface& ui)
{
    Reading reading(ui);
    try {
        // Lines of level 2 and deeper are passed over.
        while (reader.readLine()) {
            if (reader.level == 0)
                readDeclaration(reader, reading);
            else if (reader.level == 1)
                readEntry(reader, reading);
        }
    } catch (const GedLineError& error) {
        // A line error ends the reading but keeps what was read before it; the steps below still
        // run on that part.
        ui.message(MessageKind::Warning, error.what(), Buttons::Ok, HelpContext::ReadWriteFailure);
    }

    // A record type cut off before its PICTURE line is dropped.
    if (reading.awaitingPicture && reading.current != typecode::None)
        slots_[reading.current].name.clear();
    // This comes after the cut-off record type has lost its name, so a noted field that names it
    // finds nothing and its owner is dropped as well.
    resolveForwardReferences(reading);
}

void DatabaseDefinitions::readDeclaration(const GedLineReader& line, Reading& reading)
{
    const std::string& tag = line.tag;
    if (tag == "CHOICE") {
        reading.current = declare(2, line.xref, reading);
        // The words of a choice thus count from 1, and entry 0 takes up one of the places that
        // append allows.
        if (reading.current != typecode::None)
            slots_[reading.current].entries.push_back(Field{});  // the word for no choice
    } else if (tag == "GROUP") {
        reading.current = declare(1, line.xref, reading);
    } else if (tag == "RECORD") {
        reading.current = declare(0, line.xref, reading);
        reading.awaitingPicture = reading.current != typecode::None;
    } else {
        if (tag == "EOF")
            complete_ = true;
        // With no current type, FIELD and WORD lines are ignored until the next declaration.
        reading.current = typecode::None;
        reading.awaitingPicture = false;
    }
}

void DatabaseDefinitions::readEntry(const GedLineReader& line, Reading& reading)
{
    const std::string& tag = line.tag;
    if (tag == "FIELD" && reading.current != typecode::None) {
        // In a FIELD line the value names the type and the xref is the field's own name; in a WORD
        // line the value is the word itself.
        const int type = lookup(line.value);
        // A full type gives no index, and then no reference is noted, as there would be no entry
        // to fill in later.
        const auto entry = append(Field{type, line.xref}, reading);
        if (entry && type == typecode::None)
            reading.forwards.push_back({line.value, reading.current, *entry});
    } else if (tag == "WORD" && reading.current != typecode::None) {
        append(Field{typecode::None, line.value}, reading);
    } else if (tag == "PICTURE") {
        reading.awaitingPicture = false;
    }
}

// The table has room for eight types per category and fifty entries per
// type, and the codes of each category are fixed because records store
// them. A declaration beyond that is left out, with one warning.
int DatabaseDefinitions::declare(int category, const std::string& name, Reading& reading)
{
    const int code = next_[category];
    // Each category ends where the next begins: with eight types each, a group's code stays below
    // 16 and a choice's below 24.
    if (code >= (category + 1) * MaxTypesPerCategory) {
        if (!reading.categoryOverflowReported[category]) {
            reading.categoryOverflowReported[category] = true;
            reading.ui.message(MessageKind::Warning,
                               "control.ged declares more than " + std::to_string(MaxTypesPerCategory) + " " +
                                   std::string(kCategoryWords[category]) + " types\n\"" + displayText(name) +
                                   "\" and any later ones are ignored",
                               Buttons::Ok, HelpContext::Definitions);
        }
        // The caller makes this the current type, so the entries of the declaration left out are
        // skipped too instead of landing in the type before it.
        return typecode::None;
    }
    ++next_[category];
    slots_[code].name = name;
    return code;
}

std::optional<int> DatabaseDefinitions::append(Field field, Reading& reading)
{
    const int current = reading.current;
    auto& entries = slots_[current].entries;
    if (entries.size() >= MaxEntriesPerType) {
        if (!reading.entriesOverflowReported[current]) {
            reading.entriesOverflowReported[current] = true;
            reading.ui.message(MessageKind::Warning,
                               "Type \"" + displayText(slots_[current].name) + "\" in control.ged has more than " +
                                   std::to_string(MaxEntriesPerType) + " entries\n\"" + displayText(field.name) +
                                   "\" and any later ones are ignored",
                               Buttons::Ok, HelpContext::Definitions);
        }
        return std::nullopt;
    }
    entries.push_back(std::move(field));
    return static_cast<int>(entries.size()) - 1;
}

// A FIELD line may name a type declared further on; a type with a field of
// a type never declared is dropped.
void DatabaseDefinitions::resolveForwardReferences(const Reading& reading)
{
    for (const auto& forward : reading.forwards) {
        const int type = lookup(forward.target);
        // The code is stored even when nothing was found; the owner then loses its name, while its
        // entries stay in the slot.
        slots_[forward.ownerType].entries[forward.entry].typeCode = type;
        if (type == typecode::None)
            slots_[forward.ownerType].name.clear();
    }
}

int DatabaseDefinitions::lookup(const std::string& name) const
{
    // The built-in names are matched first and by exact case, so they win over a declared type of
    // the same name, while "Text" is searched for among the declared types, where case is ignored.
    if (name == kText)
        return typecode::Text;
    if (name == kLongText)
        return typecode::LongText;
    if (name == kDate)
        return typecode::Date;
    if (name.empty())
        return typecode::None;
    // The lowest code wins: record types come before groups, groups before
    // choices, so a name shared between them finds the record type.
    for (int code = 0; code < next_[2]; ++code)
        if (!slots_[code].name.empty() && equalIgnoringAsciiCase(slots_[code].name, name))
            return code;
    return typecode::None;
}

const std::string& DatabaseDefinitions::typeName(int code) const
{
    switch (code) {
    case typecode::Date:
        return kDate;
    case typecode::Text:
        return kText;
    case typecode::LongText:
        return kLongText;
    default:
        return isAllocated(code) ? slots_[code].name : kEmpty;
    }
}

std::vector<std::string> DatabaseDefinitions::recordTypeNames() const
{
    std::vector<std::string> names;
    // Stops at the first code without a name instead of skipping it, so the name at index i
    // belongs to code FirstRecord + i.
    for (int code = typecode::FirstRecord; code < MaxTypesPerCategory && !typeName(code).empty(); ++code)
        names.push_back(typeName(code));
    return names;
}

const std::string& DatabaseDefinitions::entryName(int code, int index) const
{
    return isEntry(code, index) ? slots_[code].entries[index].name : kEmpty;
}

int DatabaseDefinitions::entryCount(int code) const
{
    return isAllocated(code) ? static_cast<int>(slots_[code].entries.size()) : 0;
}

bool DatabaseDefinitions::declaresSameTypes(const DatabaseDefinitions& other) const
{
    // Types are compared code by code, with exact case: the same types declared in another order
    // count as different. Whether both files were complete plays no part.
    if (next_ != other.next_)
        return false;
    for (int code = 0; code < typecode::TableSize; ++code) {
        const TypeSlot& mine = slots_[code];
        const TypeSlot& theirs = other.slots_[code];
        if (mine.name != theirs.name || mine.entries.size() != theirs.entries.size())
            return false;
        for (std::size_t k = 0; k < mine.entries.size(); ++k)
            if (mine.entries[k].name != theirs.entries[k].name ||
                mine.entries[k].typeCode != theirs.entries[k].typeCode)
                return false;
    }
    return true;
}

}  // namespace vaultix
