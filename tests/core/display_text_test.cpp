#include "core/text/display_text.h"

#include <gtest/gtest.h>

using namespace vaultix;

TEST(DisplayText, DecodesWindows1252AsUtf8)
{
    EXPECT_EQ(displayText("Smith"), "Smith");
    EXPECT_EQ(displayText("M\xFCller"), "M\xC3\xBCller");            // u umlaut
    EXPECT_EQ(displayText("\x80"), "\xE2\x82\xAC");                  // euro sign
    EXPECT_EQ(displayText("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    EXPECT_EQ(displayText("\x9F"), "\xC5\xB8");                      // Y diaeresis
    // The explicit length of 6 keeps the zero byte and what follows it in the text.
    EXPECT_EQ(displayText(std::string("a\tb\0c\x7F", 6)),
              "a\xE2\x90\x89" "b\xE2\x90\x80" "c\xE2\x90\xA1");      // control pictures
}

// UTF-8 text goes back into the stored form letter for letter where the
// code page has the letter; a letter it lacks is "?".
TEST(DisplayText, StoredTextIsWindows1252WhereItCanBe)
{
    EXPECT_EQ(storedText("G\xC3\xA9n\xC3\xA9" "alogie"), "G\xE9n\xE9" "alogie");
    EXPECT_EQ(storedText("\xE2\x82\xAC 5"), "\x80 5");                       // euro sign
    EXPECT_EQ(storedText("\xCE\xA9 \xE5\xAE\xB6"), "? ?");                    // Greek, Japanese
    EXPECT_EQ(storedText("broken \x80 tail"), "broken ? tail");
    for (int b = 0x20; b < 0x100; ++b) {
        const std::string byte(1, static_cast<char>(b));
        if (b != 0x7F) {
            EXPECT_EQ(storedText(displayText(byte)), byte) << b;
        }
    }
}

// A control character in a name is shown as its symbol; every other letter
// stays as it is.
TEST(DisplayText, VisibleTextShowsControlsOnly)
{
    EXPECT_EQ(visibleText("a\tb\n\xCE\xA9"), "a\xE2\x90\x89" "b\xE2\x90\x8A\xCE\xA9");
}
