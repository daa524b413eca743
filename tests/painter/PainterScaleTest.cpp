// The painter on targets of scale 2 and 3: what it is given stays logical,
// what it draws is device pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <Bitmap.h>
#include <Canvas.h>
#include <Font.h>
#include <PngCodec.h>
#include <View.h>

#include "PixelCanvas.h"

namespace {

using PixelSet = std::set<std::pair<int32, int32>>;
using Draw = std::function<void(Painter&)>;

// The high bit is the leftmost column. Rows 0 and 1 have the high colour in columns 0 to 3, rows 2
// and 3 in columns 4 to 7, which makes blocks of 4 x 2 pixels.
constexpr pattern kStripes = {{0xf0, 0xf0, 0x0f, 0x0f, 0xf0, 0xf0, 0x0f, 0x0f}};

// A canvas of a logical size at a scale, with its painter drawing black.
struct Scene {
    // Has to stay above painter, which is constructed from this canvas's target.
    PixelCanvas canvas;
    Painter painter;

    // Takes logical sizes and allocates device pixels: 20 x 15 at scale 3 makes a canvas of 60 x
    // 45.
    Scene(int32 width, int32 height, int32 scale, rgb_color fill = kWhite)
        : canvas(width * scale, height * scale, fill, B_RGBA32, scale), painter(canvas.Target())
    {
        painter.SetHighColor(kBlack);
        // Red, unlike the fill and the high colour, so the low pixels of a pattern count as
        // changed too.
        painter.SetLowColor(kRed);
    }

