/*
 * Checks the instrument table, the key test, the colours and the label widths by calling the
 * program's functions directly, with no window. Keys run from 27 to 87, and a name's index in
 * kInstruments is its key minus 27.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Font.h"
#include "Instruments.h"

namespace {

TEST(InstrumentsTest, TheTableNamesEveryKeyFrom27To87)
{
    struct Case {
        int32 key;
        const char* name;
    };
    const Case cases[] = {
        {27, "High Q"}, {35, "Acoustic Bass Drum"}, {36, "Bass Drum 1"}, {38, "Acoustic Snare"},
        {39, "Hand Clap"}, {42, "Closed Hi Hat"}, {44, "Pedal Hi-Hat"}, {46, "Open Hi-Hat"},
        {47, "Low-Mid Tom"}, {48, "Hi Mid Tom"}, {58, "Vibraslap"}, {59, "Ride Cymbal 2"},
        {74, "Long Guiro"}, {75, "Claves"}, {86, "Mute Surdo"}, {87, "Open Surdo"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(instrument_name(c.key), nullptr) << c.key;
        EXPECT_STREQ(instrument_name(c.key), c.name) << c.key;
        EXPECT_STREQ(kInstruments[c.key - 27], c.name) << c.key;
    }
    std::set<std::string> names;
    for (int32 i = 0; i < kInstrumentCount; i++) {
        // Must stop the test on null, since a std::string cannot be made from a null pointer.
        ASSERT_NE(kInstruments[i], nullptr);
        names.insert(kInstruments[i]);
    }
    // 87 - 27 + 1 = 61 keys; a repeated name would make the set smaller.
    EXPECT_EQ(names.size(), 61u) << "no name twice";
    for (int32 key : {0, 1, 26, 88, 127, -1})
        EXPECT_EQ(instrument_name(key), nullptr) << key;
}

TEST(InstrumentsTest, ButtonsStandForNoInstrumentOrOneOfTheTable)
{
    // The range goes past both ends of an int8, so keys such as 128 and -129 are tried too.
    for (int32 key = -130; key <= 130; key++) {
        bool expected = key == 0 || (key >= 27 && key <= 87);
        EXPECT_EQ(is_instrument_key(key), expected) << key;
    }
}

TEST(InstrumentsTest, ColoursWalkRoundTheWheel)
{
    EXPECT_EQ(instrument_color(27), make_color(155, 241, 68, 200));
    // A third of a turn on (20 keys), the channels move on one place.
    rgb_color first = instrument_color(27);
    rgb_color third = instrument_color(47);
    // Red at key 47 is near 241, the green of key 27, and green is near 68, its blue.
    EXPECT_NEAR(third.red, first.green, 1);
    EXPECT_NEAR(third.green, first.blue, 1);
    // A third of a turn is 20 keys, so these 60 keys go round the wheel once.
    for (int32 key = 27; key <= 86; key++) {
        rgb_color c = instrument_color(key);
        EXPECT_EQ(c.alpha, 200);
        for (uint8 channel : {c.red, c.green, c.blue})
            EXPECT_GE(channel, 55) << key;
    }
    // Truncated, not rounded: at key 42 red would be 255 rounded.
    EXPECT_EQ(instrument_color(42).red, 254);
}

}   // namespace

namespace {

// The held label starts at x = 6 and must end inside the coloured frame,
// whose inner edge is x = 95; the drop field's text at 7 the same.
TEST(InstrumentsTest, EveryPaletteLabelFitsInsideItsButton)
{
    BFont font;
    font.SetFamilyAndStyle("Swis721 BT", "Roman");
    font.SetSize(9.5f);
    for (int32 key = kFirstInstrumentKey; key < kFirstInstrumentKey + kPaletteCount; key++) {
        SCOPED_TRACE(instrument_name(key));
        // From x = 6 a name may be at most 89 wide; the drop text below, starting at 7, at most
        // 88.
        EXPECT_LE(6 + font.StringWidth(instrument_name(key)), 95);
    }
    font.SetSize(8);
    EXPECT_LE(7 + font.StringWidth("Drop instrument here!"), 95);
}

}   // namespace
