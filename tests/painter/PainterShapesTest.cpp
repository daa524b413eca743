/*
 * Draws shapes with a Painter on a small in-memory canvas and checks exactly which pixels changed.
 * A table covers cases that a pixel count and a bounding frame can pin down, while separate tests
 * check symmetry, stroke against fill, arcs, polygons, clipping, patterns and extreme coordinates.
 * The fixture gives each test a new canvas and a painter bound to it, with a black high colour.
 * Tests that draw several times call canvas.Reset() in between so that earlier pixels do not
 * count. Pen size, origin, clipping and drawing mode belong to the painter and survive that call,
 * so the order of the setters matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PixelCanvas.h"

namespace {

using PixelSet = std::set<std::pair<int32, int32>>;

class PainterShapesTest : public ::testing::Test {
protected:
    // Must stay declared before the painter: members are initialised in declaration order, and the
    // painter's initialiser calls canvas.Target().
    PixelCanvas canvas{100, 40};
    Painter painter{canvas.Target()};

    void SetUp() override { painter.SetHighColor(kBlack); }

    // The set mirrored around the centre of the box.
    static PixelSet Mirrored(const PixelSet& set, BRect box, bool horizontal)
    {
        // Subtracting from left + right keeps the arithmetic in whole numbers even when the centre
        // falls between two pixels. For a box from 1 to 10 the centre is 5.5 and the sum 11, so x
        // = 1 maps to 10 and x = 5 to 6.
        PixelSet out;
        for (auto [x, y] : set)
            out.insert(horizontal ? std::make_pair(int32(box.left + box.right) - x, y)
                                  : std::make_pair(x, int32(box.top + box.bottom) - y));
        return out;
    }
};

struct ShapeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they reach
    // the painter through the argument alone.
    void (*draw)(Painter&);
    int32 pixels;
    // Both edges are inclusive, as usual for BRect: (0, 0, 97, 17) spans 98 x 18 pixels. A default
    // BRect() stands for nothing drawn.
    BRect frame;
};

// The counts follow from inclusive coordinates. A 10 x 10 outline has 4 * 10 - 4 = 36 pixels,
// since corners are shared. The filled triangle has rows of 11, 10, down to 1, which makes 66.
// With pen 3 the outline covers 1 to 12 on the outside and leaves 4 to 9 empty, hence 144 - 36;
// with pen 2 the outside stays at 2 to 11 and the same hole remains, hence 100 - 36.
const ShapeCase kShapeCases[] = {
    {"FillRect 98 x 18", [](Painter& p) { p.FillRect(BRect(0, 0, 97, 17)); }, 98 * 18, BRect(0, 0, 97, 17)},
    {"FillRect one pixel", [](Painter& p) { p.FillRect(BRect(3, 4, 3, 4)); }, 1, BRect(3, 4, 3, 4)},
    {"FillRect rounds halves up", [](Painter& p) { p.FillRect(BRect(0.5f, 0.4f, 2.5f, 2.4f)); }, 9, BRect(1, 0, 3, 2)},
    {"FillRect invalid", [](Painter& p) { p.FillRect(BRect(5, 5, 4, 9)); }, 0, BRect()},
    {"horizontal line", [](Painter& p) { p.StrokeLine(BPoint(0, 5), BPoint(10, 5)); }, 11, BRect(0, 5, 10, 5)},
    {"vertical line", [](Painter& p) { p.StrokeLine(BPoint(3, 7), BPoint(3, 0)); }, 8, BRect(3, 0, 3, 7)},
    {"diagonal line", [](Painter& p) { p.StrokeLine(BPoint(0, 0), BPoint(7, 7)); }, 8, BRect(0, 0, 7, 7)},
    {"shallow line", [](Painter& p) { p.StrokeLine(BPoint(0, 0), BPoint(10, 4)); }, 11, BRect(0, 0, 10, 4)},
    {"line of one point", [](Painter& p) { p.StrokeLine(BPoint(4, 4), BPoint(4, 4)); }, 1, BRect(4, 4, 4, 4)},
    {"pen 0 draws as pen 1", [](Painter& p) { p.SetPenSize(0); p.StrokeLine(BPoint(0, 1), BPoint(5, 1)); }, 6, BRect(0, 1, 5, 1)},
    {"StrokeRect 10 x 10", [](Painter& p) { p.StrokeRect(BRect(0, 0, 9, 9)); }, 36, BRect(0, 0, 9, 9)},
    {"StrokeRect 1 x 5", [](Painter& p) { p.StrokeRect(BRect(2, 0, 2, 4)); }, 5, BRect(2, 0, 2, 4)},
    {"StrokeRect 2 x 1", [](Painter& p) { p.StrokeRect(BRect(2, 0, 3, 0)); }, 2, BRect(2, 0, 3, 0)},
    {"FillTriangle includes its edges",
        [](Painter& p) { p.FillTriangle(BPoint(0, 0), BPoint(10, 0), BPoint(0, 10)); }, 66, BRect(0, 0, 10, 10)},
    {"StrokeTriangle", [](Painter& p) { p.StrokeTriangle(BPoint(0, 0), BPoint(10, 0), BPoint(0, 10)); }, 30,
        BRect(0, 0, 10, 10)},
    {"wide line pen 3", [](Painter& p) { p.SetPenSize(3); p.StrokeLine(BPoint(0, 5), BPoint(10, 5)); }, 33,
        BRect(0, 4, 10, 6)},
    {"wide line pen 2 grows down", [](Painter& p) { p.SetPenSize(2); p.StrokeLine(BPoint(0, 5), BPoint(10, 5)); },
        22, BRect(0, 5, 10, 6)},
    {"wide vertical pen 4", [](Painter& p) { p.SetPenSize(4); p.StrokeLine(BPoint(10, 0), BPoint(10, 9)); }, 40,
        BRect(9, 0, 12, 9)},
    {"wide square cap", [](Painter& p) {
        // The square caps add one column at each end: x runs from 4 to 11 instead of 5 to 10,
        // giving 8 columns of 3 rows.
        p.SetPenSize(3); p.SetLineMode(B_SQUARE_CAP, B_MITER_JOIN); p.StrokeLine(BPoint(5, 5), BPoint(10, 5)); },
        24, BRect(4, 4, 11, 6)},
    {"StrokeRect pen 3", [](Painter& p) { p.SetPenSize(3); p.StrokeRect(BRect(2, 2, 11, 11)); }, 144 - 36,
        BRect(1, 1, 12, 12)},
    {"StrokeRect pen 2 grows inwards", [](Painter& p) { p.SetPenSize(2); p.StrokeRect(BRect(2, 2, 11, 11)); },
        100 - 36, BRect(2, 2, 11, 11)},
    {"FillEllipse 10 x 10 stays inside", [](Painter& p) { p.FillEllipse(BRect(0, 0, 9, 9)); }, 80, BRect(0, 0, 9, 9)},
    {"FillRoundRect", [](Painter& p) { p.FillRoundRect(BRect(0, 0, 19, 9), 4, 4); }, 200 - 4 * 3, BRect(0, 0, 19, 9)},
    {"FillRoundRect without radius", [](Painter& p) { p.FillRoundRect(BRect(0, 0, 19, 9), 0, 0); }, 200,
        BRect(0, 0, 19, 9)},
};

// Each table row runs as its own test with its own fixture object, so a pen size or line mode set
// by one row cannot leak into the next.
class PainterShapeTable : public PainterShapesTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PainterShapeTable, SetsExactlyTheExpectedPixels)
{
    GetParam().draw(painter);
    // Count and frame complement each other: the count alone would miss a shifted shape, and the
    // frame alone would miss holes. The last check requires the changed pixels to be pure black,
    // so blended edge pixels would fail.
    EXPECT_EQ(canvas.CountChanged(), GetParam().pixels);
    EXPECT_EQ(canvas.ChangedFrame(), GetParam().frame);
    EXPECT_EQ(canvas.Count(kBlack), canvas.CountChanged());
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique. "FillRect 98 x 18" becomes "FillRect_98_x_18", so two rows must not differ in
// punctuation or spaces alone.
INSTANTIATE_TEST_SUITE_P(Shapes, PainterShapeTable, ::testing::ValuesIn(kShapeCases),
    [](const auto& test) {
        std::string name;
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        for (const char* c = test.param.name; *c; c++)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The picture matches a circle of radius 5 around (4.5, 4.5). In the top row the vertical distance
// is 4.5, leaving sqrt(25 - 20.25), about 2.18, sideways, so just the offsets 0.5 and 1.5 fit on
// each side: four pixels.
TEST_F(PainterShapesTest, FilledEllipseIsTheDiscOfPixelCentres)
{
    painter.FillEllipse(BRect(0, 0, 9, 9));
    EXPECT_EQ(canvas.Picture(0, 0, 9, 9),
        "...####...\n"
        ".########.\n"
        ".########.\n"
        "##########\n"
        "##########\n"
        "##########\n"
        "##########\n"
        ".########.\n"
        ".########.\n"
        "...####...\n");
}

TEST_F(PainterShapesTest, EllipsesAreSymmetric)
{
    // The boxes mix odd and even sizes (10 x 10, 29 x 10, 5 x 16, 18 x 31), so the centre lies on
    // a pixel in some directions and between two pixels in others.
    const BRect boxes[] = {BRect(1, 1, 10, 10), BRect(2, 3, 30, 12), BRect(5, 5, 9, 20), BRect(3, 3, 20, 33)};
    for (BRect box : boxes) {
        for (int pen : {1, 2, 3, 4}) {
            for (bool fill : {true, false}) {
                canvas.Reset();
                painter.SetPenSize(pen);
                fill ? painter.FillEllipse(box) : painter.StrokeEllipse(box);
                PixelSet set = canvas.Changed();
                SCOPED_TRACE(testing::Message() << "box " << box.left << "," << box.top << "," << box.right
                                                << "," << box.bottom << " pen " << pen << " fill " << fill);
                // An empty set equals its own mirror image, so without this check a painter that
                // draws nothing would pass.
                EXPECT_FALSE(set.empty());
                EXPECT_EQ(Mirrored(set, box, true), set);
                EXPECT_EQ(Mirrored(set, box, false), set);
            }
        }
    }
}

// The pen size is left at the painter's initial value here. The fill is drawn first and serves as
// the reference from which the expected outline is computed.
TEST_F(PainterShapesTest, ThinStrokesAreTheBorderOfTheirFill)
{
    struct Case {
        const char* name;
        void (*fill)(Painter&);
        void (*stroke)(Painter&);
    };
    const Case cases[] = {
        {"ellipse", [](Painter& p) { p.FillEllipse(BRect(2, 2, 30, 20)); },
            [](Painter& p) { p.StrokeEllipse(BRect(2, 2, 30, 20)); }},
        {"round rect", [](Painter& p) { p.FillRoundRect(BRect(2, 2, 30, 20), 6, 4); },
            [](Painter& p) { p.StrokeRoundRect(BRect(2, 2, 30, 20), 6, 4); }},
        {"rect", [](Painter& p) { p.FillRect(BRect(2, 2, 30, 20)); },
            [](Painter& p) { p.StrokeRect(BRect(2, 2, 30, 20)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.Reset();
        c.fill(painter);
        PixelSet filled = canvas.Changed();
        canvas.Reset();
        c.stroke(painter);
        PixelSet stroked = canvas.Changed();
        for (auto [x, y] : filled) {
            // A pixel is border when at least one of its four direct neighbours lies outside the
            // fill. Diagonal neighbours do not count, so a pixel touching the outside only at a
            // corner must stay unstroked.
            bool border = !filled.count({x - 1, y}) || !filled.count({x + 1, y}) || !filled.count({x, y - 1})
                || !filled.count({x, y + 1});
            EXPECT_EQ(stroked.count({x, y}) == 1, border) << x << "," << y;
        }
        // The loop above looks at filled pixels only; this one catches stroke pixels that fall
        // outside the fill.
        for (auto p : stroked)
            EXPECT_TRUE(filled.count(p)) << p.first << "," << p.second;
    }
}

TEST_F(PainterShapesTest, WideEllipseIsCentredOnTheOutermostPixelCentres)
{
    painter.SetPenSize(3);
    painter.StrokeEllipse(BRect(5, 5, 25, 25));   // 21 pixels across, centre 15
    // The row and the column through the centre cut the ring where it runs at right angles to
    // them, so the full pen width shows: one pixel either side of 5 and of 25.
    std::vector<int32> row, column;
    for (int32 x = 0; x < canvas.Width(); x++)
        if (canvas.At(x, 15) == kBlack)
            row.push_back(x);
    for (int32 y = 0; y < canvas.Height(); y++)
        if (canvas.At(15, y) == kBlack)
            column.push_back(y);
    EXPECT_EQ(row, (std::vector<int32>{4, 5, 6, 24, 25, 26}));
    EXPECT_EQ(column, (std::vector<int32>{4, 5, 6, 24, 25, 26}));
}

TEST_F(PainterShapesTest, RoundRectCornersAreCutAndEdgesStraight)
{
    // Each corner loses three pixels, two in the outer row and one in the next, which is where the
    // 4 * 3 in the shape table comes from.
    painter.FillRoundRect(BRect(0, 0, 19, 9), 4, 4);
    EXPECT_EQ(canvas.Picture(0, 0, 19, 9),
        "..################..\n"
        ".##################.\n"
        "####################\n"
        "####################\n"
        "####################\n"
        "####################\n"
        "####################\n"
        "####################\n"
        ".##################.\n"
        "..################..\n");
}

TEST_F(PainterShapesTest, LinesDoNotDependOnTheirDirection)
{
    // The lines of slope 1/2 are the hard ones: from (0, 0) to (10, 5), y is exactly 0.5 at x = 1,
    // so a tie rounded along the drawing direction would give different pixels when reversed. The
    // other two lines fall in x or y and include a steep one.
    const BPoint ends[][2] = {{{0, 0}, {10, 5}}, {{3, 17}, {20, 2}}, {{0, 0}, {4, 2}}, {{5, 30}, {7, 3}}};
    for (auto& e : ends) {
        canvas.Reset();
        painter.StrokeLine(e[0], e[1]);
        PixelSet forward = canvas.Changed();
        canvas.Reset();
        painter.StrokeLine(e[1], e[0]);
        EXPECT_EQ(canvas.Changed(), forward);
        // One pixel per step along the longer axis.
        int32 steps = int32(std::max(std::fabs(e[1].x - e[0].x), std::fabs(e[1].y - e[0].y))) + 1;
        EXPECT_EQ(int32(forward.size()), steps);
        EXPECT_TRUE(forward.count({int32(e[0].x), int32(e[0].y)}));
        EXPECT_TRUE(forward.count({int32(e[1].x), int32(e[1].y)}));
    }
}

TEST_F(PainterShapesTest, ArcsKeepTheirAngles)
{
    // A 21 x 21 circle centred on (20, 20); angles count counter-clockwise
    // from 3 o'clock on the screen, that is upwards first.
    const BRect box(10, 10, 30, 30);
    // The second angle is a sweep, not an end angle, which is why (90, -90) below must give this
    // same quarter.
    painter.FillArc(box, 0, 90);
    PixelSet quarter = canvas.Changed();
    ASSERT_FALSE(quarter.empty());
    // Screen y grows downwards, so the upper right quarter has x of at least 20 and y of at most
    // 20. The centre lines themselves belong to it.
    for (auto [x, y] : quarter) {
        EXPECT_GE(x, 20);
        EXPECT_LE(y, 20);
    }
    EXPECT_TRUE(quarter.count({30, 20}));
    EXPECT_TRUE(quarter.count({20, 10}));
    EXPECT_TRUE(quarter.count({27, 13}));

    canvas.Reset();
    painter.FillArc(box, 90, -90);   // the same quarter, swept the other way
    EXPECT_EQ(canvas.Changed(), quarter);

    canvas.Reset();
    painter.StrokeArc(box, 180, 180);   // the lower half of the ring only
    PixelSet lower = canvas.Changed();
    ASSERT_FALSE(lower.empty());
    for (auto [x, y] : lower)
        EXPECT_GE(y, 20);
    EXPECT_TRUE(lower.count({20, 30}));
    // The stroke follows the curve alone; lines from the arc's ends to the centre would set this
    // pixel.
    EXPECT_FALSE(lower.count({20, 20}));

    canvas.Reset();
    // A full sweep must match the ellipse pixel for pixel, with no seam at the start angle.
    painter.FillArc(box, 0, 360);
    PixelSet full = canvas.Changed();
    canvas.Reset();
    painter.FillEllipse(box);
    EXPECT_EQ(canvas.Changed(), full);
}

TEST_F(PainterShapesTest, PolygonsOpenAndClosedAndConcave)
{
    const BPoint points[] = {{0, 0}, {10, 0}, {10, 10}};
    painter.StrokePolygon(points, 3, false);
    EXPECT_EQ(canvas.CountChanged(), 21);   // two edges sharing a corner
    // (5, 5) lies on the diagonal from the last point back to the first, so it tells whether the
    // closing edge was drawn.
    EXPECT_FALSE(canvas.Changed().count({5, 5}));
    canvas.Reset();
    painter.StrokePolygon(points, 3, true);
    EXPECT_TRUE(canvas.Changed().count({5, 5}));

    // A U shape: the notch stays empty.
    const BPoint u[] = {{0, 0}, {4, 0}, {4, 10}, {10, 10}, {10, 0}, {14, 0}, {14, 14}, {0, 14}};
    canvas.Reset();
    painter.FillPolygon(u, 8);
    // One sample in the notch, one in each arm and one in the base. Filling the outline as if it
    // were convex would blacken the first.
    EXPECT_EQ(canvas.At(7, 5), kWhite);
    EXPECT_EQ(canvas.At(2, 5), kBlack);
    EXPECT_EQ(canvas.At(12, 5), kBlack);
    EXPECT_EQ(canvas.At(7, 12), kBlack);
    EXPECT_EQ(canvas.ChangedFrame(), BRect(0, 0, 14, 14));
}

TEST_F(PainterShapesTest, WidePolylineJoinsWithoutDoubleDrawing)
{
    // Drawn in invert mode, a pixel covered twice would come back white.
    painter.SetDrawingMode(B_OP_INVERT);
    painter.SetPenSize(3);
    painter.SetLineMode(B_BUTT_CAP, B_MITER_JOIN);
    const BPoint points[] = {{5, 5}, {25, 5}, {25, 25}};
    painter.StrokePolygon(points, 3, false);
    // The two segments overlap around this corner, so it is where a double inversion would show.
    EXPECT_EQ(canvas.At(25, 5), kBlack);
    EXPECT_EQ(canvas.At(26, 4), kBlack);   // the miter corner
    EXPECT_EQ(canvas.At(15, 5), kBlack);
    EXPECT_EQ(canvas.At(25, 15), kBlack);
    EXPECT_EQ(canvas.Count(kBlack), canvas.CountChanged());
}

TEST_F(PainterShapesTest, OriginMovesAndClippingLimitsDrawing)
{
    painter.SetOrigin(BPoint(10, 20));
    painter.FillRect(BRect(0, 0, 1, 1));
    EXPECT_EQ(canvas.ChangedFrame(), BRect(10, 20, 11, 21));
    EXPECT_EQ(canvas.CountChanged(), 4);

    canvas.Reset();
    // The clip is two separate pieces, 5 x 5 and 2 x 21 pixels, so the fill must leave the gap
    // between them untouched.
    BRegion clip(BRect(0, 0, 4, 4));
    clip.Include(BRect(20, 10, 21, 30));
    painter.SetOrigin(B_ORIGIN);
    painter.SetClipping(&clip);
    painter.FillRect(BRect(0, 0, 100, 100));
    EXPECT_EQ(canvas.CountChanged(), 25 + 2 * 21);
    for (auto [x, y] : canvas.Changed())
        EXPECT_TRUE(clip.Contains(BPoint(x, y)));

    canvas.Reset();
    painter.StrokeLine(BPoint(0, 2), BPoint(47, 2));
    // Row 2 crosses only the first piece; the second starts at y = 10.
    EXPECT_EQ(canvas.CountChanged(), 5);
    canvas.Reset();
    painter.FillEllipse(BRect(0, 0, 47, 39));
    for (auto [x, y] : canvas.Changed())
        EXPECT_TRUE(clip.Contains(BPoint(x, y)));

    canvas.Reset();
    // A null pointer lifts the clipping, and the canvas bounds alone limit the fill. The empty
    // region further down means the opposite: nothing may be drawn.
    painter.SetClipping(nullptr);
    painter.FillRect(BRect(0, 0, 100, 100));
    EXPECT_EQ(canvas.CountChanged(), 100 * 40);

    BRegion empty;
    canvas.Reset();
    painter.SetClipping(&empty);
    painter.FillRect(BRect(0, 0, 100, 100));
    painter.StrokeLine(BPoint(0, 0), BPoint(40, 30));
    EXPECT_EQ(canvas.CountChanged(), 0);
}

TEST_F(PainterShapesTest, CoordinatesFarOutsideOrNotNumbersAreSafe)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    painter.FillRect(BRect(-5, -5, 2, 2));
    EXPECT_EQ(canvas.CountChanged(), 9);

    canvas.Reset();
    // The ends are about two billion pixels apart, so the line has to be cut to the canvas width
    // rather than walked step by step.
    painter.StrokeLine(BPoint(-1e9f, 7), BPoint(1e9f, 7));
    EXPECT_EQ(canvas.CountChanged(), 100);
    EXPECT_EQ(canvas.ChangedFrame(), BRect(0, 7, 99, 7));

    canvas.Reset();
    // These five calls share one check, which works because each of them must leave the canvas
    // untouched.
    painter.FillRect(BRect(nan, 0, 10, 10));
    painter.StrokeLine(BPoint(nan, nan), BPoint(3, 3));
    painter.FillEllipse(BRect(0, 0, inf, 5));
    painter.FillArc(BRect(0, 0, 9, 9), nan, 90);
    painter.StrokeArc(BRect(0, 0, 9, 9), 0, inf);
    EXPECT_EQ(canvas.CountChanged(), 0);
    painter.SetPenSize(3);
    // 1e30 does not fit in an int32, and converting such a float directly is undefined behaviour
    // in C++, so it has to be limited while still a float.
    painter.StrokeLine(BPoint(1e30f, 0), BPoint(-1e30f, 3));
    const BPoint weird[] = {{nan, 0}, {5, 5}, {0, inf}};
    painter.FillPolygon(weird, 3);
    painter.StrokePolygon(weird, 3, true);
    painter.FillPolygon(nullptr, 3);
    painter.FillRect(BRect(1e9f, 1e9f, 2e9f, 2e9f));
    SUCCEED();   // reaching here without a crash or a hang is the test
}

TEST_F(PainterShapesTest, PatternsAlignToTheTargetGrid)
{
    // Red sets the low-colour pixels apart from the white background, so painted and skipped
    // pixels can be told from each other.
    painter.SetLowColor(kRed);
    painter.FillRect(BRect(0, 0, 7, 7), B_MIXED_COLORS);
    for (int32 y = 0; y < 8; y++)
        for (int32 x = 0; x < 8; x++)
            EXPECT_EQ(canvas.At(x, y), (x + y) % 2 == 0 ? kBlack : kRed) << x << "," << y;

    // Over skips the low-colour bits, and the pattern does not move with
    // the origin.
    canvas.Reset();
    painter.SetDrawingMode(B_OP_OVER);
    painter.SetOrigin(BPoint(1, 0));
    // The origin moves the rectangle to x = 1 to 8, while black stays on even x + y. That leaves
    // 2, 4, 6 and 8; a pattern moving along with the origin would blacken x = 1 instead.
    painter.FillRect(BRect(0, 0, 7, 0), B_MIXED_COLORS);
    EXPECT_EQ(canvas.At(1, 0), kWhite);
    EXPECT_EQ(canvas.At(2, 0), kBlack);
    EXPECT_EQ(canvas.Count(kRed), 0);
    EXPECT_EQ(canvas.CountChanged(), 4);

    canvas.Reset();
    // Copy mode is needed again because over would skip a pattern made only of low colour. The
    // origin is still (1, 0), which shifts the 4 x 4 square but not its count of 16.
    painter.SetDrawingMode(B_OP_COPY);
    painter.FillRect(BRect(0, 0, 3, 3), B_SOLID_LOW);
    EXPECT_EQ(canvas.Count(kRed), 16);
}

}   // namespace
