/*
 * Checks a ruler that shows the play position, by comparing its pixels with a picture computed
 * here. The fixture sets the song's state directly, has the ruler draw itself and reads the result
 * back from the test desktop. One test compares the whole ruler with Expected, which repeats the
 * drawing step by step; the other probes single pixels against numbers written out by hand, so
 * that a mistake in Expected's formulas can't hide. Both rely on the stretched scale picture made
 * in SetUp.
 */
#include <cmath>
#include <memory>
#include <string>

#include "App.h"
#include "PatternButtonsSupport.h"
#include "Skala.h"

using namespace patternbuttons_test;

namespace {

// A main view 544 pixels wide (right edge 543) gives the ruler the frame
// (137, 7, 538, 14): its off-screen area is 400 x 6 pixels.
const BRect kMainFrame(0, 0, 543, 40);
constexpr float kMainRight = 543;
// The frame spans 538 - 137 + 1 = 402 columns, less one black line on either side. Of its 8 rows,
// the top line and the last row are outside the area.
constexpr int32 kAreaWidth = 400;
constexpr int32 kAreaHeight = 6;
constexpr rgb_color kBlack = {0, 0, 0, 255};

// Ignores positions outside the image and makes the pixel opaque whatever alpha the colour
// carries; blending has to happen before.
void put(TestImage& image, int32 x, int32 y, rgb_color c)
{
    if (image.Contains(x, y))
        image.pixels[static_cast<size_t>(y) * image.width + x]
            = 0xff000000u | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
}

class SkalaTest : public PatternButtonsTest {
protected:
    void SetUp() override
    {
        PatternButtonsTest::SetUp();
        ShowWindow(kMainFrame.OffsetByCopy(50, 100));
        // 543 - 5 = 538, the right edge named above.
        ruler = new Skala(BRect(137, 7, kMainRight - 5, 14));
        AddToToolbar(ruler);
        scale = StretchedScale();
        arrow = Picture("cursor_pfeil");
    }

    // The scale picture stretched over the off-screen area, drawn by the
    // same drawing code on its own.
    static TestImage StretchedScale()
    {
        std::unique_ptr<BBitmap> picture(App::FetchResourceBitmap("skala"));
        BRect area(0, 0, kAreaWidth - 1, kAreaHeight - 1);
        // The last argument lets the bitmap take child views; it has to be locked while one is
        // attached and drawn into.
        BBitmap canvas(area, B_RGB32, true);
        EXPECT_TRUE(canvas.Lock());
        auto* view = new BView(area, "stretch", B_FOLLOW_NONE, B_WILL_DRAW);
        canvas.AddChild(view);
        view->DrawBitmap(picture.get(), picture->Bounds(), area);
        // The view must be detached before it is deleted, since the bitmap would otherwise still
        // hold it as a child.
        canvas.RemoveChild(view);
        delete view;
        canvas.Unlock();
        TestImage image = TestDesktop::BitmapPixels(&canvas);
        // The fourth byte of B_RGB32 is not a dependable alpha, so it is set to opaque, as put
        // does.
        for (uint32_t& pixel : image.pixels)
            pixel |= 0xff000000u;
        return image;
    }

    // The cursor holds pattern * 256 + step: 2 * 256 + 128 is step 128 of the pattern with index
    // 2. All three fields change under one lock, so that other threads taking it never see half a
    // state.
    void SetSong(bool playing, int32 cursor, int8 shownPart)
    {
        SongLocker lock(*song);
        song->fPlaying = playing;
        song->fCursor = cursor;
        song->fPattern->fActivePart = shownPart;
    }

    // The whole ruler as it should look: black lines on the left, top and
    // right, the off-screen area inside them, the toolbar elsewhere.
    TestImage Expected(bool shown, int32 step)
    {
        TestImage image = plain_image(kAreaWidth + 2, 8, kToolbarColor);
        // The side lines begin at row 1, so both top corners keep the toolbar colour, as does row
        // 7 between the lines.
        for (int32 y = 1; y <= 7; y++) {
            put(image, 0, y, kBlack);
            put(image, kAreaWidth + 1, y, kBlack);
        }
        for (int32 x = 1; x <= kAreaWidth; x++)
            put(image, x, 0, kBlack);
        // Works on a copy, as the clean scale is needed again for the next case.
        TestImage area = scale;
        if (shown) {
            // Step 128 gives 400 * 128 / 256 + 4 = 204.
            float x = static_cast<float>(kAreaWidth) * step / 256 + 4;
            // The halves and quarters are integer divisions: step 255 gives green 180 - 127 = 53
            // and alpha 40 + 63 = 103.
            rgb_color bar = make_color(255, static_cast<uint8>(180 - step / 2), 0,
                static_cast<uint8>(40 + step / 4));
            // Rounded to the nearest column, which still belongs to the bar. Step 255 gives 402.4,
            // so 402, and the loop cuts it at the area's last column, 399.
            int32 right = static_cast<int32>(std::floor(x + 0.5f));
            for (int32 ay = 0; ay < kAreaHeight; ay++)
                for (int32 ax = 0; ax <= right && ax < kAreaWidth; ax++)
                    put(area, ax, ay, blend(area.At(ax, ay), bar));
            // The arrow goes over the bar, so it is blended second. At step 0 it starts at 4 - 9 =
            // -5 and loses its first columns; its top row would land above the area and is
            // skipped.
            int32 left = static_cast<int32>(std::floor(x - 9 + 0.5f));
            for (int32 py = 1; py < arrow.height; py++)
                for (int32 px = 0; px < arrow.width; px++)
                    if (area.Contains(left + px, py - 1))
                        put(area, left + px, py - 1, blend(area.At(left + px, py - 1), arrow.At(px, py)));
        }
        for (int32 ay = 0; ay < kAreaHeight; ay++)
            for (int32 ax = 0; ax < kAreaWidth; ax++)
                put(image, ax + 1, ay + 1, area.At(ax, ay));
        return image;
    }

