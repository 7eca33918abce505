/*
 * Checks that displayText turns Windows-1252 bytes into UTF-8 and control characters into visible
 * symbols.
 */
#include "text/display_text.h"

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
