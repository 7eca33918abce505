/*
 * Checks how GedLineReader cuts one line into level, id, tag and value, and how it finds the lines
 * of a file. splitLine() is called directly on single lines, while readAll() drives readLine()
 * over whole files. Both leave their result in the reader's own fields, which the next usable line
 * overwrites. The constructor opens a file, so even the tests that only split a line write a small
 * one first.
 */
#include "core/definitions/ged_line_reader.h"

#include "database_builder.h"
#include "core/platform/io_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

using namespace vaultix;
using support::TempFolder;

namespace {

struct SplitCase {
    const char* line;
    bool usable;
    int level;
    const char* xref;
    const char* tag;
    const char* value;
};

// Shows the line itself in a failure, in quotes so that leading and trailing spaces can be seen.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class SplitLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLine, SplitsIntoLevelIdTagAndValue)
{
    const SplitCase& c = GetParam();
    TempFolder dir;
    support::writeFile(dir / "g", std::string("x"));
    GedLineReader reader(dir / "g");
    // A usable line without a value must clear this: "12" has to leave value empty, not
    // "previous".
    reader.value = "previous";
    ASSERT_EQ(reader.splitLine(c.line), c.usable) << c.line;
    // The remaining columns of an unusable case are only fillers and are not compared.
    if (!c.usable)
        return;
    EXPECT_EQ(reader.level, c.level);
    EXPECT_EQ(reader.xref, c.xref);
    EXPECT_EQ(reader.tag, c.tag);
    EXPECT_EQ(reader.value, c.value);
}

// The level is a single digit after any leading spaces, so "10 X" is level 1 with tag "0" and
// value "X". Spaces before a value are skipped and those after it kept, but a value of nothing
// except one space stays " ". A line with no tag, or with an id that is never closed, is unusable.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitLine,
    ::testing::Values(SplitCase{"1 SIZE 0", true, 1, "", "SIZE", "0"},
                      SplitCase{"0 @Person@ RECORD", true, 0, "Person", "RECORD", ""},
                      SplitCase{"1 @Place of birth@ FIELD text", true, 1, "Place of birth", "FIELD", "text"},
                      SplitCase{"0 @Sex@CHOICE", true, 0, "Sex", "CHOICE", ""},
                      SplitCase{"   2 TAG v", true, 2, "", "TAG", "v"},
                      SplitCase{"10 X", true, 1, "", "0", "X"},
                      SplitCase{"12", true, 1, "", "2", ""},
                      SplitCase{"1 SIZE ", true, 1, "", "SIZE", " "},
                      SplitCase{"1 SIZE   text", true, 1, "", "SIZE", "text"},
                      SplitCase{"1 WORD trailing  ", true, 1, "", "WORD", "trailing  "},
                      SplitCase{"1 WORD two words", true, 1, "", "WORD", "two words"},
                      SplitCase{"    ", false, 0, "", "", ""},
                      SplitCase{"7", false, 0, "", "", ""},
                      SplitCase{"7 ", false, 0, "", "", ""},
                      SplitCase{"0 @open RECORD", false, 0, "", "", ""},
                      SplitCase{"X 1 SIZE", false, 0, "", "", ""},
                      SplitCase{"0 @id@", false, 0, "", "", ""}));

TEST(GedLineReader, EmptyLineIsAReadFailure)
{
    TempFolder dir;
    support::writeFile(dir / "g", std::string("x"));
    GedLineReader reader(dir / "g");
    // Only a line of no characters throws; one of spaces alone is merely unusable, as in the table
    // above.
    EXPECT_THROW(reader.splitLine(""), GedLineError);
    try {
        reader.splitLine("");
    } catch (const GedLineError& e) {
        EXPECT_STREQ(e.what(), "Read failure in ReadGed");
    }
}

TEST(GedLineReader, UnusableLineKeepsValue)
{
    TempFolder dir;
    support::writeFile(dir / "g", std::string("x"));
    GedLineReader reader(dir / "g");
    reader.value = "kept";
    EXPECT_FALSE(reader.splitLine("no level"));
    EXPECT_EQ(reader.value, "kept");
}

// Reads a whole file, giving each line's tag or a marker for false and throw.
std::vector<std::string> readAll(const std::string& content)
{
    TempFolder dir;
    support::writeFile(dir / "g", content);
    GedLineReader reader(dir / "g");
    std::vector<std::string> seen;
    for (;;) {
        try {
            if (!reader.readLine()) {
                seen.push_back("<false>");
                // One false may be just an unusable line, so only two in a row count as the end.
                // Content with two unusable lines together would therefore be cut short here.
                if (seen.size() > 1 && seen[seen.size() - 2] == "<false>")
                    return seen;
                continue;
            }
            seen.push_back(reader.tag + "=" + reader.value);
        } catch (const GedLineError&) {
            // Reading goes on after the failure, which shows that the reader has already moved
            // past the empty line.
            seen.push_back("<fail>");
        }
    }
}

TEST(GedLineReader, LineBreaks)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(readAll("0 A\r\n1 B x\r\n"), (V{"A=", "B=x", "<false>", "<false>"}));
    EXPECT_EQ(readAll("0 A\n1 B\r1 C"), (V{"A=", "B=", "C=", "<false>", "<false>"}));
    EXPECT_EQ(readAll("0 A\n\n0 B\n"), (V{"A=", "<fail>", "B=", "<false>", "<false>"}));
    EXPECT_EQ(readAll("\n0 A"), (V{"<fail>", "A=", "<false>", "<false>"}));
    // The first \r ends A, and the \r\n after it ends an empty line, hence the failure. A break at
    // the very end of a file adds no such line.
    EXPECT_EQ(readAll("0 A\r\r\n0 B"), (V{"A=", "<fail>", "B=", "<false>", "<false>"}));
    EXPECT_EQ(readAll(""), (V{"<false>", "<false>"}));
}

TEST(GedLineReader, MissingFileFailsToOpen)
{
    TempFolder dir;
    // The failure comes from the constructor, before any line is asked for.
    EXPECT_THROW(GedLineReader(dir / "missing.ged"), IoError);
}

}  // namespace