    // Returns the first differing pixel as text, or an empty string when all are near enough, so
    // that a failed EXPECT_EQ shows the place and both colours.
    std::string Compare(const TestImage& seen, const TestImage& expected)
    {
        for (int32 y = 0; y < expected.height; y++)
            for (int32 x = 0; x < expected.width; x++)
                if (!near_rgb(seen.At(x, y), expected.At(x, y)))
                    return "at (" + std::to_string(x) + ", " + std::to_string(y) + "): "
                        + describe(seen.At(x, y)) + " instead of " + describe(expected.At(x, y));
        return "";
    }

    Skala* ruler = nullptr;
    TestImage scale;
    TestImage arrow;
};

TEST_F(SkalaTest, ShowsThePlayPositionOnlyWhileTheShownPatternPlays)
{
    struct Case {
        const char* what;
        bool playing;
        int32 cursor;
        int8 shownPart;
        bool shown;
    };
    const Case cases[] = {
        {"stopped", false, -1, 0, false},
        {"another pattern playing", true, 3 * 256 + 100, 2, false},
        {"step 0 of the shown pattern", true, 2 * 256, 2, true},
        {"step 128", true, 2 * 256 + 128, 2, true},
        {"step 37 of pattern 1", true, 37, 0, true},
        {"step 255", true, 2 * 256 + 255, 2, true},
        {"stopped on a step of the shown pattern", false, 2 * 256 + 40, 2, false},
        {"stopped again", false, -1, 2, false},
    };
    // The cases run on one ruler without a reset, so each also checks that the previous bar and
    // arrow are gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSong(c.playing, c.cursor, c.shownPart);
        // Redrawn the way the pattern view's update ticks do it.
        Locked(ruler, [&] {
            // Calls Draw directly, outside an update; the Flush sends the drawing off before the
            // pixels are read.
            ruler->Draw(ruler->Bounds());
            ruler->Flush();
        });
        TestImage seen = ViewPixels(ruler, ruler->Bounds());
        // The low byte is the step. For -1 it would be 255, but those cases show no bar, so it
        // isn't used.
        TestImage expected = Expected(c.shown, c.cursor & 0xff);
        EXPECT_EQ(Compare(seen, expected), "");
        if (c.cursor == 2 * 256 + 128) {
            WriteZoomed(seen, 4, "ruler-step128");
            Screenshot(window, "ruler");
        }
        // And by the update pass, to the same result.
        Locked(ruler, [&] { ruler->Invalidate(); });
        EXPECT_EQ(Compare(ViewPixels(ruler, ruler->Bounds()), expected), "") << "after Invalidate";
    }
}

TEST_F(SkalaTest, TheBarAndTheArrowSitWhereTheStepGridsColumnsAre)
{
    struct Case {
        int32 step;
        int32 barEnd;   // the last column of the bar, in the ruler
        rgb_color bar;
    };
    // The bar ends at x = 400 * step / 256 + 4 of the off-screen area, which
    // is drawn one pixel in.
    const Case cases[] = {
        {0, 5, {255, 180, 0, 40}},
        {128, 205, {255, 116, 0, 72}},
        {255, 400, {255, 53, 0, 103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        // Pattern 5 is both playing and shown, so the bar must appear.
        SetSong(true, 5 * 256 + c.step, 5);
        Locked(ruler, [&] {
            ruler->Draw(ruler->Bounds());
            ruler->Flush();
        });
        TestImage seen = ViewPixels(ruler, ruler->Bounds());
        // The ruler's row 6 is the arrow's last one, where only its tip is.
        int32 probe = c.barEnd > 40 ? 20 : 1;
        // Ruler column n and row 6 are area column n - 1 and row 5. Step 0 has a bar just 5
        // columns long, so it is probed at column 1 instead of 20.
        EXPECT_TRUE(near_rgb(seen.At(probe, 6), blend(scale.At(probe - 1, 5), c.bar)))
            << describe(seen.At(probe, 6));
        EXPECT_TRUE(near_rgb(seen.At(c.barEnd - 2, 6), blend(scale.At(c.barEnd - 3, 5), c.bar)))
            << "just before the end: " << describe(seen.At(c.barEnd - 2, 6));
        // At step 255 the bar fills the area up to column 400, leaving nothing beyond it to probe.
        // The other steps look at columns 25 and 225, where the bare scale must show.
        if (c.barEnd < kAreaWidth) {
            int32 beyond = c.barEnd + 20;
            EXPECT_TRUE(near_rgb(seen.At(beyond, 6), scale.At(beyond - 1, 5)))
                << "past the bar: " << describe(seen.At(beyond, 6));
        }
    }
}

}   // namespace
