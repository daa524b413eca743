/*
 * Measures and draws text that mixes Latin with Japanese, Chinese, Korean, private-use and
 * invisible characters, and checks that measuring and drawing agree. StringWidth gives the
 * expected pen positions, and the changed pixels of a small canvas show where the ink landed. The
 * fixture first makes sure that a second face with Japanese glyphs is installed, as there is
 * nothing to fall back on otherwise. Loops reset the canvas before each drawing they inspect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <Font.h>
#include <FontFace.h>
#include <FontFallback.h>

#include "PixelCanvas.h"

// Text in characters the program's Swiss face (Nimbus Sans) has no glyph
// for: each is drawn from another installed face, or as a missing-glyph box
// when no installed face has it.

namespace {

// Three characters in nine bytes, so a count of bytes taken for a count of characters shows up at
// once.
const char* const kDrum = "\xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0";   // ドラム
// Private-use code points have no standard glyph, which makes them likely to end as the box. This
// one takes three bytes, the one below four.
const char* const kPrivateUse = "\xee\x80\x80";                      // U+E000
const char* const kLastPrivateUse = "\xf4\x8f\xbf\xbd";              // U+10FFFD

// A failed EXPECT is only recorded, so the caller gets a font in either case. An ASSERT could not
// be used here, because it needs a function that returns void.
BFont SwissFont(const char* style, float size)
{
    BFont font;
    EXPECT_EQ(font.SetFamilyAndStyle("Swis721 BT", style), B_OK);
    font.SetSize(size);
    return font;
}

// Byte offsets where the UTF-8 characters of text start, plus its end.
std::vector<size_t> CharacterStarts(const std::string& text)
{
    // A byte of the form 10xxxxxx continues a character; other bytes start one. The kana followed
    // by ".tbx" give 0, 3, 6, 9, 10, 11 and 12, then 13 as the end.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); i++)
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80)
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// Changed pixels in the columns [left, right) of the canvas.
int32 InkInColumns(const PixelCanvas& canvas, float left, float right)
{
    // The borders are rounded outwards so that partly covered columns count: 12.4 to 20.6 takes in
    // columns 12 to 20. Neighbouring cells with a fractional border therefore share a column.
    int32 ink = 0;
    for (auto [x, y] : canvas.Changed())
        ink += x >= std::floor(left) && x < std::ceil(right);
    return ink;
}

class FontFallbackTest : public ::testing::Test {
protected:
    // Declared before the painter, which is built on this canvas's target and must be destroyed
    // first.
    PixelCanvas canvas{240, 40, kWhite};
    Painter painter{canvas.Target()};

    void SetUp() override
    {
        painter.SetHighColor(kBlack);
        painter.SetLowColor(kWhite);
        // U+30C9 is the first character of kDrum. A failed ASSERT in SetUp keeps the test body
        // from running, so a machine without such a font reports this one cause.
        const FontFace* face = SwissFont("Roman", 10).ResolvedFallback()->FaceFor(0x30c9);
        ASSERT_NE(face, nullptr) << "no installed font has Japanese glyphs (fonts-wqy-microhei)";
        // If the Swiss face had the glyph itself, no fallback would take place.
        ASSERT_NE(face->Family(), "Nimbus Sans");
    }
};

}   // namespace

TEST_F(FontFallbackTest, CjkTextMeasuresOneCellPerCharacter)
{
    struct Case {
        const char* style;
        float size;
        const char* text;
        // Given by hand, since strlen would count the bytes: 9 for the three kana.
        int characters;
    };
    const Case cases[] = {
        {"Roman", 10, kDrum, 3},
        {"Roman", 20, kDrum, 3},
        {"Bold", 12, kDrum, 3},
        {"Roman", 12, "\xe9\xbc\x93\xe6\x89\x8b", 2},        // 鼓手
        {"Roman", 12, "\xeb\x93\x9c\xeb\x9f\xbc", 2},        // 드럼
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + std::to_string(c.size) + " " + c.text);
        BFont font = SwissFont(c.style, c.size);
        // Three kana at size 20 should come to about 60 pixels; the limits below accept 48 to 72.
        float width = font.StringWidth(c.text);
        // Ideographs, kana and hangul are about as wide as they are tall.
        EXPECT_GE(width, 0.8f * c.characters * c.size);
        EXPECT_LE(width, 1.2f * c.characters * c.size);
    }
}

TEST_F(FontFallbackTest, DrawingPutsInkInEveryCharacterCell)
{
    BFont font = SwissFont("Roman", 20);
    painter.SetFont(font);
    const std::string text = std::string(kDrum) + ".tbx";
    const float x = 10;
    BPoint after = painter.DrawString(text.c_str(), -1, BPoint(x, 30));
    // The returned pen position has to match the measured width, so the cell borders computed
    // below from StringWidth also hold for the drawing.
    EXPECT_NEAR(after.x, x + font.StringWidth(text.c_str()), 0.001);
    EXPECT_LE(canvas.ChangedFrame().right, after.x + 1);

    const std::vector<size_t> starts = CharacterStarts(text);
    // The last offset is the end of the text and starts no character, hence the i + 1.
    for (size_t i = 0; i + 1 < starts.size(); i++) {
        SCOPED_TRACE(text.substr(starts[i], starts[i + 1] - starts[i]));
        // StringWidth takes a length in bytes, so a character's offset gives the width of what
        // stands before it. The second kana lies between the widths of the first 3 and the first 6
        // bytes.
        float left = x + font.StringWidth(text.c_str(), static_cast<int32>(starts[i]));
        float right = x + font.StringWidth(text.c_str(), static_cast<int32>(starts[i + 1]));
        // The limit is low because it has to hold for the full stop as well.
        EXPECT_GT(InkInColumns(canvas, left, right), 3);
    }
    // The kana are not drawn as the Swiss face's empty missing glyph.
    float kanaEnd = x + font.StringWidth(kDrum);
    EXPECT_GT(InkInColumns(canvas, x, kanaEnd), 3 * 20);
}

TEST_F(FontFallbackTest, MixedTextIsAsWideAsItsParts)
{
    // The strings are cut where the face changes or around a box, so that the sum of the parts
    // tests the joins between runs. The last case begins with two boxes and has no earlier glyph
    // to lean on.
    const std::vector<std::vector<std::string>> cases = {
        {kDrum, ".tbx"},
        {"Snare ", "\xe9\xbc\x93", " 2"},
        {"\xc3\x84rger ", kDrum, kPrivateUse, "!"},
        {kPrivateUse, kPrivateUse, "abc"},
    };
    for (float size : {9.5f, 10.0f, 12.0f}) {
        BFont font = SwissFont("Roman", size);
        for (const std::vector<std::string>& parts : cases) {
            std::string whole;
            float sum = 0;
            for (const std::string& part : parts) {
                whole += part;
                sum += font.StringWidth(part.c_str());
            }
            SCOPED_TRACE(whole + " at " + std::to_string(size));
            // A pixel of slack for rounding where the parts meet.
            EXPECT_NEAR(font.StringWidth(whole.c_str()), sum, 1);

            // What is drawn is what was measured.
            canvas.Reset();
            painter.SetFont(font);
            BPoint after = painter.DrawString(whole.c_str(), -1, BPoint(4, 25));
            EXPECT_NEAR(after.x, 4 + font.StringWidth(whole.c_str()), 0.001);
        }
    }

    // Escapement moves characters of every face alike.
    painter.SetFont(SwissFont("Roman", 10));
    const std::string text = std::string("a ") + kDrum;
    BPoint plain = painter.DrawString(text.c_str(), -1, BPoint(0, 30));
    escapement_delta delta = {2, 5};
    BPoint spaced = painter.DrawString(text.c_str(), -1, BPoint(0, 30), &delta);
    // The delta's first value goes to each visible character and the second to each space: "a" and
    // three kana at 2, one space at 5, together 13.
    EXPECT_NEAR(spaced.x - plain.x, 4 * 2 + 5, 0.01);
}

TEST_F(FontFallbackTest, TruncatedNamesFitAndKeepTheirCharacters)
{
    const BFont& font = *be_plain_font;
    // Nine kana at about 10 pixels each are already wider than the 60 allowed, so each mode has to
    // cut. With size 10 the result must end up wider than 40 pixels, which leaves room for less
    // than two kana.
    const std::string name = std::string(kDrum) + kDrum + kDrum + " pattern.tbx";
    const std::string ellipsis = "\xe2\x80\xa6";
    for (uint32 mode : {B_TRUNCATE_END, B_TRUNCATE_MIDDLE, B_TRUNCATE_BEGINNING}) {
        SCOPED_TRACE(mode);
        std::string s = name;
        font.TruncateString(&s, mode, 60);
        ASSERT_NE(s.find(ellipsis), std::string::npos);
        EXPECT_LE(font.StringWidth(s.c_str()), 60);
        // A kana more would not fit: the kana are measured at their width.
        EXPECT_GT(font.StringWidth(s.c_str()), 60 - 2 * font.Size());

        canvas.Reset();
        painter.SetFont(font);
        painter.DrawString(s.c_str(), -1, BPoint(10, 20));
        // The text starts at 10 and may be 60 wide, with one pixel more for a soft edge.
        EXPECT_LE(canvas.ChangedFrame().right, 10 + 60 + 1);
        EXPECT_GT(canvas.CountChanged(), 60);
    }
}

TEST_F(FontFallbackTest, LatinTextKeepsTheSwissFacesLayout)
{
    // The last label leaves ASCII with umlauts, a euro sign and an ellipsis, but the Swiss face
    // has these too, so it must not fall back either.
    const char* labels[] = {"Acoustic Snare", "Bass Drum 1", "Hi-Hat (closed)", "Song:  /a b.tbrx",
        "\xc3\xa4\xc3\xb6\xc3\xbc \xe2\x82\xac \xe2\x80\xa6"};
    for (float size : {9.5f, 10.0f, 12.0f}) {
        BFont font = SwissFont("Roman", size);
        // Holding the shared pointer keeps the face alive while its address is compared below.
        std::shared_ptr<const FontFace> swiss = font.ResolvedFace();
        for (const char* label : labels) {
            SCOPED_TRACE(std::string(label) + " at " + std::to_string(size));
            const int32 length = static_cast<int32>(std::strlen(label));
            // Exact equality: going through the fallback must not alter the width that the face
            // itself computes.
            EXPECT_EQ(font.StringWidth(label),
                static_cast<float>(swiss->Layout(label, length, size, nullptr).advance));
            FontFallback::TextLayout layout = font.ResolvedFallback()->Layout(label, length, size, nullptr);
            // One run means the text was not split between faces. It is an ASSERT because the next
            // line reads the first run.
            ASSERT_EQ(layout.runs.size(), 1u);
            EXPECT_EQ(layout.runs[0].face, swiss.get());

            // Followed by kana, the Latin part draws the same pixels.
            painter.SetFont(font);
            canvas.Reset();
            BPoint end = painter.DrawString(label, -1, BPoint(3, 25));
            // A copy, because the canvas is reset and drawn on again before the comparison.
            const std::vector<uint8> alone = canvas.Bytes();
            canvas.Reset();
            painter.DrawString((std::string(label) + kDrum).c_str(), -1, BPoint(3, 25));
            // Four bytes to a pixel, stopping a pixel short of the pen's end, where the first kana
            // may already leave ink. An end at 80 compares columns 0 to 78.
            const size_t latinBytes = static_cast<size_t>(std::floor(end.x) - 1) * 4;
            for (int32 y = 0; y < canvas.Height(); y++) {
                // Rows are found by the canvas's own stride, which need not equal its width times
                // four.
                const size_t row = static_cast<size_t>(y) * canvas.BytesPerRow();
                EXPECT_EQ(std::memcmp(alone.data() + row, canvas.Bytes().data() + row, latinBytes), 0)
                    << "row " << y;
            }
        }
    }
}

TEST_F(FontFallbackTest, CharactersNoFontHasDrawAVisibleBox)
{
    struct Case {
        const char* text;
        uint32 codepoint;
    };
    const BFont font = SwissFont("Roman", 20);
    for (const Case& c : {Case{kPrivateUse, 0xe000}, Case{kLastPrivateUse, 0x10fffd}}) {
        const char* text = c.text;
        SCOPED_TRACE(c.codepoint);
        // A face that has this character would draw a real glyph, and the checks for a box would
        // then mean nothing.
        ASSERT_EQ(font.ResolvedFallback()->FaceFor(c.codepoint), nullptr)
            << "an installed font has a glyph for this private-use character";
        float width = font.StringWidth(text);
        EXPECT_GT(width, 3);

        canvas.Reset();
        painter.SetFont(font);
        painter.DrawString(text, -1, BPoint(10, 30));
        BRect ink = canvas.ChangedFrame();
        ASSERT_TRUE(ink.IsValid()) << "nothing drawn";
        // A box: taller than wide, standing on the baseline, hollow.
        EXPECT_GE(ink.Height() + 1, 0.4f * font.Size());
        // A BRect's width is right minus left, so the number of columns is one more.
        EXPECT_GE(ink.Width() + 1, 3);
        // The baseline is at 30; the box may end up to three rows above it but not below.
        EXPECT_GE(ink.bottom, 27);
        EXPECT_LE(ink.bottom, 30);
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.right, 10 + width + 1);
        // The middle of the ink has to be background while the left edge in the same row is inked.
        // A filled block fails the first check.
        int32 cx = static_cast<int32>((ink.left + ink.right) / 2);
        int32 cy = static_cast<int32>((ink.top + ink.bottom) / 2);
        EXPECT_EQ(canvas.At(cx, cy), kWhite) << canvas.Picture(ink.left, ink.top, ink.right, ink.bottom);
        EXPECT_NE(canvas.At(ink.left, cy), kWhite) << canvas.Picture(ink.left, ink.top, ink.right, ink.bottom);
    }
    // The box counts in measuring as it does in drawing.
    const BFont& plain = *be_plain_font;
    EXPECT_EQ(plain.StringWidth((std::string("a") + kPrivateUse + "b").c_str()),
        plain.StringWidth("a") + plain.StringWidth(kPrivateUse) + plain.StringWidth("b"));
}

TEST_F(FontFallbackTest, InvisibleFormattingCharactersTakeNoRoom)
{
    const BFont& font = *be_plain_font;
    // Zero-width space, zero-width joiner, a variation selector, a byte-order mark.
    for (const char* mark : {"\xe2\x80\x8b", "\xe2\x80\x8d", "\xef\xb8\x8f", "\xef\xbb\xbf"}) {
        SCOPED_TRACE(mark);
        // Measured behind "ab", so that even a fraction of a pixel added by the mark would show.
        const std::string text = std::string("ab") + mark;
        EXPECT_EQ(font.StringWidth(text.c_str()), font.StringWidth("ab"));
        canvas.Reset();
        painter.SetFont(font);
        // Drawn alone, a mark must leave no ink, not even the box that other characters without a
        // glyph get.
        painter.DrawString(mark, -1, BPoint(10, 20));
        EXPECT_EQ(canvas.CountChanged(), 0);
    }
}

TEST_F(FontFallbackTest, MeasuringFromManyThreadsAgrees)
{
    // Styles no other case asks for, so that the threads race to find the
    // fallback faces.
    const char* const styles[] = {"Bold Italic", "Italic"};
    const std::string texts[] = {std::string(kDrum) + ".tbx", std::string("\xe9\xbc\x93") + kPrivateUse};
    constexpr int kThreads = 8;
    // Sized before the threads start, so the outer vector never moves. Each thread appends only to
    // its own inner vector and needs no lock.
    std::vector<std::vector<float>> widths(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        // The thread number is captured by value, since the loop goes on changing it while the
        // threads run.
        threads.emplace_back([&, t] {
            // All start together rather than one after the other.
            start.arrive_and_wait();
            // Even threads measure kana in Bold Italic, odd ones an ideograph and a box in Italic,
            // so four threads compete for each style.
            BFont font = SwissFont(styles[t % 2], 11);
            for (int i = 0; i < 100; i++)
                widths[t].push_back(font.StringWidth(texts[t % 2].c_str()));
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; t++) {
        // Measured only after the threads have finished. Doing it earlier would already have
        // looked up the fallback faces, and the threads would no longer race for them.
        const float expected = SwissFont(styles[t % 2], 11).StringWidth(texts[t % 2].c_str());
        EXPECT_GT(expected, 11);   // one ideograph at least
        for (float w : widths[t])
            ASSERT_EQ(w, expected) << "thread " << t;
    }
}
