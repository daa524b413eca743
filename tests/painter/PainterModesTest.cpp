/*
 * Checks the pixel arithmetic of Painter's drawing modes on small canvases. A table gives mode,
 * blending settings, the colour underneath and the result for one parameterised test; the alpha
 * mode is also compared with floating-point formulas over several alphas and destinations.
 * Comparisons through Near allow a difference of 1 where integer rounding may show and 0 where the
 * result is exact. Separate tests cover alpha building up in a transparent bitmap, a target whose
 * alpha bytes carry no meaning, patterns under both alpha sources, and inverting with many kinds
 * of shape.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PixelCanvas.h"

namespace {

// Red and green are higher here than in kHigh and blue is lower, so min and max must each take
// channels from both colours.
constexpr rgb_color kDst = {100, 150, 200, 255};
// Alpha is not 255, so a mode that writes it can be told from one that keeps the destination's.
constexpr rgb_color kHigh = {50, 100, 250, 128};
constexpr rgb_color kLow = {10, 20, 30, 255};

// The blend of the definitions, in real numbers; results may differ by 1
// from this through integer rounding.
rgb_color Overlay(rgb_color src, rgb_color dst, double a)
{
    // Rounds to the nearest value: 50 over 100 at 128/255 is 74.9 and gives 75. The destination's
    // alpha is passed on untouched.
    auto m = [a](double s, double d) { return uint8(std::lround(s * a + d * (1 - a))); };
    return {m(src.red, dst.red), m(src.green, dst.green), m(src.blue, dst.blue), dst.alpha};
}

// The source counts with its alpha, the destination with what the source leaves of its own, and
// the sum is divided by the resulting alpha because colours are not premultiplied. For kHigh over
// {200, 0, 0, 100}, ra is 0.697, so alpha is 178 and red is (25.1 + 39.1) / 0.697 = 92. On a fully
// transparent destination a must be above 0, or ra is 0 and the division has no result.
rgb_color Composite(rgb_color src, rgb_color dst, double a)
{
    double da = dst.alpha / 255.0;
    double ra = a + da * (1 - a);
    auto m = [&](double s, double d) { return uint8(std::lround((s * a + d * da * (1 - a)) / ra)); };
    return {m(src.red, dst.red), m(src.green, dst.green), m(src.blue, dst.blue), uint8(std::lround(ra * 255))};
}

::testing::AssertionResult Near(rgb_color actual, rgb_color expected, int tolerance)
{
    // Taking the channels as int keeps negative differences, so a result that is too low is
    // measured correctly.
    auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.red, expected.red) || off(actual.green, expected.green) || off(actual.blue, expected.blue)
        || off(actual.alpha, expected.alpha))
        return ::testing::AssertionFailure() << ToString(actual) << " is not within " << tolerance << " of "
                                             << ToString(expected);
    return ::testing::AssertionSuccess();
}

// One row of the table: a shape drawn with kHigh and kLow over dst must give expected, each
// channel and alpha within tolerance. The name also becomes the test's name.
struct ModeCase {
    const char* name;
    drawing_mode mode;
    source_alpha srcAlpha;
    alpha_function alphaFunc;
    rgb_color dst;
    rgb_color expected;
    int tolerance;
};

// Sample sums from the rows: invert gives 255 - 100 = 155, add stops 200 + 250 at 255, subtract
// stops 200 - 250 at 0, and blend takes (100 + 50) / 2 = 75. The select row with alpha 77 shows
// that the high colour is matched without its alpha, which is 128, and that the destination's
// alpha is kept.
const ModeCase kModeCases[] = {
    {"copy writes alpha as it is", B_OP_COPY, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst, kHigh, 0},
    {"over draws shapes as copy", B_OP_OVER, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst, kHigh, 0},
    {"erase writes the low colour", B_OP_ERASE, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst, kLow, 0},
    {"invert keeps alpha", B_OP_INVERT, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst, {155, 105, 55, 255}, 0},
    {"add saturates", B_OP_ADD, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst, {150, 250, 255, 255}, 0},
    {"subtract takes source from destination", B_OP_SUBTRACT, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst,
        {50, 50, 0, 255}, 0},
    {"blend averages", B_OP_BLEND, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst, {75, 125, 225, 255}, 1},
    {"min per channel", B_OP_MIN, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst, {50, 100, 200, 255}, 0},
    {"max per channel", B_OP_MAX, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst, {100, 150, 250, 255}, 0},
    {"select leaves other colours", B_OP_SELECT, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kDst, kDst, 0},
    {"select turns high into low", B_OP_SELECT, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, {50, 100, 250, 77},
        {10, 20, 30, 77}, 0},
    {"select turns low into high", B_OP_SELECT, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, kLow, {50, 100, 250, 255}, 0},
    {"alpha overlay keeps destination alpha", B_OP_ALPHA, B_PIXEL_ALPHA, B_ALPHA_OVERLAY, {100, 150, 200, 40},
        Overlay(kHigh, {100, 150, 200, 40}, 128 / 255.0), 1},
    {"alpha composite on opaque", B_OP_ALPHA, B_PIXEL_ALPHA, B_ALPHA_COMPOSITE, kDst,
        Composite(kHigh, kDst, 128 / 255.0), 1},
    {"alpha composite on transparent takes the source", B_OP_ALPHA, B_PIXEL_ALPHA, B_ALPHA_COMPOSITE,
        {0, 0, 0, 0}, kHigh, 1},
    {"alpha composite on half transparent", B_OP_ALPHA, B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE,
        {200, 0, 0, 100}, Composite(kHigh, {200, 0, 0, 100}, 128 / 255.0), 1},
};

class PainterModeTable : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PainterModeTable, ShapePixelFollowsTheMode)
{
    const ModeCase& c = GetParam();
    PixelCanvas canvas(4, 4, c.dst);
    Painter painter(canvas.Target());
    painter.SetHighColor(kHigh);
    painter.SetLowColor(kLow);
    painter.SetDrawingMode(c.mode);
    painter.SetBlendingMode(c.srcAlpha, c.alphaFunc);
    // Fills the middle 2 x 2 pixels, so the corners can show that nothing spilled over.
    painter.FillRect(BRect(1, 1, 2, 2));
    EXPECT_TRUE(Near(canvas.At(1, 1), c.expected, c.tolerance));
    EXPECT_TRUE(Near(canvas.At(2, 2), c.expected, c.tolerance));
    EXPECT_EQ(canvas.At(0, 0), c.dst);
    EXPECT_EQ(canvas.At(3, 3), c.dst);
}

// Test names may hold just letters, digits and underscores and must differ, so two cases whose
// names differ in punctuation alone would clash.
INSTANTIATE_TEST_SUITE_P(Modes, PainterModeTable, ::testing::ValuesIn(kModeCases), [](const auto& test) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative char values.
    for (const char* p = test.param.name; *p; p++)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(PainterModesTest, AlphaTableAgainstTheDefinitions)
{
    // Every source alpha on a few destinations, both functions.
    const uint8 alphas[] = {0, 1, 64, 127, 128, 200, 254, 255};
    // Destination alphas are 0, 255, 128 and 1, the ends and the middle of the range.
    const rgb_color dsts[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {30, 60, 90, 128}, {200, 100, 0, 1}};
    for (alpha_function function : {B_ALPHA_OVERLAY, B_ALPHA_COMPOSITE}) {
        for (uint8 a : alphas) {
            for (rgb_color dst : dsts) {
                rgb_color src = {240, 17, 128, a};
                PixelCanvas canvas(1, 1, dst);
                Painter painter(canvas.Target());
                painter.SetHighColor(src);
                painter.SetDrawingMode(B_OP_ALPHA);
                painter.SetBlendingMode(B_PIXEL_ALPHA, function);
                painter.FillRect(BRect(0, 0, 0, 0));
                // Alpha 0 must leave the destination as it was. Handling it first also keeps
                // Composite from dividing by zero on the transparent destination.
                rgb_color expected = a == 0 ? dst
                    : function == B_ALPHA_OVERLAY ? Overlay(src, dst, a / 255.0) : Composite(src, dst, a / 255.0);
                EXPECT_TRUE(Near(canvas.At(0, 0), expected, 1))
                    << "alpha " << int(a) << " on " << ToString(dst) << " function " << function;
            }
        }
    }
}

TEST(PainterModesTest, CompositeBuildsUpAlphaInATransparentBitmap)
{
    PixelCanvas canvas(2, 1, {0, 0, 0, 0});
    Painter painter(canvas.Target());
    painter.SetHighColor({255, 0, 0, 128});
    painter.SetDrawingMode(B_OP_ALPHA);
    painter.SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE);
    painter.FillRect(BRect(0, 0, 1, 0));
    EXPECT_TRUE(Near(canvas.At(0, 0), {255, 0, 0, 128}, 1));
    // Covers the left pixel a second time, so alpha builds up there alone.
    painter.FillRect(BRect(0, 0, 0, 0));
    // 128 + 128 * (1 - 128/255) = 191.7
    EXPECT_TRUE(Near(canvas.At(0, 0), {255, 0, 0, 192}, 1));

    // Overlay on the same transparent bitmap would leave it transparent.
    PixelCanvas overlay(1, 1, {0, 0, 0, 0});
    // No blending mode is set below, so this depends on the painter starting out with overlay,
    // which keeps the destination's alpha of 0.
    Painter overlayPainter(overlay.Target());
    overlayPainter.SetHighColor({255, 0, 0, 128});
    overlayPainter.SetDrawingMode(B_OP_ALPHA);
    overlayPainter.FillRect(BRect(0, 0, 0, 0));
    EXPECT_EQ(overlay.At(0, 0).alpha, 0);
}

TEST(PainterModesTest, OpaqueTargetComposesAsIfOpaque)
{
    // An RGB32 framebuffer's alpha bytes mean nothing; composing there must
    // not treat them as transparency.
    PixelCanvas canvas(1, 1, {100, 100, 100, 0}, B_RGB32);
    Painter painter(canvas.Target());
    painter.SetHighColor({200, 0, 0, 128});
    painter.SetDrawingMode(B_OP_ALPHA);
    painter.SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_COMPOSITE);
    painter.FillRect(BRect(0, 0, 0, 0));
    // On an opaque destination ra is 1 and compositing comes to the same as overlay, so that
    // formula serves here: red is 200 * 0.502 + 100 * 0.498 = 150.
    rgb_color expected = Overlay({200, 0, 0, 128}, {100, 100, 100, 255}, 128 / 255.0);
    expected.alpha = 255;
    EXPECT_TRUE(Near(canvas.At(0, 0), expected, 1));
}

TEST(PainterModesTest, ConstantAlphaUsesTheHighColoursAlphaForPatternsToo)
{
    PixelCanvas canvas(2, 1, kWhite);
    Painter painter(canvas.Target());
    // The two alphas are opposites, so the result shows which one was used. The mixed pattern
    // gives pixel 0 the high colour and pixel 1 the low one; constant alpha applies 0 to both.
    painter.SetHighColor({0, 0, 0, 0});
    painter.SetLowColor({0, 0, 0, 255});
    painter.SetDrawingMode(B_OP_ALPHA);
    painter.SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_OVERLAY);
    painter.FillRect(BRect(0, 0, 1, 0), B_MIXED_COLORS);
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    EXPECT_EQ(canvas.At(1, 0), kWhite);

    painter.SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_OVERLAY);
    painter.FillRect(BRect(0, 0, 1, 0), B_MIXED_COLORS);
    EXPECT_EQ(canvas.At(0, 0), kWhite);   // the high colour is fully transparent
    EXPECT_EQ(canvas.At(1, 0), kBlack);   // the low colour is opaque
}

TEST(PainterModesTest, ModesApplyToEveryShapeOncePerPixel)
{
    // Inverting twice restores the picture only if no pixel of a shape is
    // visited twice, whatever the shape.
    PixelCanvas canvas(60, 60, {10, 200, 30, 255});
    Painter painter(canvas.Target());
    painter.SetDrawingMode(B_OP_INVERT);
    // Sets the pen back to 1 at its end, so that a second run draws the same pixels as the first.
    auto drawAll = [&painter] {
        painter.FillRect(BRect(1, 1, 10, 10));
        painter.StrokeRect(BRect(12, 1, 20, 10));
        painter.FillEllipse(BRect(1, 12, 20, 30));
        painter.StrokeEllipse(BRect(22, 12, 40, 30));
        painter.FillRoundRect(BRect(1, 32, 20, 50), 5, 5);
        painter.StrokeArc(BRect(22, 32, 40, 50), 30, 200);
        const BPoint star[] = {{45, 1}, {50, 20}, {58, 5}, {42, 12}, {58, 14}};
        painter.StrokePolygon(star, 5, true);
        painter.FillPolygon(star, 5);
        painter.SetPenSize(3);
        painter.StrokeLine(BPoint(45, 30), BPoint(58, 55));
        painter.StrokeRect(BRect(44, 40, 52, 48));
        painter.SetPenSize(1);
    };
    drawAll();
    // Guards against passing on an empty picture: with nothing drawn, both comparisons below would
    // hold.
    ASSERT_GT(canvas.CountChanged(), 500);
    // 255 minus each channel of the fill, with alpha kept.
    rgb_color inverted = {245, 55, 225, 255};
    // Shapes may overlap: a pixel hit by two of them is back at its first colour and is not
    // counted as changed.
    EXPECT_EQ(canvas.Count(inverted), canvas.CountChanged());
    drawAll();
    EXPECT_EQ(canvas.CountChanged(), 0);
}

}   // namespace