    PixelSet Changed() const { return canvas.Changed(); }
};

// Runs one drawing on a fresh scene, so the same logical calls can be compared between scales. The
// set from Changed() is returned by value and outlives a scene dropped at the end of the
// statement.
std::unique_ptr<Scene> Drawn(int32 width, int32 height, int32 scale, const Draw& draw)
{
    auto scene = std::make_unique<Scene>(width, height, scale);
    draw(scene->painter);
    return scene;
}

// The pixels of a scale-1 set, each made a block of scale x scale.
PixelSet Enlarged(const PixelSet& set, int32 scale)
{
    PixelSet out;
    // At scale 2 the pixel (1, 2) becomes columns 2 and 3 of rows 4 and 5.
    for (auto [x, y] : set)
        for (int32 dy = 0; dy < scale; dy++)
            for (int32 dx = 0; dx < scale; dx++)
                out.insert({x * scale + dx, y * scale + dy});
    return out;
}

// Where a device pixel's colour differs from the scale-1 canvas's pixel it
// lies in; "" when none does.
std::string DifferenceFromEnlarged(const PixelCanvas& big, const PixelCanvas& small, int32 scale)
{
    // Integer division finds the logical pixel: device (5, 3) at scale 2 lies in (2, 1). The
    // search ends at the first difference, and small must cover big's size divided by scale.
    for (int32 y = 0; y < big.Height(); y++)
        for (int32 x = 0; x < big.Width(); x++)
            if (big.At(x, y) != small.At(x / scale, y / scale))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ToString(big.At(x, y))
                    + ", enlarged " + ToString(small.At(x / scale, y / scale));
    return "";
}

// Here x and y are logical while the set holds device pixels; one missing pixel of the block is
// enough for false.
bool CoversBlock(const PixelSet& set, int32 x, int32 y, int32 scale)
{
    for (int32 dy = 0; dy < scale; dy++)
        for (int32 dx = 0; dx < scale; dx++)
            if (!set.count({x * scale + dx, y * scale + dy}))
                return false;
    return true;
}

// Per row, the leftmost and rightmost pixel.
std::map<int32, std::pair<int32, int32>> RowExtents(const PixelSet& set)
{
    std::map<int32, std::pair<int32, int32>> rows;
    for (auto [x, y] : set) {
        // Inserts a row the first time it is met and otherwise finds the existing one; the min and
        // max below are right in both cases.
        auto [it, fresh] = rows.try_emplace(y, x, x);
        it->second.first = std::min(it->second.first, x);
        it->second.second = std::max(it->second.second, x);
    }
    return rows;
}

// Measures how finely a curve steps. Enlarging a shape merely repeats its rows, and different
// extents stay different, so the count does not grow; a curve computed in device pixels has more.
size_t DistinctRowExtents(const PixelSet& set)
{
    std::set<std::pair<int32, int32>> extents;
    for (auto& [y, extent] : RowExtents(set))
        extents.insert(extent);
    return extents.size();
}

// Swaps the axes, so a steep line can be checked with the code for a shallow one.
PixelSet Transposed(const PixelSet& set)
{
    PixelSet out;
    for (auto [x, y] : set)
        out.insert({y, x});
    return out;
}

// ---------------------------------------------------------------------------
// Primitives made of whole logical pixels: at every scale each device pixel
// has the colour of the logical pixel it lies in.

struct BlockCase {
    const char* name;
    // Takes logical coordinates and is run once at scale 1 and once at the larger scale, so it
    // must draw the same thing both times.
    Draw draw;
};

// Three pixels by two at four bytes each, so a row is 12 bytes. The six colours differ, which
// makes a swapped or shifted pixel visible.
const uint8 kTinyBitmap[2 * 3 * 4] = {
    10, 20, 30, 255,   40, 50, 60, 255,   70, 80, 90, 255,
    15, 25, 35, 255,   45, 55, 65, 255,   75, 85, 95, 255,
};

// The fractional rectangle needs rounding to logical pixels before scaling: 0.5 * 2 would
// otherwise start at device pixel 1, in the middle of a block. The pattern cases likewise need the
// pattern looked up by logical position.
const BlockCase kBlockCases[] = {
    {"FillRect", [](Painter& p) { p.FillRect(BRect(2, 3, 12, 8)); }},
    {"FillRect rounds halves up", [](Painter& p) { p.FillRect(BRect(0.5f, 0.4f, 2.5f, 2.4f)); }},
    {"StrokeRect", [](Painter& p) { p.StrokeRect(BRect(1, 1, 10, 10)); }},
    {"StrokeRect one column", [](Painter& p) { p.StrokeRect(BRect(2, 0, 2, 4)); }},
    {"StrokeRect pen 3", [](Painter& p) { p.SetPenSize(3); p.StrokeRect(BRect(4, 4, 14, 12)); }},
    {"StrokeRoundRect without radius", [](Painter& p) { p.StrokeRoundRect(BRect(1, 2, 9, 8), 0, 0); }},
    {"horizontal line", [](Painter& p) { p.StrokeLine(BPoint(0, 5), BPoint(10, 5)); }},
    {"vertical line", [](Painter& p) { p.StrokeLine(BPoint(3, 7), BPoint(3, 0)); }},
    {"line of one point", [](Painter& p) { p.StrokeLine(BPoint(4, 4), BPoint(4, 4)); }},
    {"horizontal line pen 3", [](Painter& p) { p.SetPenSize(3); p.StrokeLine(BPoint(0, 5), BPoint(10, 5)); }},
    {"origin moves in logical pixels",
        [](Painter& p) { p.SetOrigin(BPoint(3, 2)); p.FillRect(BRect(0, 0, 4, 4)); }},
    {"pattern repeats over the logical grid", [](Painter& p) { p.FillRect(BRect(1, 1, 17, 13), kStripes); }},
    {"mixed colours", [](Painter& p) { p.FillRect(BRect(0, 0, 9, 9), B_MIXED_COLORS); }},
    {"FillRegion", [](Painter& p) {
        BRegion region(BRect(1, 1, 4, 4));
        region.Include(BRect(6, 2, 12, 3));
        p.SetOrigin(BPoint(1, 0));
        p.FillRegion(region);
    }},
    {"clipping is logical", [](Painter& p) {
        // The region is a local passed by address; it lasts until the lambda ends, and nothing is
        // drawn with this painter after that.
        BRegion clip(BRect(3, 2, 7, 6));
        clip.Include(BRect(10, 0, 12, 3));
        p.SetClipping(&clip);
        p.FillRect(BRect(0, 0, 19, 14));
    }},
    {"InvertRect", [](Painter& p) { p.FillRect(BRect(0, 0, 6, 6)); p.InvertRect(BRect(3, 3, 9, 9)); }},
    {"CopyBits", [](Painter& p) {
        // Draws with both colours, so the copied area holds black, red and the white around them,
        // and a misplaced copy shows.
        p.FillRect(BRect(1, 1, 3, 2), kStripes);
        p.CopyBits(BRect(0, 0, 4, 3), BRect(8, 5, 12, 8));
    }},
    {"CopyBits enlarging", [](Painter& p) {
        // Two enlargements meet here: 3 x 3 logical pixels go to 6 x 6, so at scale 2 each source
        // pixel ends up 4 device pixels wide.
        p.StrokeRect(BRect(1, 1, 3, 3));
        p.CopyBits(BRect(1, 1, 3, 3), BRect(6, 6, 11, 11));
    }},
    {"bitmap without density", [](Painter& p) {
        p.DrawBitmap(kTinyBitmap, 12, B_RGBA32, BRect(0, 0, 2, 1), BPoint(2, 3));
    }},
    {"bitmap enlarged", [](Painter& p) {
        p.DrawBitmap(kTinyBitmap, 12, B_RGBA32, BRect(0, 0, 2, 1), BRect(0, 0, 2, 1), BRect(4, 4, 9, 7));
    }},
};

class PainterBlocksTest : public ::testing::TestWithParam<std::tuple<BlockCase, int32>> {};

TEST_P(PainterBlocksTest, EveryDevicePixelHasTheColourOfItsLogicalPixel)
{
    const auto& [c, scale] = GetParam();
    auto small = Drawn(20, 15, 1, c.draw);
    auto big = Drawn(20, 15, scale, c.draw);
    // Two empty canvases would compare as equal, so the drawing must first have changed something.
    ASSERT_GT(small->canvas.CountChanged(), 0) << c.name;
    EXPECT_EQ(DifferenceFromEnlarged(big->canvas, small->canvas, scale), "") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PainterBlocksTest,
    ::testing::Combine(::testing::ValuesIn(kBlockCases), ::testing::Values(2, 3)),
    [](const auto& test) {
        std::string name = std::string(std::get<0>(test.param).name) + "_at_"
            + std::to_string(std::get<1>(test.param));
        // Case names hold spaces, which test names may not: "StrokeRect pen 3" at scale 2 becomes
        // StrokeRect_pen_3_at_2.
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST(PainterScaleTest, AFilledRectCoversItsDeviceBlocksExactly)
{
    for (int32 scale : {1, 2, 3}) {
        Scene scene(20, 10, scale);
        scene.painter.FillRect(BRect(2, 1, 5, 3));
        // The last logical column, 5, ends at device column 6 * scale - 1. At scale 2 the frame is
        // (4, 2, 11, 7).
        EXPECT_EQ(scene.canvas.ChangedFrame(),
            BRect(2 * scale, 1 * scale, 6 * scale - 1, 4 * scale - 1)) << scale;
        // Checks that the frame has no holes: 4 x 3 logical pixels at scale 2 are 48 device
        // pixels.
        EXPECT_EQ(scene.canvas.CountChanged(), 4 * 3 * scale * scale) << scale;
    }
}

TEST(PainterScaleTest, AStrokedRectsBorderIsScalePixelsThick)
{
    for (int32 scale : {2, 3}) {
        Scene scene(20, 20, scale);
        scene.painter.StrokeRect(BRect(2, 2, 12, 12));
        const int32 s = scale;
        // Across the middle of the left and the top edge.
        int32 middle = 7 * s;
        int32 left = 0, top = 0;
        for (int32 x = 0; x < scene.canvas.Width(); x++)
            left += scene.canvas.At(x, middle) == kBlack;
        for (int32 y = 0; y < scene.canvas.Height(); y++)
            top += scene.canvas.At(middle, y) == kBlack;
        EXPECT_EQ(left, 2 * s) << scale;   // left and right border
        EXPECT_EQ(top, 2 * s) << scale;
        // The left side fills logical column 2, which is device columns 6 to 8 at scale 3, and the
        // inside starts at 9.
        EXPECT_EQ(scene.canvas.At(2 * s, middle), kBlack);
        EXPECT_EQ(scene.canvas.At(3 * s - 1, middle), kBlack);
        EXPECT_EQ(scene.canvas.At(3 * s, middle), kWhite);
    }
}

TEST(PainterScaleTest, DrawingStopsAtTheLastWholeLogicalPixel)
{
    // 21 device pixels at scale 2 make 10 logical ones.
    PixelCanvas canvas(21, 21, kWhite, B_RGBA32, 2);
    Painter painter(canvas.Target());
    painter.SetHighColor(kBlack);
    painter.FillRect(BRect(-5, -5, 50, 50));
    EXPECT_EQ(canvas.ChangedFrame(), BRect(0, 0, 19, 19));
    // Reaches past the canvas, so it must not bring back device column or row 20, which belongs to
    // no whole logical pixel.
    BRegion clip(BRect(0, 0, 40, 40));
    painter.SetClipping(&clip);
    painter.SetHighColor(kBlue);
    painter.FillRect(BRect(-5, -5, 50, 50));
    // 20 x 20 device pixels, the same area as without the clip.
    EXPECT_EQ(canvas.Count(kBlue), 400);
}

TEST(PainterScaleTest, ClippingAtALogicalEdgeClipsAtTheDeviceEdge)
{
    for (int32 scale : {2, 3}) {
        Scene scene(40, 30, scale);
        // Ends at logical column 10, whose last device column is 21 at scale 2. The ellipse would
        // reach column 30, so it is sure to meet this edge.
        BRegion clip(BRect(0, 0, 10, 29));
        scene.painter.SetClipping(&clip);
        scene.painter.FillEllipse(BRect(0, 0, 30, 20));
        scene.painter.SetFont(*be_plain_font);
        scene.painter.DrawString("WWWWWWWW", -1, BPoint(0, 28));
        BRect frame = scene.canvas.ChangedFrame();
        EXPECT_EQ(frame.right, 11 * scale - 1) << scale;
    }
}

// ---------------------------------------------------------------------------
// Round shapes: computed on the device rectangle.

struct RoundCase {
    const char* name;
    // Must repeat the rectangle used in fill and stroke, since the test derives the expected
    // frame, the centre and the mirror axis from it.
    BRect box;
    Draw fill, stroke;
};

const RoundCase kRoundCases[] = {
    {"ellipse", BRect(2, 2, 30, 20),
        [](Painter& p) { p.FillEllipse(BRect(2, 2, 30, 20)); },
        [](Painter& p) { p.StrokeEllipse(BRect(2, 2, 30, 20)); }},
    {"small circle", BRect(3, 3, 9, 9),
        [](Painter& p) { p.FillEllipse(BRect(3, 3, 9, 9)); },
        [](Painter& p) { p.StrokeEllipse(BRect(3, 3, 9, 9)); }},
    {"round rect", BRect(1, 2, 25, 17),
        [](Painter& p) { p.FillRoundRect(BRect(1, 2, 25, 17), 6, 4); },
        [](Painter& p) { p.StrokeRoundRect(BRect(1, 2, 25, 17), 6, 4); }},
};

class PainterRoundTest : public ::testing::TestWithParam<std::tuple<RoundCase, int32>> {};

TEST_P(PainterRoundTest, StrokeIsTheBorderOfTheFillAndSmoothAtDeviceResolution)
{
    const auto& [c, s] = GetParam();
    PixelSet fill = Drawn(32, 24, s, c.fill)->Changed();
    PixelSet stroke = Drawn(32, 24, s, c.stroke)->Changed();
    PixelSet fill1 = Drawn(32, 24, 1, c.fill)->Changed();

    // A plain filled rectangle on the same box supplies the expected rows and frame at this scale.
    Scene frame(32, 24, s);
    frame.painter.FillRect(c.box);
    // The fill must have pixels in as many rows as the box, so the curve may not fall short at top
    // or bottom.
    EXPECT_EQ(RowExtents(fill).size(), RowExtents(frame.Changed()).size()) << c.name;
    EXPECT_EQ(frame.canvas.ChangedFrame(), Drawn(32, 24, s, c.stroke)->canvas.ChangedFrame()) << c.name;

    // The stroke lies in the fill and takes every pixel on its edge.
    for (auto px : stroke)
        EXPECT_TRUE(fill.count(px)) << c.name << " stroke outside the fill at " << px.first << "," << px.second;
    // A pixel is on the edge when one of its four direct neighbours is missing; diagonal
    // neighbours do not count.
    for (auto [x, y] : fill) {
        bool edge = !fill.count({x - 1, y}) || !fill.count({x + 1, y}) || !fill.count({x, y - 1})
            || !fill.count({x, y + 1});
        if (edge) {
            EXPECT_TRUE(stroke.count({x, y})) << c.name << " edge not stroked at " << x << "," << y;
        }
    }
    // s pixels thick across the middle row and the middle column.
    int32 cy = static_cast<int32>((c.box.top + c.box.bottom) / 2) * s;
    int32 cx = static_cast<int32>((c.box.left + c.box.right) / 2) * s;
    int32 across = 0, down = 0;
    // The line through the middle meets the stroke on both sides, so 2 * s pixels are expected in
    // each direction.
    for (auto [x, y] : stroke) {
        across += y == cy;
        down += x == cx;
    }
    EXPECT_EQ(across, 2 * s) << c.name;
    EXPECT_EQ(down, 2 * s) << c.name;

    // Not the enlarged scale-1 shape: its curve steps in device pixels.
    EXPECT_NE(fill, Enlarged(fill1, s)) << c.name;
    EXPECT_GT(DistinctRowExtents(fill), DistinctRowExtents(fill1)) << c.name;
    // Still symmetric.
    PixelSet mirrored;
    // A column and its mirror image add up to the box's first plus last device column. For the
    // ellipse at scale 2 these are 4 and 61, so the sum is 65.
    int32 sum = static_cast<int32>(c.box.left + c.box.right + 1) * s - 1;
    for (auto [x, y] : stroke)
        mirrored.insert({sum - x, y});
    EXPECT_EQ(mirrored, stroke) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PainterRoundTest,
    ::testing::Combine(::testing::ValuesIn(kRoundCases), ::testing::Values(2, 3)),
    [](const auto& test) {
        std::string name = std::string(std::get<0>(test.param).name) + "_at_"
            + std::to_string(std::get<1>(test.param));
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(PainterScaleTest, AnArcIsThePartOfTheEllipsesStrokeWithinItsAngles)
{
    const BRect box(2, 2, 30, 20);
    PixelSet ring = Drawn(32, 24, 2, [&](Painter& p) { p.StrokeEllipse(box); })->Changed();
    // From 0 to 90 degrees is the upper right quarter, as the bounds on x and y below require.
    PixelSet arc = Drawn(32, 24, 2, [&](Painter& p) { p.StrokeArc(box, 0, 90); })->Changed();
    ASSERT_FALSE(arc.empty());
    // Device centre of the box: (2 * 16 + 0.5, 2 * 11 + 0.5).
    for (auto [x, y] : arc) {
        EXPECT_TRUE(ring.count({x, y}));
        EXPECT_GE(x, 32);
        EXPECT_LE(y, 23);
    }
    // A quarter of the ring should be well under a third, which leaves room for the extra pixels
    // at the arc's ends.
    EXPECT_LT(arc.size(), ring.size() / 3);
}

TEST(PainterScaleTest, APatternOnACurveKeepsItsLogicalBlocks)
{
    Scene scene(32, 24, 2);
    scene.painter.FillEllipse(BRect(2, 2, 30, 20), kStripes);
    int32 checked = 0;
    for (auto [x, y] : scene.Changed()) {
        // Halving turns device into logical pixels, & 7 repeats the pattern, and the shift puts
        // column 0 at the high bit. Device (9, 4) is logical (4, 2): row 2 is 0x0f and its bit 3
        // is set, so black.
        bool high = (kStripes.data[(y / 2) & 7] >> (7 - ((x / 2) & 7))) & 1;
        ASSERT_EQ(scene.canvas.At(x, y), high ? kBlack : kRed) << x << "," << y;
        checked++;
    }
    // The checks sit inside the loop, so without this count an ellipse that was not drawn would
    // pass.
    EXPECT_GT(checked, 1000);
}

// ---------------------------------------------------------------------------
// Lines and polygons.

struct LineCase {
    const char* name;
    BPoint a, b;
};

// Between them the cases cover equal steps on both axes, a mainly horizontal line, one whose y
// falls, and a mainly vertical one whose x falls.
const LineCase kLineCases[] = {
    {"diagonal", BPoint(0, 0), BPoint(7, 7)},
    {"shallow", BPoint(0, 0), BPoint(10, 4)},
    {"rising", BPoint(2, 9), BPoint(12, 1)},
    {"steep", BPoint(5, 0), BPoint(3, 9)},
};

class PainterThinLineTest : public ::testing::TestWithParam<std::tuple<LineCase, int32>> {};

TEST_P(PainterThinLineTest, ADiagonalStepsInDevicePixelsBetweenItsEndBlocks)
{
    const auto& [c, s] = GetParam();
    Draw draw = [&](Painter& p) { p.StrokeLine(c.a, c.b); };
    PixelSet line = Drawn(16, 12, s, draw)->Changed();
    PixelSet line1 = Drawn(16, 12, 1, draw)->Changed();

    // Both end points must be complete blocks, so that lines sharing a logical point join without
    // a gap.
    EXPECT_TRUE(CoversBlock(line, int32(c.a.x), int32(c.a.y), s)) << c.name;
    EXPECT_TRUE(CoversBlock(line, int32(c.b.x), int32(c.b.y), s)) << c.name;
    EXPECT_NE(line, Enlarged(line1, s)) << c.name;

    // Within the end blocks' box; along its main direction each step moves
    // by one device pixel at most, s pixels thick between the end blocks.
    bool steep = std::abs(c.b.y - c.a.y) > std::abs(c.b.x - c.a.x);
    // After this the main direction is x in each case; the end points are turned the same way
    // below.
    PixelSet runs = steep ? Transposed(line) : line;
    BPoint a = steep ? BPoint(c.a.y, c.a.x) : c.a, b = steep ? BPoint(c.b.y, c.b.x) : c.b;
    // Lets a case list its end points in either order, since the bounds below take a as the left
    // end.
    if (a.x > b.x)
        std::swap(a, b);
    std::map<int32, std::pair<int32, int32>> columns;   // x: top, count
    for (auto [x, y] : runs) {
        EXPECT_GE(x, a.x * s);
        EXPECT_LE(x, b.x * s + s - 1);
        EXPECT_GE(y, std::min(a.y, b.y) * s);
        EXPECT_LE(y, std::max(a.y, b.y) * s + s - 1);
        // A new column starts with count 0 because the increment below also counts its first
        // pixel.
        auto [it, fresh] = columns.try_emplace(x, y, 0);
        it->second.first = std::min(it->second.first, y);
        it->second.second++;
    }
    // The end blocks are left out since they add pixels of their own. For the shallow line at
    // scale 2 this checks columns 2 to 19.
    for (int32 x = int32(a.x) * s + s; x < int32(b.x) * s; x++) {
        EXPECT_EQ(columns[x].second, s) << c.name << " column " << x;
        // The first column has no neighbour to compare with, as the one before it belongs to the
        // end block.
        if (x > int32(a.x) * s + s) {
            EXPECT_LE(std::abs(columns[x].first - columns[x - 1].first), 1) << c.name << " column " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PainterThinLineTest,
    ::testing::Combine(::testing::ValuesIn(kLineCases), ::testing::Values(2, 3)),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_at_" + std::to_string(std::get<1>(test.param));
    });

TEST(PainterScaleTest, APolygonOutlineIsDrawnAsScaledThinLines)
{
    const BPoint points[4] = {BPoint(1, 1), BPoint(12, 3), BPoint(9, 10), BPoint(2, 8)};
    // Without a third argument the outline is closed, which is why the separate lines below wrap
    // round to point 0.
    Draw stroke = [&](Painter& p) { p.StrokePolygon(points, 4); };
    PixelSet outline = Drawn(16, 12, 2, stroke)->Changed();
    PixelSet lines = Drawn(16, 12, 2, [&](Painter& p) {
        for (int32 i = 0; i < 4; i++)
            p.StrokeLine(points[i], points[(i + 1) % 4]);
    })->Changed();
    EXPECT_EQ(outline, lines);
    // A filled polygon includes its outline and its inside.
    PixelSet filled = Drawn(16, 12, 2, [&](Painter& p) { p.FillPolygon(points, 4); })->Changed();
    for (auto px : outline)
        EXPECT_TRUE(filled.count(px));
    // Logical (6, 5) lies inside the four points and away from the outline, so it proves that the
    // inside is filled.
    EXPECT_TRUE(CoversBlock(filled, 6, 5, 2));
}

TEST(PainterScaleTest, AFilledTrianglesSlopeIsADeviceStaircase)
{
    // The long side falls one pixel to the left per row, so its right edge should move by single
    // device pixels.
    Draw draw = [](Painter& p) { p.FillTriangle(BPoint(1, 1), BPoint(15, 1), BPoint(1, 15)); };
    PixelSet tri = Drawn(20, 20, 2, draw)->Changed();
    PixelSet tri1 = Drawn(20, 20, 1, draw)->Changed();
    EXPECT_TRUE(CoversBlock(tri, 1, 1, 2));
    EXPECT_TRUE(CoversBlock(tri, 15, 1, 2));
    EXPECT_TRUE(CoversBlock(tri, 1, 15, 2));
    EXPECT_NE(tri, Enlarged(tri1, 2));
    auto rows = RowExtents(tri);
    // An enlarged staircase would keep its right edge for one row and then jump by 2. Starting at
    // row 4 skips the block at the top corner.
    for (int32 y = 4; y < 30; y++)
        EXPECT_LE(rows[y].second - rows[y + 1].second, 1) << y;
    // At scale 2 the area grows about fourfold; the 10 percent allow for the finer slope.
    EXPECT_NEAR(double(tri.size()), 4.0 * tri1.size(), 0.1 * 4 * tri1.size());
}

TEST(PainterScaleTest, WidePensAreScaled)
{
    for (int32 s : {2, 3}) {
        // Even widths matter as well, since they cannot be centred on a pixel at scale 1.
        for (float pen : {2.0f, 4.0f, 5.0f}) {
            Scene scene(30, 20, s);
            scene.painter.SetPenSize(pen);
            scene.painter.StrokeLine(BPoint(2, 10), BPoint(25, 10));
            int32 thick = 0;
            // Counts black pixels down one column far from both ends: pen 5 at scale 3 must give
            // 15.
            for (int32 y = 0; y < scene.canvas.Height(); y++)
                thick += scene.canvas.At(12 * s, y) == kBlack;
            EXPECT_EQ(thick, int32(pen) * s) << "pen " << pen << " at " << s;
            // Butt ends half a logical pixel beyond the end points.
            EXPECT_EQ(scene.canvas.ChangedFrame().left, 2 * s) << "pen " << pen << " at " << s;
            EXPECT_EQ(scene.canvas.ChangedFrame().right, 26 * s - 1) << "pen " << pen << " at " << s;
        }
    }
    // A wide ellipse's stroke is as many device pixels thick.
    Scene ring(30, 30, 2);
    ring.painter.SetPenSize(3);
    ring.painter.StrokeEllipse(BRect(2, 2, 26, 26));
    int32 across = 0;
    for (int32 x = 0; x < ring.canvas.Width(); x++)
        across += ring.canvas.At(x, 2 * 14) == kBlack;
    // Row 28 passes through the ring's centre and crosses it twice, each time 3 * 2 = 6 pixels
    // thick.
    EXPECT_EQ(across, 2 * 6);
}

// ---------------------------------------------------------------------------
// Text.

struct Ink {
    BRect frame;
    // Pixels of at least a little darkness, and those among them that are neither nearly black nor
    // nearly white.
    int32 inked = 0, partial = 0;
};

// Black text drawn over white: coverage shows as darkness.
Ink InkOf(const PixelCanvas& canvas)
{
    Ink ink;
    ink.frame = canvas.ChangedFrame();
    for (auto [x, y] : canvas.Changed()) {
        uint8 v = canvas.At(x, y).red;
        // Very faint pixels are ignored so that they do not sway the ratio; partial is counted
        // under the same limit and so cannot exceed inked.
        if (v < 224)
            ink.inked++;
        if (v < 224 && v > 32)
            ink.partial++;
    }
    return ink;
}

class PainterTextTest : public ::testing::TestWithParam<float> {};

TEST_P(PainterTextTest, TextIsDrawnAtTheDeviceSizeAndAdvancesAsAtScaleOne)
{
    BFont font(*be_plain_font);
    font.SetSize(GetParam());
    const char* text = "Acoustic Snare 128";
    // Four entries let the scales 1 to 3 serve as indices; entry 0 stays unused.
    BPoint after[4];
    std::unique_ptr<Scene> scenes[4];
    for (int32 s : {1, 2, 3}) {
        scenes[s] = std::make_unique<Scene>(140, 24, s);
        scenes[s]->painter.SetFont(font);
        scenes[s]->painter.SetDrawingMode(B_OP_OVER);
        // The fractional start makes any rounding of the position that depends on the scale
        // visible in the returned point.
        after[s] = scenes[s]->painter.DrawString(text, -1, BPoint(3.3f, 16));
    }
    Ink one = InkOf(scenes[1]->canvas);
    // Makes sure that text was drawn at all, and that the division by one.inked below has a
    // divisor.
    ASSERT_GT(one.inked, 50);
    for (int32 s : {2, 3}) {
        // The returned point is logical, so it must be equal at each scale even though the glyphs
        // are drawn larger.
        EXPECT_EQ(after[s], after[1]) << s;
        Ink ink = InkOf(scenes[s]->canvas);
        // Width() is right minus left, so + 1 gives the number of pixels. The tolerance is one
        // logical pixel plus one device pixel.
        EXPECT_NEAR(ink.frame.Width() + 1, s * (one.frame.Width() + 1), s + 1.0) << s;
        EXPECT_NEAR(ink.frame.Height() + 1, s * (one.frame.Height() + 1), s + 1.0) << s;
        EXPECT_NE(DifferenceFromEnlarged(scenes[s]->canvas, scenes[1]->canvas, s), "") << s;
        // Crisper than enlarged: the blurred edge stays about a device
        // pixel wide instead of growing with the scale.
        double ratio = double(ink.partial) / ink.inked;
        // Enlarging multiplies both counts by s * s, so an enlarged text would have the same ratio
        // as scale 1. Real device-size text must come out at least 15 percent lower.
        double enlargedRatio = double(one.partial) / one.inked;
        EXPECT_LT(ratio, enlargedRatio * 0.85) << s << ": " << ratio << " vs " << enlargedRatio;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PainterTextTest, ::testing::Values(9.0f, 10.0f, 12.0f),
    [](const auto& test) { return "size_" + std::to_string(int(test.param)); });

TEST(PainterScaleTest, TextWithEscapementAdvancesAsAtScaleOne)
{
    escapement_delta delta{1.5f, 3};
    BPoint after[3];
    for (int32 s : {1, 2}) {
        Scene scene(100, 20, s);
        scene.painter.SetFont(*be_bold_font);
        // The extra spacing is in logical pixels and partly fractional, so scaling it at the wrong
        // step would move the end point.
        after[s] = scene.painter.DrawString("a b c", -1, BPoint(2, 14), &delta);
    }
    EXPECT_EQ(after[2], after[1]);
}

// ---------------------------------------------------------------------------
// Bitmaps with densities.

// A picture of w x h pixels, each a colour of its own.
std::vector<uint8> Picture(int32 w, int32 h, uint8 tone)
{
    std::vector<uint8> bits(static_cast<size_t>(w) * h * 4);
    for (int32 y = 0; y < h; y++)
        for (int32 x = 0; x < w; x++) {
            uint8* p = bits.data() + (static_cast<size_t>(y) * w + x) * 4;
            // Column and row each set a channel of their own. The values fit a byte up to x = 12
            // and y = 8, enough for the largest picture here, 12 x 9.
            p[0] = static_cast<uint8>(x * 20);
            p[1] = static_cast<uint8>(y * 30);
            p[2] = tone;
            p[3] = 255;
        }
    return bits;
}

rgb_color PictureAt(const std::vector<uint8>& bits, int32 w, int32 x, int32 y)
{
    const uint8* p = bits.data() + (static_cast<size_t>(y) * w + x) * 4;
    // The bytes lie as blue, green, red, alpha, while rgb_color lists red first.
    return {p[2], p[1], p[0], p[3]};
}

TEST(PainterScaleTest, ABitmapOfTheTargetsDensityIsCopiedPixelForPixel)
{
    std::vector<uint8> twice = Picture(8, 6, 200);
    Scene scene(12, 10, 2);
    // The last argument is the density: 8 x 6 pixels at density 2 count as 4 x 3 logical ones,
    // which is what the bounds state.
    scene.painter.DrawBitmap(twice.data(), 8 * 4, B_RGBA32, BRect(0, 0, 3, 2), BPoint(1, 1), 2);
    EXPECT_EQ(scene.canvas.ChangedFrame(), BRect(2, 2, 9, 7));
    for (int32 y = 0; y < 6; y++)
        for (int32 x = 0; x < 8; x++)
            ASSERT_EQ(scene.canvas.At(2 + x, 2 + y), PictureAt(twice, 8, x, y)) << x << "," << y;

    // A part of it: src stays in logical pixels of the bitmap.
    Scene part(12, 10, 2);
    // Logical (1, 1) to (2, 2) is the 4 x 4 block that starts at bitmap pixel (2, 2).
    part.painter.DrawBitmap(twice.data(), 8 * 4, B_RGBA32, BRect(0, 0, 3, 2), BRect(1, 1, 2, 2),
        BRect(0, 0, 1, 1), 2);
    EXPECT_EQ(part.canvas.ChangedFrame(), BRect(0, 0, 3, 3));
    for (int32 y = 0; y < 4; y++)
        for (int32 x = 0; x < 4; x++)
            ASSERT_EQ(part.canvas.At(x, y), PictureAt(twice, 8, 2 + x, 2 + y)) << x << "," << y;
}

TEST(PainterScaleTest, ABitmapOfAnotherDensityIsSampledByNearestNeighbour)
{
    std::vector<uint8> twice = Picture(8, 6, 200);
    Scene scene(12, 10, 3);
    scene.painter.DrawBitmap(twice.data(), 8 * 4, B_RGBA32, BRect(0, 0, 3, 2), BPoint(1, 1), 2);
    // 4 x 3 logical pixels cover 12 x 9 device pixels at scale 3, starting at device (3, 3).
    EXPECT_EQ(scene.canvas.ChangedFrame(), BRect(3, 3, 14, 11));
    for (int32 y = 0; y < 9; y++)
        for (int32 x = 0; x < 12; x++)
            ASSERT_EQ(scene.canvas.At(3 + x, 3 + y), PictureAt(twice, 8, (2 * x + 1) * 8 / 24, (2 * y + 1) * 6 / 18))
                << x << "," << y;
    // Density 2 at scale 1: the pixel under each logical centre.
    Scene one(12, 10, 1);
    one.painter.DrawBitmap(twice.data(), 8 * 4, B_RGBA32, BRect(0, 0, 3, 2), BPoint(1, 1), 2);
    for (int32 y = 0; y < 3; y++)
        for (int32 x = 0; x < 4; x++)
            ASSERT_EQ(one.canvas.At(1 + x, 1 + y), PictureAt(twice, 8, 2 * x + 1, 2 * y + 1)) << x << "," << y;
}

// A view drawing into a target of its own scale.
struct ViewScene {
    // Declared before canvas, which draws into these pixels, so it is also destroyed after it.
    PixelCanvas pixels;
    Canvas canvas;
    // Not deleted here: the constructor hands the view to the canvas's root view.
    BView* view;

    explicit ViewScene(int32 scale)
        : pixels(12 * scale, 10 * scale, kWhite, B_RGBA32, scale),
          canvas(static_cast<BBitmap*>(nullptr), BRect(0, 0, 11, 9)),
          view(new BView(BRect(0, 0, 11, 9), "pictures", B_FOLLOW_NONE, B_WILL_DRAW))
    {
        canvas.SetTarget(pixels.Target());
        canvas.Root()->AddChild(view);
    }
};

std::unique_ptr<BBitmap> Bitmap(int32 w, int32 h, uint8 tone)
{
    auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, w - 1, h - 1), B_RGBA32);
    std::vector<uint8> bits = Picture(w, h, tone);
    bitmap->SetBits(bits.data(), static_cast<int32>(bits.size()), 0, B_RGBA32);
    return bitmap;
}

TEST(PainterScaleTest, AViewDrawsTheDensityOfItsTargetsScale)
{
    std::unique_ptr<BBitmap> picture = Bitmap(4, 3, 10);
    // An added bitmap holds the base size times its density, here 4 x 3 times 2. Its tone of 20
    // tells later which bitmap was used.
    ASSERT_EQ(picture->AddDensity(2, Bitmap(8, 6, 20)), B_OK);
    ASSERT_EQ(picture->AddDensity(3, Bitmap(12, 9, 30)), B_OK);
    // Has the base bitmap alone, to show what is drawn when no density matches.
    std::unique_ptr<BBitmap> plain = Bitmap(4, 3, 40);

    for (int32 s : {1, 2, 3}) {
        ViewScene scene(s);
        scene.view->DrawBitmap(picture.get(), BPoint(1, 1));
        scene.view->DrawBitmap(plain.get(), BPoint(6, 5));
        // The tones are ten times the density, so 10 * s expects exactly the bitmap made for this
        // scale.
        std::vector<uint8> mine = Picture(4 * s, 3 * s, static_cast<uint8>(10 * s));
        std::vector<uint8> base = Picture(4, 3, 40);
        for (int32 y = 0; y < 3 * s; y++) {
            for (int32 x = 0; x < 4 * s; x++) {
                ASSERT_EQ(scene.pixels.At(s + x, s + y), PictureAt(mine, 4 * s, x, y))
                    << "scale " << s << " at " << x << "," << y;
                // The plain bitmap is enlarged instead, each of its pixels filling a block of s x
                // s.
                ASSERT_EQ(scene.pixels.At(6 * s + x, 5 * s + y), PictureAt(base, 4, x / s, y / s))
                    << "scale " << s << " at " << x << "," << y;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// A picture to look at: text and shapes at scale 1 and 2, and the scale-1
// one enlarged for comparison.

void DrawSampler(Painter& p)
{
    p.SetHighColor({216, 216, 216, 255});
    p.FillRect(BRect(0, 0, 159, 59));
    p.SetHighColor(kBlack);
    // The low colour equals the background, so the low pixels of the mixed pattern blend into it.
    p.SetLowColor({216, 216, 216, 255});
    BFont font(*be_plain_font);
    p.SetFont(font);
    p.DrawString("Acoustic Snare", -1, BPoint(4, 12));
    BFont bold(*be_bold_font);
    bold.SetSize(9);
    p.SetFont(bold);
    p.DrawString("Pattern 12  600 BPM", -1, BPoint(4, 24));
    p.SetHighColor({40, 60, 160, 255});
    p.FillEllipse(BRect(100, 4, 120, 24));
    p.SetHighColor(kBlack);
    p.StrokeEllipse(BRect(124, 4, 154, 24));
    p.StrokeArc(BRect(128, 8, 150, 20), 30, 200);
    p.StrokeRoundRect(BRect(4, 30, 40, 54), 5, 5);
    p.FillRect(BRect(8, 34, 20, 40), B_MIXED_COLORS);
    p.StrokeLine(BPoint(46, 30), BPoint(80, 54));
    p.StrokeLine(BPoint(46, 54), BPoint(90, 40));
    p.SetHighColor({180, 30, 30, 255});
    p.FillTriangle(BPoint(96, 54), BPoint(112, 30), BPoint(128, 54));
    p.SetPenSize(3);
    p.StrokeLine(BPoint(134, 32), BPoint(154, 52));
    p.SetPenSize(1);
}

// Writes the part from (left, top) of width x height device pixels (all of
// the canvas when width is 0), each pixel enlarged to a block.
void Save(const PixelCanvas& canvas, const std::string& name, int32 enlarge = 1, int32 left = 0,
    int32 top = 0, int32 width = 0, int32 height = 0)
{
    // A width of 0 takes the whole canvas and replaces the height too, but left and top still
    // apply and should then be 0.
    if (width == 0) {
        width = canvas.Width();
        height = canvas.Height();
    }
    int32 w = width * enlarge, h = height * enlarge;
    std::vector<uint8> bytes(static_cast<size_t>(w) * h * 4);
    for (int32 y = 0; y < h; y++)
        for (int32 x = 0; x < w; x++) {
            // Integer division repeats each canvas pixel enlarge times in both directions.
            rgb_color c = canvas.At(left + x / enlarge, top + y / enlarge);
            uint8* p = bytes.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = c.blue;
            p[1] = c.green;
            p[2] = c.red;
            // Alpha is fixed at opaque, so the saved picture does not depend on the alpha in the
            // canvas.
            p[3] = 255;
        }
    EXPECT_EQ(PngCodec::Save(std::string(TBX_BINARY_DIR) + "/" + name, bytes.data(), w, h, w * 4), B_OK);
}

TEST(PainterScaleTest, SamplerPictures)
{
    Scene one(160, 60, 1), two(160, 60, 2);
    DrawSampler(one.painter);
    DrawSampler(two.painter);
    Save(one.canvas, "painter_scale1.png");
    Save(two.canvas, "painter_scale2.png");
    // Both enlarged pictures come out at 640 x 240, so they can be laid side by side.
    Save(one.canvas, "painter_scale1_x4.png", 4);
    Save(two.canvas, "painter_scale2_x2.png", 2);
    // Again equal sizes, 640 x 240, and the same logical part: 80 x 30 pixels at scale 1 are 160 x
    // 60 at scale 2.
    Save(one.canvas, "painter_scale1_text_x8.png", 8, 0, 0, 80, 30);
    Save(two.canvas, "painter_scale2_text_x4.png", 4, 0, 0, 160, 60);
    // Besides the saving itself this is the one automatic check: scale 2 must not be a plain
    // enlargement of scale 1.
    EXPECT_NE(DifferenceFromEnlarged(two.canvas, one.canvas, 2), "");
}

}   // namespace
