/*
 * Checks how text is broken into lines that fit a width, with the same font measuring both the
 * limits and the results. The pieces are joined again and compared with the source, so that a lost
 * or doubled character shows up.
 */
#include <gtest/gtest.h>

#include "Font.h"
#include "TextWrapper.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TextWrapperTest, BreaksAtSpacesAndKeepsWhatFits)
{
    BFont font;
    font.SetSize(12);
    const std::string text = "Are you sure, that you want to clear this pattern?";
    float whole = font.StringWidth(text.c_str());
    EXPECT_EQ(TextWrapper::Wrap(font, text, whole), Lines{text}) << "exactly fitting text stays one line";

    float width = font.StringWidth("Are you sure, that you");
    Lines lines = TextWrapper::Wrap(font, text, width);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Are you sure, that you");
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(font.StringWidth(line.c_str()), width) << line;
        EXPECT_NE(line.front(), ' ') << "a wrapped line starts with a word";
        EXPECT_NE(line.back(), ' ');
        // A wrap swallows the space it breaks at, so one space between the lines must give back
        // the source text.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);
}

TEST(TextWrapperTest, LineBreaksAndEmptyLinesAreKept)
{
    BFont font;
    const Lines lines = TextWrapper::Wrap(font, "FATAL ERROR: Required resource not found: \n\nknob", 1000);
    // Unlike a wrap, a line break in the text keeps the space before it, and two breaks in a row
    // give an empty line.
    EXPECT_EQ(lines, (Lines{"FATAL ERROR: Required resource not found: ", "", "knob"}));
    EXPECT_EQ(TextWrapper::Wrap(font, "", 100), Lines{""});
}

TEST(TextWrapperTest, AWordWiderThanTheLineIsCutBetweenCharacters)
{
    BFont font;
    font.SetSize(12);
    // Four-byte and two-byte characters: a cut must never split one.
    const std::string word = "ÄÖÜ🥁ßéèêëąęłńśźż🎹ÄÖÜ🥁ßéèêë";
    float width = font.StringWidth("ÄÖÜ🥁ß");
    Lines lines = TextWrapper::Wrap(font, "x " + word, width);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "x");
    std::string joined;
    for (size_t i = 1; i < lines.size(); i++) {
        EXPECT_LE(font.StringWidth(lines[i].c_str()), width);
        EXPECT_FALSE(lines[i].empty());
        unsigned char first = static_cast<unsigned char>(lines[i][0]);
        // In UTF-8 the later bytes of a character have 10 as their top bits. Ä is C3 84: C3 & C0
        // is C0 and passes, 84 & C0 is 80 and fails.
        EXPECT_NE(first & 0xc0, 0x80) << "line " << i << " starts inside a character";
        joined += lines[i];
    }
    EXPECT_EQ(joined, word);
}

TEST(TextWrapperTest, ANarrowWidthStillShowsEveryCharacter)
{
    BFont font;
    Lines lines = TextWrapper::Wrap(font, "Oh...", 1);
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    EXPECT_EQ(joined, "Oh...");
    EXPECT_EQ(lines.size(), 5u) << "one character per line";
}

}   // namespace
