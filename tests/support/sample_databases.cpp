/*
 * Declares one set of types, fills it with generated people, families, sources and notes, and for
 * the second database adds hand-made faults on top. One seeded generator is handed down through
 * all the helpers, so adding, removing or moving a single roll changes the values drawn after it.
 * The links between people and families come from RIN arithmetic instead, so both sides of a link
 * agree whatever the seed.
 */
#include "sample_databases.h"

#include <cstdint>
#include <string>

namespace vaultix::support {

namespace {

// A small generator of our own, so that the samples stay the same bytes
// whatever the standard library.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed) {}
    // Returns 0 to n - 1, so callers add 1 where they need a RIN or a choice number; n must be
    // above zero. The state wraps modulo 2^32, and the shift drops its low bits, which repeat in
    // short cycles in such a generator.
    int roll(int n)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
    }
    template <std::size_t N>
    const char* pick(const char* const (&items)[N])
    {
        return items[roll(static_cast<int>(N))];
    }

private:
    std::uint32_t state_;
};

constexpr const char* kMaleNames[] = {"John", "William", "Thomas", "James", "George", "Henry",
                                      "Edward", "Robert", "Charles", "Samuel", "Joseph", "Walter"};
constexpr const char* kFemaleNames[] = {"Mary", "Elizabeth", "Ann", "Sarah", "Jane", "Margaret",
                                        "Emma", "Alice", "Hannah", "Martha", "Ellen", "Susannah"};
// The \xFC is one byte, not UTF-8, so these names also test text outside ASCII. A hex escape runs
// on through any hex digits after it; here the l ends it.
constexpr const char* kSurnames[] = {"Ashworth", "Barraclough", "Crowther", "Dewhurst", "Entwistle",
                                     "Fairbank", "Greenwood", "Holroyd", "Ingham", "Jagger",
                                     "Kershaw", "Lumb", "M\xFCller", "Nuttall", "O'Hara"};
constexpr const char* kPlaces[] = {"Halifax, Yorkshire", "Heptonstall", "Todmorden, Lancashire",
                                   "Hebden Bridge", "Sowerby", "Rochdale", "Burnley",
                                   "Saint-\xC9tienne, Loire", "Leeds", "Bradford"};
constexpr const char* kOccupations[] = {"weaver", "farmer", "cotton spinner", "schoolmaster",
                                        "stone mason", "innkeeper", "clerk", "dressmaker"};

// Choice values count from 1 in the order given here: addRecords stores 1 for Male and 2 for
// Female, so reordering a list changes what stored numbers mean. Person and Family refer to each
// other, so no order could declare every record type before its first use.
void declareTypes(DatabaseBuilder& db)
{
    db.choice("Sex", {"Male", "Female", "Unknown"});
    db.choice("Status", {"Married", "Partners", "Divorced", "Widowed"});
    db.group("Citation", {{"Source", "Source"}, {"Page", "text"}});
    db.group("Event", {{"Date", "date"}, {"Place", "text"}, {"Citation", "Citation"}, {"Note", "text"}});
    db.record("Person", {{"Name", "text"},
                         {"Sex", "Sex"},
                         {"Birth", "Event"},
                         {"Death", "Event"},
                         {"Occupation", "text"},
                         {"Parents", "Family"},
                         {"Spouse", "Family"},
                         {"Notes", "longtext"}});
    db.record("Family", {{"Husband", "Person"},
                         {"Wife", "Person"},
                         {"Status", "Status"},
                         {"Marriage", "Event"},
                         {"Child", "Person"}});
    db.record("Source", {{"Title", "text"}, {"Author", "text"}, {"Text", "longtext"}});
    db.record("Note", {{"Subject", "Person"}, {"Text", "longtext"}});
}

// Six dates in ten are complete, with days up to 28 so that they exist in every month. The rest
// pass 0 for the parts left out.
std::uint32_t someDate(Dice& dice, int year)
{
    const int kind = dice.roll(10);
    if (kind < 6)
        return dateValue(1 + dice.roll(28), 1 + dice.roll(12), year);
    if (kind < 7)
        return dateValue(0, 1 + dice.roll(12), year, 3);
    if (kind < 8)
        return dateValue(0, 0, year, 1 + dice.roll(3));
    // Gives month 1, 4, 7 or 10.
    if (kind < 9)
        return dateValue(0, 3 * dice.roll(4) + 1, year, 0, true);
    return dateValue(0, 0, year);
}

Items event(Dice& dice, int year, int sources)
{
    Items items{{"Date", someDate(dice, year)}, {"Place", dice.pick(kPlaces)}};
    // A third of events cite a source. The RIN lies in 1 to sources, so it leads to a record only
    // if that many sources are added.
    if (dice.roll(3) == 0)
        items.push_back({"Citation", Items{{"Source", 1 + dice.roll(sources)},
                                            {"Page", "p. " + std::to_string(1 + dice.roll(400))}}});
    if (dice.roll(8) == 0)
        items.push_back({"Note", "from the parish register"});
    return items;
}

// Keep kPeople at least twice kFamilies, or husbands and wives would point past the last person.
// damagedDatabase adds records at fixed RINs just above these counts, such as Person 241 and
// Family 81, so raising a count makes them collide.
constexpr int kPeople = 240;
constexpr int kFamilies = 80;
constexpr int kSources = 24;
constexpr int kNotes = 40;

