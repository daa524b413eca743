/*
 * Checks fonts as numbers first and as pixels afterwards. The first tests ask which installed face
 * a family name leads to, and how widths, heights and truncated strings follow from it. The later
 * ones draw through a Painter on a small canvas and read back which pixels changed, with a new
 * canvas and painter for each test. Glyph shapes are mostly checked against ranges, while pen
 * positions are held to the measured width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include <Font.h>
#include <FontFace.h>
#include <FontLibrary.h>

#include "PixelCanvas.h"

namespace {

// A new BFont equals be_plain_font, so whatever is not set here comes from there.
BFont SwissFont(const char* style, float size)
{
    BFont font;
    EXPECT_EQ(font.SetFamilyAndStyle("Swis721 BT", style), B_OK);
    font.SetSize(size);
    return font;
}

// Used on truncated strings, where a cut in the middle of a character would leave an incomplete
// sequence.
bool ValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The high bits of the first byte give the length. For 0xe2, which starts an ellipsis, c
        // >> 5 is 7 and c >> 4 is 14, so n is 3. A continuation byte such as 0x80 matches none of
        // the patterns and gives 0.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The second condition catches a character cut off by the end of the string, and also
        // keeps the loop below inside it.
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

}   // namespace

TEST(PainterFontTest, TheProgramsRulesMapTheSwissFamily)
{
    const std::string rules = FontLibrary::Default().RulesFile();
    // The family names expected below rest on these rules, so the test stops if they were not
    // found.
    ASSERT_FALSE(rules.empty()) << "tamborix-fonts.conf was not found";
    EXPECT_TRUE(std::filesystem::is_regular_file(rules));

    EXPECT_EQ(be_plain_font->ResolvedFace()->Family(), "Nimbus Sans");
    EXPECT_EQ(SwissFont("Bold", 12).ResolvedFace()->Family(), "Nimbus Sans");
    EXPECT_NE(SwissFont("Bold", 12).ResolvedFace()->Style().find("Bold"), std::string::npos);
    EXPECT_EQ(be_fixed_font->ResolvedFace()->Family(), "Nimbus Mono PS");
    EXPECT_FALSE(be_plain_font->ResolvedFace()->File().empty());

    // The copy installed next to the program wins over the source tree's.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    std::vector<std::string> candidates = FontLibrary::RuleFileCandidates();
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(std::filesystem::path(candidates.front()).parent_path(), exe.parent_path());
    EXPECT_EQ(std::filesystem::path(candidates.back()).filename(), "tamborix-fonts.conf");
}

TEST(PainterFontTest, SystemFontsAndProperties)
{
    font_family family;
    font_style style;
    be_plain_font->GetFamilyAndStyle(&family, &style);
    EXPECT_STREQ(family, "Swis721 BT");
    EXPECT_STREQ(style, "Roman");
    EXPECT_EQ(be_plain_font->Size(), 10);
    be_bold_font->GetFamilyAndStyle(&family, &style);
    EXPECT_STREQ(style, "Bold");
    EXPECT_EQ(be_bold_font->Size(), 12);
    EXPECT_TRUE(be_bold_font->Face() & B_BOLD_FACE);
    EXPECT_EQ(BFont(), *be_plain_font);

    BFont font;
    // A missing family is refused as a whole: the valid "Bold" must not be applied either, which
    // the comparison two lines down confirms.
    EXPECT_EQ(font.SetFamilyAndStyle(nullptr, "Bold"), B_BAD_VALUE);
    EXPECT_EQ(font.SetFamilyAndStyle("", "Bold"), B_BAD_VALUE);
    EXPECT_EQ(font, *be_plain_font);
    // A size of zero or less can't be drawn, so whatever is kept has to be positive.
    font.SetSize(-3);
    EXPECT_GT(font.Size(), 0);
    font.SetFace(B_BOLD_FACE);
    // Null is passed for the name that isn't wanted. The style name has to follow the face flag
    // set just before.
    font.GetFamilyAndStyle(nullptr, &style);
    EXPECT_STREQ(style, "Bold");

    // Copying only the size leaves the family alone.
    BFont target;
    // The source is bold as well as 14 high, but the mask lets only the size through, so the style
    // stays Roman.
    target.CopyProperties(SwissFont("Bold", 14), B_FONT_SIZE);
    EXPECT_EQ(target.Size(), 14);
    target.GetFamilyAndStyle(nullptr, &style);
    EXPECT_STREQ(style, "Roman");
    target.CopyProperties(SwissFont("Bold", 9.5f), B_FONT_ALL);
    EXPECT_EQ(target, SwissFont("Bold", 9.5f));

    // An unknown family still gives an installed face.
    BFont unknown;
    // The call succeeds for a name that isn't installed; a substitute is found when the font is
    // used.
    EXPECT_EQ(unknown.SetFamilyAndStyle("No Such Family 12345", "Roman"), B_OK);
    EXPECT_GT(unknown.StringWidth("abc"), 0);
}

TEST(PainterFontTest, WidthsGrowWithTheTextAndTheSize)
{
    BFont font = SwissFont("Roman", 10);
    EXPECT_EQ(font.StringWidth(""), 0);
    EXPECT_EQ(font.StringWidth(nullptr), 0);
    float one = font.StringWidth("a"), two = font.StringWidth("aa"), three = font.StringWidth("aaa");
    EXPECT_GT(one, 2);
    EXPECT_LT(one, 10);
    // With the same letter repeated, the width has to grow by the same advance each time.
    EXPECT_NEAR(two, 2 * one, 0.01);
    EXPECT_NEAR(three, 3 * one, 0.01);
    EXPECT_LT(font.StringWidth("iii"), font.StringWidth("WWW"));
    // The second argument limits how many bytes are measured.
    EXPECT_EQ(font.StringWidth("abcdef", 3), font.StringWidth("abc"));
    BFont bigger = SwissFont("Roman", 20);
    // Advances are whole pixels, so the sizes scale up to their rounding.
    EXPECT_NEAR(bigger.StringWidth("Drop instrument here!") / font.StringWidth("Drop instrument here!"), 2, 0.1);
    EXPECT_GT(SwissFont("Bold", 10).StringWidth("Tamborix"), font.StringWidth("Tamborix"));

    // Bytes that are not UTF-8 are measured as replacement characters, not dropped.
    EXPECT_GT(font.StringWidth("a\xff" "b"), font.StringWidth("ab"));
}

TEST(PainterFontTest, HeightsFollowTheSize)
{
    font_height h10, h20;
    SwissFont("Roman", 10).GetHeight(&h10);
    SwissFont("Roman", 20).GetHeight(&h20);
    EXPECT_GT(h10.ascent, 6);
    EXPECT_LT(h10.ascent, 11);
    EXPECT_GT(h10.descent, 1);
    EXPECT_LT(h10.descent, 4);
    EXPECT_GE(h10.leading, 0);
    // The slack of 1.5 leaves room for rounding: up to 0.5 at size 10, which doubling makes 1, and
    // up to 0.5 more at size 20.
    EXPECT_NEAR(h20.ascent, 2 * h10.ascent, 1.5);
    EXPECT_NEAR(h20.descent, 2 * h10.descent, 1.5);
    EXPECT_GT(h20.ascent, h10.ascent + 5);
}

// One cut to try. The text has to be wider than the given width in the bold system font, otherwise
// there would be nothing to shorten.
struct TruncateCase {
    uint32 mode;
    const char* text;
    float width;
};

TEST(PainterFontTest, TruncationFitsAndKeepsTheRightEnds)
{
    const BFont& font = *be_bold_font;
    const std::string ellipsis = "\xe2\x80\xa6";
    // The last two texts consist of two-byte and three-byte characters throughout, so a cut made
    // by counting bytes would break one of them.
    const TruncateCase cases[] = {
        {B_TRUNCATE_END, "The quick brown fox jumps over the lazy dog", 80},
        {B_TRUNCATE_BEGINNING, "The quick brown fox jumps over the lazy dog", 80},
        {B_TRUNCATE_MIDDLE, "The quick brown fox jumps over the lazy dog", 80},
        {B_TRUNCATE_SMART, "The quick brown fox jumps over the lazy dog", 120},
        {B_TRUNCATE_MIDDLE, "Song:  /home/someone/music/drum songs/a very long song name.tbrx", 247},
        {B_TRUNCATE_MIDDLE, "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc", 30},
        {B_TRUNCATE_END, "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 25},
    };
    for (const TruncateCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string original = c.text;
        ASSERT_GT(font.StringWidth(c.text), c.width);
        // TruncateString works in place, so the original is kept to compare both ends with.
        std::string s = original;
        font.TruncateString(&s, c.mode, c.width);
        EXPECT_LE(font.StringWidth(s.c_str()), c.width);
        EXPECT_TRUE(ValidUtf8(s));
        // The texts contain no ellipsis of their own, so the first one found is the one put in by
        // the cut.
        size_t at = s.find(ellipsis);
        ASSERT_NE(at, std::string::npos);
        std::string head = s.substr(0, at), tail = s.substr(at + ellipsis.size());
        // What stands before the ellipsis must be the start of the original and what follows it
        // the end. "The qu…zy dog" would give "The qu" and "zy dog". An empty head or tail passes
        // here, so the modes are told apart below.
        EXPECT_EQ(original.compare(0, head.size(), head), 0);
        EXPECT_EQ(original.compare(original.size() - tail.size(), tail.size(), tail), 0);
        if (c.mode == B_TRUNCATE_END) {
            EXPECT_TRUE(tail.empty());
        }
        if (c.mode == B_TRUNCATE_BEGINNING) {
            EXPECT_TRUE(head.empty());
        }
        // Both modes cut somewhere inside the text, so something has to remain on either side.
        if (c.mode == B_TRUNCATE_MIDDLE || c.mode == B_TRUNCATE_SMART) {
            EXPECT_FALSE(head.empty());
            EXPECT_FALSE(tail.empty());
        }
        // As much as fits: one more character would not.
        EXPECT_GT(font.StringWidth(s.c_str()), c.width - 2 * font.StringWidth("W"));
    }

    // A string that already fits comes back unchanged, without an ellipsis.
    std::string fits = "Song";
    font.TruncateString(&fits, B_TRUNCATE_MIDDLE, 247);
    EXPECT_EQ(fits, "Song");
    // One pixel has no room even for the ellipsis, so nothing is left.
    std::string none = "Something long";
    font.TruncateString(&none, B_TRUNCATE_MIDDLE, 1);
    EXPECT_EQ(none, "");
    // There is no result to check; the call only has to return.
    font.TruncateString(nullptr, B_TRUNCATE_END, 10);
}

TEST(PainterFontTest, MeasuringFromManyThreadsAgrees)
{
    // Measured before the threads start, and for Roman alone: the bold widths are not compared,
    // they only add load.
    const float expected = SwissFont("Roman", 9.5f).StringWidth("Bass Drum 1");
    // Atomic because the threads count into it at the same time.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([&mismatches, expected, t] {
            for (int i = 0; i < 200; i++) {
                BFont font;
                // Each thread alternates between the two styles, and threads with neighbouring
                // numbers are out of step, so both faces are asked for at the same time.
                font.SetFamilyAndStyle("Swis721 BT", (i + t) % 2 ? "Roman" : "Bold");
                font.SetSize(9.5f);
                float w = font.StringWidth("Bass Drum 1");
                if ((i + t) % 2 && w != expected)
                    mismatches++;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

class PainterTextTest : public ::testing::Test {
protected:
    // Comes before the painter, which draws into this canvas's target.
    PixelCanvas canvas{120, 40, kWhite};
    Painter painter{canvas.Target()};

    void SetUp() override
    {
        painter.SetFont(SwissFont("Roman", 10));
        painter.SetHighColor(kBlack);
        painter.SetLowColor(kWhite);
    }
};

TEST_F(PainterTextTest, StandsOnTheBaselineInTheHighColour)
{
    // Large enough for stems two pixels wide, so some pixels are covered
    // fully whatever the anti-aliasing does at their edges.
    painter.SetFont(SwissFont("Roman", 20));
    BPoint after = painter.DrawString("HHH", -1, BPoint(10, 30));
    EXPECT_NEAR(after.x, 10 + painter.Font().StringWidth("HHH"), 0.001);
    EXPECT_EQ(after.y, 30);
    BRect ink = canvas.ChangedFrame();
    ASSERT_TRUE(ink.IsValid());
    EXPECT_EQ(ink.bottom, 29);   // capitals end in the row above the baseline
    // 0.72 * 20 is about 14 rows, and 30 - 14 = 16, so 14 to 17 leaves room for hinting.
    EXPECT_GE(ink.top, 14);      // cap height about 0.72 of the size
    EXPECT_LE(ink.top, 17);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 13);
    EXPECT_LE(ink.right, after.x + 1);
    // Needs fully covered pixels, not just grey edges, to prove that the high colour arrives
    // unmixed.
    EXPECT_GT(canvas.Count(kBlack), 20);

    canvas.Reset();
    painter.SetFont(SwissFont("Roman", 10));
    painter.DrawString("gjp", 3, BPoint(10, 20));
    EXPECT_GT(canvas.ChangedFrame().bottom, 20);   // descenders go below
    EXPECT_LT(canvas.ChangedFrame().top, 19);
}

TEST_F(PainterTextTest, CopyMixesWithTheLowColourOverAndAlphaWithTheDestination)
{
    // A red ground is neither the high nor the low colour, so the soft edges of the glyphs show
    // what they were mixed with.
    PixelCanvas red(60, 30, kRed);
    Painter p(red.Target());
    p.SetFont(SwissFont("Roman", 10));
    p.SetHighColor(kBlack);
    p.SetLowColor(kWhite);
    p.DrawString("Ag", -1, BPoint(5, 20));
    int32 partial = 0;
    for (auto [x, y] : red.Changed()) {
        rgb_color c = red.At(x, y);
        // Equal channels mean that no red got in. Had the ground been mixed in, red would be
        // larger than the other two.
        EXPECT_TRUE(c.red == c.green && c.green == c.blue) << ToString(c);   // black mixed with white
        // Counts the pixels that are not pure black, which are the partly covered ones.
        partial += c.red != 0;
    }
    EXPECT_GT(partial, 0);   // anti-aliased

    red.Reset();
    p.SetDrawingMode(B_OP_OVER);
    p.DrawString("Ag", -1, BPoint(5, 20));
    int32 reddish = 0;
    for (auto [x, y] : red.Changed()) {
        rgb_color c = red.At(x, y);
        EXPECT_EQ(c.green, c.blue);
        // Partly covered pixels now keep some of the red beneath them instead of the white low
        // colour.
        reddish += c.red > c.green;
    }
    EXPECT_GT(reddish, 0);

    red.Reset();
    p.SetDrawingMode(B_OP_ALPHA);
    // With an alpha of 0 the text must not alter a single pixel, not even by rounding.
    p.SetHighColor({0, 0, 0, 0});
    p.DrawString("Ag", -1, BPoint(5, 20));
    EXPECT_EQ(red.CountChanged(), 0);
    p.SetHighColor({0, 0, 0, 128});
    p.DrawString("Ag", -1, BPoint(5, 20));
    // The darkest pixel is a fully covered one, where black at alpha 128 leaves 127 / 255 of the
    // ground: red goes from 255 to 127.
    int32 darkest = 255;
    for (auto [x, y] : red.Changed())
        darkest = std::min<int32>(darkest, red.At(x, y).red);
    EXPECT_NEAR(darkest, 127, 2);
}

TEST_F(PainterTextTest, ClippingOriginAndEscapement)
{
    // A BRect includes its right and bottom edges, so this leaves columns 0 to 29, and the text is
    // too long to end inside them.
    BRegion clip(BRect(0, 0, 29, 39));
    painter.SetClipping(&clip);
    painter.DrawString("Drop instrument here!", -1, BPoint(6, 12));
    ASSERT_GT(canvas.CountChanged(), 0);
    EXPECT_LE(canvas.ChangedFrame().right, 29);

    canvas.Reset();
    painter.SetClipping(nullptr);
    painter.SetOrigin(BPoint(50, 10));
    painter.DrawString("H", 1, BPoint(0, 10));
    // The origin adds 10 to the baseline at 10, which puts it at 20, so the H ends in row 19.
    EXPECT_EQ(canvas.ChangedFrame().bottom, 19);
    EXPECT_GE(canvas.ChangedFrame().left, 50);

    BPoint plain = painter.DrawString("a b", 3, BPoint(0, 30));
    escapement_delta delta = {2, 5};
    BPoint spaced = painter.DrawString("a b", 3, BPoint(0, 30), &delta);
    // "a" and "b" add 2 each and the space adds 5. The origin set above is still in force but
    // cancels out in the difference.
    EXPECT_NEAR(spaced.x - plain.x, 2 + 5 + 2, 0.01);

    // Nothing to draw, or nowhere to draw it: the pen still moves as usual.
    EXPECT_EQ(painter.DrawString(nullptr, 3, BPoint(1, 2)), BPoint(1, 2));
    EXPECT_EQ(painter.DrawString("", 0, BPoint(1, 2)), BPoint(1, 2));
    // The point lies far outside the canvas. A caller that goes on from the returned position
    // still needs the full width.
    BPoint far = painter.DrawString("abc", 3, BPoint(5000, 5000));
    EXPECT_NEAR(far.x, 5000 + painter.Font().StringWidth("abc"), 0.001);
    // Stray bytes and a character cut off at the end: the drawing only has to come back, its look
    // isn't checked.
    painter.DrawString("\xff\xfe broken \xc3", -1, BPoint(0, 20));
}

namespace {

// The darkest value (red channel, 255 untouched) of each column of the
// canvas in rows top..bottom.
std::vector<int32> DarkestPerColumn(const PixelCanvas& canvas, int32 top, int32 bottom, int32 width)
{
    // 255 is the red channel of the white ground, so a column without ink keeps this value.
    std::vector<int32> darkest(static_cast<size_t>(width), 255);
    for (int32 x = 0; x < width; x++)
        for (int32 y = top; y <= bottom; y++)
            darkest[x] = std::min<int32>(darkest[x], canvas.At(x, y).red);
    return darkest;
}

}   // namespace

// Label sizes: a vertical stem is one column of ink, not two half-covered
// ones, so copied text shows little of its low colour.
TEST_F(PainterTextTest, SmallTextStemsFillOneWholeColumn)
{
    struct Case {
        float size;
        int32 darkestAllowed;   // the font's stems are a little thinner than a pixel at 7 px
    };
    for (Case c : {Case{7, 120}, Case{8, 90}, Case{9.5f, 70}, Case{10, 60}, Case{11, 60}}) {
        for (const char* stem : {"l", "I"}) {
            SCOPED_TRACE(testing::Message() << stem << " at " << c.size);
            canvas.Reset();
            painter.SetFont(SwissFont("Roman", c.size));
            painter.DrawString(stem, -1, BPoint(10, 20));
            // The rows of the stem between its ends.
            std::vector<int32> darkest = DarkestPerColumn(canvas, 20 - int32(c.size * 0.55f), 18, 40);
            // Only rows inside the stem were looked at: 15 to 18 at size 10, 17 and 18 at size 7.
            // Row 19, just above the baseline, is left out.
            int32 inked = 0, darkestValue = 255;
            for (int32 value : darkest) {
                inked += value != 255;
                darkestValue = std::min(darkestValue, value);
            }
            // A stem lying across two columns would count as 2 here, even if both were faint.
            EXPECT_EQ(inked, 1);
            EXPECT_LE(darkestValue, c.darkestAllowed);
        }
    }
}

// Label sizes draw at whole pixels, so a fractional pen position does not
// smear the hinted glyphs across columns.
TEST_F(PainterTextTest, SmallTextDrawsAtWholePixelOrigins)
{
    // Returns a copy of the whole canvas, so two drawings can be compared although they use the
    // same canvas one after the other.
    auto pixels = [&](float size, BPoint baseline) {
        canvas.Reset();
        painter.SetFont(SwissFont("Roman", size));
        painter.DrawString("Hand Clap", -1, baseline);
        std::vector<rgb_color> out;
        for (int32 y = 0; y < 40; y++)
            for (int32 x = 0; x < 120; x++)
                out.push_back(canvas.At(x, y));
        return out;
    };
    // Compares length and the three colour channels; alpha plays no part.
    auto same = [](const std::vector<rgb_color>& a, const std::vector<rgb_color>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
            [](rgb_color p, rgb_color q) { return p.red == q.red && p.green == q.green && p.blue == q.blue; });
    };
    for (float size : {7.0f, 9.5f, 10.0f}) {
        SCOPED_TRACE(size);
        // The position is rounded to the nearest pixel, not cut off: 10.3 goes to 10, while in the
        // next check 10.7 goes to 11 and 19.6 to 20.
        EXPECT_TRUE(same(pixels(size, BPoint(10.3f, 20.2f)), pixels(size, BPoint(10, 20))));
        EXPECT_TRUE(same(pixels(size, BPoint(10.7f, 19.6f)), pixels(size, BPoint(11, 20))));
        // Glyphs stand on whole-pixel advances: the width is whole pixels.
        float width = SwissFont("Roman", size).StringWidth("Hand Clap");
        EXPECT_EQ(width, std::round(width));
    }
}
