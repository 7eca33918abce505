/*
 * Writes small definition texts to a control.ged, has DatabaseDefinitions read them, and checks
 * the resulting table of types and entries. A type's code depends on its kind: records count from
 * 0, groups from 8, choices from 16, and the built-in date, text and longtext are 25 to 27. Most
 * tests go through load(), which returns the table with the messages told while reading; the tests
 * of a missing file and of a warning's details build the table themselves.
 */
#include "core/definitions/database_definitions.h"

#include "database_builder.h"
#include "recording_ui.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace vaultix;

namespace {

struct Loaded {
    DatabaseDefinitions defs;
    std::vector<std::string> messages;
};

Loaded load(const std::string& text)
{
    support::TempFolder dir;
    support::writeFile(dir / "control.ged", text);
    support::RecordingUi ui;
    DatabaseDefinitions defs(dir / "control.ged", ui);
    // dir and ui end with this function, so the returned table has to answer its queries without
    // the file or the interface it was read with.
    return {std::move(defs), ui.texts()};
}

// The tests depend on details here: Birth and Family name types declared further down, "sex"
// differs in case from the declared Sex, "Unknown " ends in a space, and the order of the FIELD
// lines gives the entry indexes.
constexpr const char* kFamily =
    "0 HEAD\n"
    "1 SOUR STIRPEX\n"
    "0 @Sex@ CHOICE\n"
    "1 WORD Male\n"
    "1 WORD Female\n"
    "1 WORD Unknown \n"
    "0 @Person@ RECORD\n"
    "1 @Name@ FIELD text\n"
    "1 @Sex@ FIELD sex\n"
    "1 @Birth@ FIELD Event\n"
    "1 @Family@ FIELD Family\n"
    "1 SIZE 120\n"
    "1 PICTURE 1\n"
    "0 @Event@ GROUP\n"
    "1 @Date@ FIELD date\n"
    "1 @Notes@ FIELD longtext\n"
    "0 @Family@ RECORD\n"
    "1 @Husband@ FIELD Person\n"
    "1 PICTURE 1\n"
    "0 EOF\n";

TEST(Definitions, ReadsTypesFieldsAndWords)
{
    const auto [defs, messages] = load(kFamily);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(defs.isComplete());
    // Codes are counted per kind, not by place in the file: Sex is declared first yet gets 16, and
    // Family gets 1 although Event stands between it and Person.
    EXPECT_EQ(defs.typeName(0), "Person");
    EXPECT_EQ(defs.typeName(1), "Family");
    EXPECT_EQ(defs.typeName(2), "");
    EXPECT_EQ(defs.typeName(8), "Event");
    EXPECT_EQ(defs.typeName(16), "Sex");

    // The choice's entry 0 is the empty word; the words keep their spaces.
    EXPECT_EQ(defs.entryCount(16), 4);
    EXPECT_EQ(defs.entryName(16, 0), "");
    EXPECT_EQ(defs.entryName(16, 3), "Unknown ");

    EXPECT_EQ(defs.entryType(0, 0), typecode::Text);
    EXPECT_EQ(defs.entryType(0, 1), 16);  // "sex" finds "Sex" ignoring case
    EXPECT_EQ(defs.entryType(0, 2), 8);   // forward reference to a group
    EXPECT_EQ(defs.entryType(0, 3), 1);   // forward reference to a record
    EXPECT_EQ(defs.entryName(0, 2), "Birth");
    EXPECT_EQ(defs.entryType(8, 1), typecode::LongText);
    EXPECT_EQ(defs.entryType(1, 0), 0);
}

TEST(Definitions, QueriesOutsideTheTable)
{
    const auto [defs, messages] = load(kFamily);
    // 24 lies between the last choice code, 23, and the first built-in one, 25; 28 is just past
    // the last built-in one.
    EXPECT_EQ(defs.typeName(24), "");
    EXPECT_EQ(defs.typeName(28), "");
    EXPECT_EQ(defs.typeName(-1), "");
    EXPECT_EQ(defs.typeName(25), "date");
    EXPECT_EQ(defs.typeName(26), "text");
    EXPECT_EQ(defs.typeName(27), "longtext");
    EXPECT_EQ(defs.typeName(9), "");  // not allocated
    EXPECT_FALSE(defs.isEntry(0, -1));
    EXPECT_FALSE(defs.isEntry(0, 4));
    EXPECT_TRUE(defs.isEntry(0, 3));
    EXPECT_FALSE(defs.isEntry(2, 0));
    // The answer for a missing entry is -1 because 0 is a real type code, that of the first
    // record.
    EXPECT_EQ(defs.entryType(5, 0), -1);
    EXPECT_EQ(defs.entryName(9, 0), "");
}

struct DropCase {
    const char* name;
    const char* text;
    std::vector<std::string> names;  // typeName of codes 0, 1, 8, 16
    bool complete;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class Dropping : public ::testing::TestWithParam<DropCase> {};

TEST_P(Dropping, TypesAndCompleteness)
{
    const DropCase& c = GetParam();
    const auto [defs, messages] = load(c.text);
    EXPECT_EQ((std::vector<std::string>{defs.typeName(0), defs.typeName(1), defs.typeName(8),
                                        defs.typeName(16)}),
              c.names);
    EXPECT_EQ(defs.isComplete(), c.complete);
}

// A dropped record still uses up its code: in UndeclaredFieldType A is lost for its unknown field
// type, code 0 reads "" and B stays at 1. A record is kept once a PICTURE line or a following
// declaration ends it, so LastRecordCutOff loses B, where the text just stops. Completeness
// depends on reaching 0 EOF, not on what was dropped, and AfterEof shows that declarations behind
// that line are still read.
INSTANTIATE_TEST_SUITE_P(
    Files, Dropping,
    ::testing::Values(
        DropCase{"NoEof", "0 @A@ RECORD\n1 PICTURE 1\n", {"A", "", "", ""}, false},
        DropCase{"AfterEof", "0 EOF\n0 @A@ RECORD\n1 PICTURE 1\n", {"A", "", "", ""}, true},
        DropCase{"LastRecordCutOff", "0 @A@ RECORD\n1 PICTURE 1\n0 @B@ RECORD\n1 @x@ FIELD text\n",
                 {"A", "", "", ""}, false},
        DropCase{"TwoRecordsNoPicture", "0 @A@ RECORD\n0 @B@ RECORD\n1 PICTURE 1\n0 EOF\n",
                 {"A", "B", "", ""}, true},
        DropCase{"GroupAfterPictureless", "0 @A@ RECORD\n0 @G@ GROUP\n", {"A", "", "", ""}, false},
        DropCase{"ChoiceAfterPictureless", "0 @A@ RECORD\n0 @C@ CHOICE\n1 WORD w\n",
                 {"A", "", "", ""}, false},
        DropCase{"UndeclaredFieldType",
                 "0 @A@ RECORD\n1 @x@ FIELD Nothing\n1 PICTURE 1\n0 @B@ RECORD\n1 PICTURE 1\n0 EOF\n",
                 {"", "B", "", ""}, true},
        DropCase{"CapitalTextIsNotBuiltIn", "0 @A@ RECORD\n1 @x@ FIELD Text\n1 PICTURE 1\n0 EOF\n",
                 {"", "", "", ""}, true},
        DropCase{"CapitalTextFindsDeclaredType",
                 "0 @A@ RECORD\n1 @x@ FIELD Text\n1 PICTURE 1\n0 @TEXT@ GROUP\n0 EOF\n",
                 {"A", "", "TEXT", ""}, true},
        DropCase{"EmptyLineStopsReading", "0 @A@ RECORD\n1 PICTURE 1\n\n0 @B@ RECORD\n1 PICTURE 1\n0 EOF\n",
                 {"A", "", "", ""}, false},
        DropCase{"RecordWithoutId", "0 RECORD\n1 PICTURE 1\n0 @B@ RECORD\n1 PICTURE 1\n0 EOF\n",
                 {"", "B", "", ""}, true}),
    [](const ::testing::TestParamInfo<DropCase>& param) { return std::string(param.param.name); });

TEST(Definitions, EmptyLineWarnsWithHelpContext100)
{
    support::TempFolder dir;
    support::writeFile(dir / "control.ged", std::string("0 @A@ RECORD\n1 PICTURE 1\n\n0 EOF\n"));
    support::RecordingUi ui;
    const DatabaseDefinitions defs(dir / "control.ged", ui);
    // The empty line ends the reading with a single warning. A, finished before it, stays; the 0
    // EOF behind it is never reached, so the table is incomplete.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Read failure in ReadGed");
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(helpContextNumber(ui.messages[0].helpContext), 100);
    EXPECT_EQ(defs.typeName(0), "A");
    EXPECT_FALSE(defs.isComplete());
}

TEST(Definitions, FieldsAndWordsOutsideADeclarationAreIgnored)
{
    const auto [defs, messages] = load(
        "1 @x@ FIELD text\n1 WORD w\n0 HEAD\n1 @y@ FIELD text\n0 @A@ RECORD\n1 PICTURE 1\n0 EOF\n");
    // Neither x, which comes before any declaration, nor y, which stands under HEAD, may be
    // attached to A, the first record declared after them.
    EXPECT_EQ(defs.entryCount(0), 0);
}

TEST(Definitions, LookupOrderAndCase)
{
    const auto [defs, messages] = load(
        "0 @Same@ CHOICE\n0 @same@ GROUP\n0 @SAME@ RECORD\n1 PICTURE 1\n0 EOF\n");
    EXPECT_EQ(defs.lookup("same"), 0);  // a record hides the group and the choice
    EXPECT_EQ(defs.lookup("sAmE"), 0);
    // Codes not in use have an empty name as well, so an empty name must not be matched against
    // them.
    EXPECT_EQ(defs.lookup(""), -1);
    // Declared names are found in any case, but built-in ones only in lower case.
    EXPECT_EQ(defs.lookup("Date"), -1);
    EXPECT_EQ(defs.lookup("date"), 25);
}

TEST(Definitions, MissingFileGivesAnEmptyTable)
{
    support::TempFolder dir;
    support::RecordingUi ui;
    const DatabaseDefinitions defs(dir / "control.ged", ui);
    // A missing file neither throws nor tells the user anything; isComplete() is the caller's sign
    // that nothing was read to its end.
    EXPECT_FALSE(defs.isComplete());
    EXPECT_EQ(defs.typeName(0), "");
    EXPECT_TRUE(ui.messages.empty());
}

TEST(Definitions, OverflowingTheTableWarnsAndKeepsTheCodes)
{
    // Each kind goes past its limit: 10 records and 9 choices for 8 codes each, and 52 fields for
    // the 50 entries of one type.
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "0 @R" + std::to_string(i) + "@ RECORD\n1 PICTURE 1\n";
    for (int i = 0; i < 9; ++i)
        text += "0 @C" + std::to_string(i) + "@ CHOICE\n1 WORD w\n";
    text += "0 @G@ GROUP\n";
    for (int i = 0; i < 52; ++i)
        text += "1 @f" + std::to_string(i) + "@ FIELD text\n";
    text += "0 EOF\n";
    const auto [defs, messages] = load(text);

    // A full kind's next code is one past its last, 8 for records, which is also the first group
    // code; R8 stored there would overwrite G.
    EXPECT_EQ(defs.nextRecordCode(), 8);
    EXPECT_EQ(defs.typeName(7), "R7");
    EXPECT_EQ(defs.typeName(8), "G");  // the group keeps its own code
    EXPECT_EQ(defs.nextChoiceCode(), 24);
    EXPECT_EQ(defs.typeName(23), "C7");
    // The empty word at entry 0 and the one declared word make 2.
    EXPECT_EQ(defs.entryCount(23), 2);
    EXPECT_EQ(defs.entryCount(8), 50);
    EXPECT_EQ(defs.entryName(8, 49), "f49");
    EXPECT_TRUE(defs.isComplete());
    ASSERT_EQ(messages.size(), 3u);  // one per overflow, not one per line
    EXPECT_NE(messages[0].find("\"R8\""), std::string::npos);
    EXPECT_NE(messages[1].find("\"C8\""), std::string::npos);
    EXPECT_NE(messages[2].find("\"f50\""), std::string::npos);
}

TEST(Definitions, ManyForwardReferencesResolve)
{
    std::string text = "0 @A@ RECORD\n";
    for (int i = 0; i < 40; ++i)
        text += "1 @f" + std::to_string(i) + "@ FIELD Later\n";
    text += "1 PICTURE 1\n0 @Later@ GROUP\n0 EOF\n";
    const auto [defs, messages] = load(text);
    EXPECT_EQ(defs.typeName(0), "A");
    // The 40 fields wait for a type declared after their record has ended; the last one is
    // checked, so a limit on waiting references below 40 would show here.
    EXPECT_EQ(defs.entryType(0, 39), 8);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
