#include "definitions/database_definitions.h"

#include "definitions/read_ged.h"
#include "platform/user_interface.h"

#include <optional>

namespace vaultix {

namespace {

const std::string kEmpty;
const std::string kDate = "date";
const std::string kText = "text";
const std::string kLongText = "longtext";

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// A FIELD line whose type was not declared yet, resolved once the whole file
// has been read.
struct ForwardReference {
    std::string target;
    int ownerType;
    int entry;
};

constexpr const char* kCategoryWords[3] = {"record", "group", "choice"};

}  // namespace

DatabaseDefinitions::DatabaseDefinitions(const std::filesystem::path& controlGed, UserInterface& ui)
{
    read(controlGed, ui);
}

void DatabaseDefinitions::read(const std::filesystem::path& controlGed, UserInterface& ui)
{
    std::error_code ec;
    if (!std::filesystem::exists(controlGed, ec))
        return;

    ReadGed reader(controlGed);
    int current = typecode::None;
    bool awaitingPicture = false;
    std::vector<ForwardReference> forwards;
    std::array<bool, 3> categoryOverflowReported{};
    std::array<bool, typecode::TableSize> entriesOverflowReported{};

    // The table has room for eight types per category and fifty entries per
    // type, and the codes of each category are fixed because records store
    // them. A declaration beyond that is left out, with one warning.
    const auto declare = [&](int category, const std::string& name) -> int {
        const int code = next_[category];
        if (code >= (category + 1) * MaxTypesPerCategory) {
            if (!categoryOverflowReported[category]) {
                categoryOverflowReported[category] = true;
                ui.message(MessageKind::Warning,
                           "control.ged declares more than 8 " + std::string(kCategoryWords[category]) +
                               " types\n\"" + name + "\" and any later ones are ignored",
                           Buttons::Ok, help::Definitions);
            }
            return typecode::None;
        }
        ++next_[category];
        slots_[code].name = name;
        return code;
    };
    const auto append = [&](Field field) -> std::optional<int> {
        auto& entries = slots_[current].entries;
        if (entries.size() >= MaxEntriesPerType) {
            if (!entriesOverflowReported[current]) {
                entriesOverflowReported[current] = true;
                ui.message(MessageKind::Warning,
                           "Type \"" + slots_[current].name +
                               "\" in control.ged has more than 50 entries\n\"" + field.name +
                               "\" and any later ones are ignored",
                           Buttons::Ok, help::Definitions);
            }
            return std::nullopt;
        }
        entries.push_back(std::move(field));
        return static_cast<int>(entries.size()) - 1;
    };

    try {
        while (reader.readLine()) {
            const std::string& tag = reader.tag;
            if (reader.level == 0) {
                if (tag == "CHOICE") {
                    current = declare(2, reader.xref);
                    if (current != typecode::None)
                        slots_[current].entries.push_back(Field{});  // the word for no choice
                } else if (tag == "GROUP") {
                    current = declare(1, reader.xref);
                } else if (tag == "RECORD") {
                    current = declare(0, reader.xref);
                    awaitingPicture = current != typecode::None;
                } else {
                    if (tag == "EOF")
                        complete_ = true;
                    current = typecode::None;
                    awaitingPicture = false;
                }
            } else if (reader.level == 1) {
                if (tag == "FIELD" && current != typecode::None) {
                    const int type = lookup(reader.value);
                    const auto entry = append(Field{type, reader.xref});
                    if (entry && type == typecode::None)
                        forwards.push_back({reader.value, current, *entry});
                } else if (tag == "WORD" && current != typecode::None) {
                    append(Field{typecode::None, reader.value});
                } else if (tag == "PICTURE") {
                    awaitingPicture = false;
                }
            }
        }
    } catch (const ReadGedError& error) {
        ui.message(MessageKind::Warning, error.what(), Buttons::Ok, help::ReadWriteFailure);
    }

    // A record type cut off before its PICTURE line is dropped.
    if (awaitingPicture && current != typecode::None)
        slots_[current].name.clear();

    for (const auto& forward : forwards) {
        const int type = lookup(forward.target);
        slots_[forward.ownerType].entries[forward.entry].typeCode = type;
        if (type == typecode::None)
            slots_[forward.ownerType].name.clear();
    }
}

int DatabaseDefinitions::lookup(const std::string& name) const
{
    if (name == kText)
        return typecode::Text;
    if (name == kLongText)
        return typecode::LongText;
    if (name == kDate)
        return typecode::Date;
    if (name.empty())
        return typecode::None;
    // Codes are searched in order, so a record name hides a group or choice
    // of the same name, and a group name hides a choice.
    for (int code = 0; code < next_[2]; ++code)
        if (!slots_[code].name.empty() && equalsIgnoringAsciiCase(slots_[code].name, name))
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

const std::string& DatabaseDefinitions::entryName(int code, int index) const
{
    return isEntry(code, index) ? slots_[code].entries[index].name : kEmpty;
}

int DatabaseDefinitions::entryCount(int code) const
{
    return isAllocated(code) ? static_cast<int>(slots_[code].entries.size()) : 0;
}

}  // namespace vaultix