// Fills the four record types: family f has husband 2f-1 and wife 2f, and
// its children among the later people.
void addRecords(DatabaseBuilder& db, Dice& dice)
{
    for (int rin = 1; rin <= kPeople; ++rin) {
        const bool male = rin % 2 == 1;
        const int born = 1750 + rin / 2;
        const std::string name = std::string(male ? dice.pick(kMaleNames) : dice.pick(kFemaleNames)) +
                                 " /" + dice.pick(kSurnames) + "/";
        Items items{{"Name", name}, {"Sex", male ? 1 : 2}, {"Birth", event(dice, born, kSources)}};
        if (dice.roll(3) > 0)
            items.push_back({"Death", event(dice, born + 40 + dice.roll(40), kSources)});
        if (dice.roll(2) == 0)
            items.push_back({"Occupation", dice.pick(kOccupations)});
        // People 81 to 240 get parents, and the remainder wraps them round the families: 81 and
        // 161 both belong to family 1. This must mirror the child loop below.
        if (rin > 2 * kFamilies / 2)
            items.push_back({"Parents", 1 + (rin - 1) % kFamilies});
        // The inverse of the husband and wife formula: people 1 and 2 give family 1, 159 and 160
        // give family 80.
        if (rin <= 2 * kFamilies)
            items.push_back({"Spouse", std::vector<Value>{(rin + 1) / 2}});
        if (dice.roll(10) == 0)
            items.push_back({"Notes", std::string(120 + dice.roll(200), 'x')});
        db.add("Person", rin, std::move(items));
        if (rin % 60 == 0)
            db.gap("Person", 3);
    }
    for (int rin = 1; rin <= kFamilies; ++rin) {
        std::vector<Value> children;
        // Steps through the people whose Parents field names this family: family 1 gets 81 and
        // 161.
        for (int c = rin + kFamilies; c <= kPeople; c += kFamilies)
            children.emplace_back(c);
        Items items{{"Husband", 2 * rin - 1}, {"Wife", 2 * rin}, {"Status", 1 + dice.roll(4)},
                    {"Marriage", event(dice, 1775 + rin, kSources)}};
        if (!children.empty())
            items.push_back({"Child", std::move(children)});
        db.add("Family", rin, std::move(items));
    }
    for (int rin = 1; rin <= kSources; ++rin)
        db.add("Source", rin,
               {{"Title", std::string("Parish register of ") + dice.pick(kPlaces)},
                {"Author", dice.pick(kSurnames)},
                {"Text", "Transcribed from the original volumes; entries " + std::to_string(rin * 37) +
                             " to " + std::to_string(rin * 37 + 36) + "."}});
    for (int rin = 1; rin <= kNotes; ++rin)
        db.add("Note", rin,
               {{"Subject", 1 + dice.roll(kPeople)},
                {"Text", "Remembered by the family: " + std::string(dice.pick(kOccupations)) +
                             " at " + dice.pick(kPlaces) + "."}});
}

}  // namespace

// Each call starts a new builder and a new generator, so calls don't affect one another.
DatabaseBuilder familyDatabase()
{
    DatabaseBuilder db;
    declareTypes(db);
    Dice dice(1992);
    addRecords(db, dice);
    return db;
}

DatabaseBuilder damagedDatabase()
{
    DatabaseBuilder db;
    declareTypes(db);
    Dice dice(1066);
    // The sound records come first, because some faults below build on them.
    addRecords(db, dice);

    // Person: a wrong own RIN, a deleted mark, a header claiming too little
    // space, a record whose items run past its length, and two spare copies.
    db.add("Person", 241, {{"Name", "Hannah /Ingham/"}, {"Sex", 2}}).ownRin = 214;
    db.add("Person", 242, {{"Name", "Walter /Lumb/"}, {"Sex", 1}}).deleted = true;
    db.add("Person", 243, {{"Name", "Martha /Kershaw/"}, {"Sex", 2}}).headerBlocks = 0;
    // The name alone has 15 characters, so a length of 10 cannot hold the items.
    db.add("Person", 244, {{"Name", "Robert /Jagger/"}, {"Sex", 1}}).dataLength = 10;
    db.gap("Person", 2);
    // addRecords has already added a Person 17, which keeps its index entry; this second one is
    // left out of the index.
    db.add("Person", 17, {{"Name", "Old copy of Person 17"}, {"Sex", 1}}).indexed = false;
    db.add("Person", 245, {{"Name", "Erased person"}, {"Sex", 3}}).indexed = false;
    db.gap("Person", 1, false);

    // Family: an unknown field, a group whose items overrun it, and a clash.
    auto& unknown = db.add("Family", 81, {});
    unknown.rawFields = Bytes{0x00, 0x01, 0x00, 0x21, 0x01};
    auto& group = db.add("Family", 82, {});
    // Encoding a proper group first means that only the one byte changed next is wrong.
    group.rawFields = db.encode("Family", {{"Marriage", Items{{"Place", "Heptonstall"}}}});
    (*group.rawFields)[1] = 3;  // the group claims 3 bytes of its 13
    db.add("Family", 83, {{"Husband", 5}, {"Wife", 6}}).slackBlocks = 2;
    db.add("Family", 84, {{"Husband", 7}, {"Wife", 8}}).backBlocks = 2;

    // Source: no space file, and an index entry beyond the data file.
    db.withoutSpaceFile("Source");
    // RIN 25 is the first after the 24 generated sources, so the entry replaces none of theirs.
    db.indexEntry("Source", 25, 0x7000);

    // Note: overlapping free chunks, a wrong end block and a RIN near the limit.
    db.gap("Note", 4);
    db.freeChunk("Note", 2, 1);
    db.add("Note", 32760, {{"Subject", 1}, {"Text", "the last note"}});
    db.spaceEnd("Note", 400);
    return db;
}

}  // namespace vaultix::support
