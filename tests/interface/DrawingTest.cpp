// Drawing through BView, into a window and into an off-screen bitmap: the
// pixel rules and the drawing modes reach the pixels the same way in both.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Bitmap.h"
#include "TestDesktop.h"
#include "View.h"
#include "Window.h"

namespace {

constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kRed = {255, 0, 0, 255};

// Where a test draws: a view filling a window, or a view on a bitmap.
class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    // Draws with the owner locked and returns the pixels afterwards.
    virtual TestImage Draw(const std::function<void(BView*)>& drawing) = 0;
};

class WindowCanvas : public DrawTarget {
public:
    // Waiting until idle lets the window's first white background reach the screen before a test
    // draws. Otherwise that clearing could come later and wipe the drawing out.
    WindowCanvas(TestDesktop& desktop) : fDesktop(desktop)
    {
        fWindow = new BWindow(BRect(50, 50, 50 + 119, 50 + 59), "Drawing", B_TITLED_WINDOW, 0);
        fView = new BView(BRect(0, 0, 119, 59), "canvas", B_FOLLOW_ALL, 0);
        fView->SetViewColor(kWhite);
        fWindow->AddChild(fView);
        fWindow->Show();
        fDesktop.WaitIdle();
    }
    ~WindowCanvas() override
    {
        // Quit() has to be called with the window locked. It also deletes the window and its view,
        // so there is neither an unlock nor a delete after it.
        EXPECT_TRUE(fWindow->Lock());
        fWindow->Quit();
    }
    TestImage Draw(const std::function<void(BView*)>& drawing) override
    {
        EXPECT_TRUE(fWindow->Lock());
        drawing(fView);
        // Drawing calls may be buffered. Sync() sees them carried out before the lock is given up
        // and the pixels are read.
        fView->Sync();
        fWindow->Unlock();
        fDesktop.WaitIdle();
        return fDesktop.WindowPixels(fWindow);
    }

private:
    TestDesktop& fDesktop;
    BWindow* fWindow;
    BView* fView;
};

class BitmapCanvas : public DrawTarget {
public:
    BitmapCanvas(color_space space)
        : fBitmap(std::make_unique<BBitmap>(BRect(0, 0, 119, 59), space, true))
    {
        fView = new BView(fBitmap->Bounds(), "canvas", B_FOLLOW_ALL, 0);
        fBitmap->Lock();
        fBitmap->AddChild(fView);
        // The white is filled in by hand so that the bitmap starts like the window, whose view
        // colour gives it. The high colour then goes back to black, so that tests do not start
        // with white on white.
        fView->SetHighColor(kWhite);
        fView->FillRect(fView->Bounds());
        fView->SetHighColor(0, 0, 0);
        fBitmap->Unlock();
    }
    TestImage Draw(const std::function<void(BView*)>& drawing) override
    {
        fBitmap->Lock();
        drawing(fView);
        fView->Sync();
        fBitmap->Unlock();
        return TestDesktop::BitmapPixels(fBitmap.get());
    }

private:
    std::unique_ptr<BBitmap> fBitmap;
    BView* fView;
};

enum class Target { kWindow, kBitmap32, kBitmapAlpha };

class DrawingTest : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override
    {
        // There is no default, so a new Target needs a case here or canvas stays null and the
        // first Draw() crashes.
        switch (GetParam()) {
            case Target::kWindow:
                canvas = std::make_unique<WindowCanvas>(desktop);
                break;
            case Target::kBitmap32:
                canvas = std::make_unique<BitmapCanvas>(B_RGB32);
                break;
            case Target::kBitmapAlpha:
                canvas = std::make_unique<BitmapCanvas>(B_RGBA32);
                break;
        }
    }
    // The window canvas refers to desktop and must close its window while that still exists, so it
    // goes first.
    void TearDown() override { canvas.reset(); }

    // Alpha is left out, as an RGB32 bitmap has no meaningful one. The channels are widened to int
    // before subtracting, so a difference may be negative.
    static bool SameColor(rgb_color a, rgb_color b, int tolerance = 0)
    {
        return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
            && std::abs(a.blue - b.blue) <= tolerance;
    }

    TestDesktop desktop;
    std::unique_ptr<DrawTarget> canvas;
};

TEST_P(DrawingTest, FillRectCoversBothEdges)
{
    TestImage image = canvas->Draw([](BView* view) {
        view->SetHighColor(kRed);
        view->FillRect(BRect(0, 0, 97, 17));
    });
    // Both edges are drawn: columns 0 to 97 are 98 and rows 0 to 17 are 18. The three pixels below
    // test the last corner and its neighbours just outside.
    EXPECT_EQ(image.CountColor(kRed), 98 * 18);
    EXPECT_TRUE(SameColor(image.At(97, 17), kRed));
    EXPECT_TRUE(SameColor(image.At(98, 17), kWhite));
    EXPECT_TRUE(SameColor(image.At(97, 18), kWhite));
}

TEST_P(DrawingTest, LinesSetTheirEndPointsAndContinueFromThePen)
{
    TestImage image = canvas->Draw([](BView* view) {
        view->SetHighColor(kRed);
        view->StrokeLine(BPoint(0, 5), BPoint(10, 5));
        EXPECT_EQ(view->PenLocation(), BPoint(10, 5));
        // With one point the line starts at the pen, which the first line left at (10, 5).
        view->StrokeLine(BPoint(10, 15));   // on from the pen
    });
    EXPECT_EQ(image.CountColor(kRed, BRect(0, 5, 10, 5)), 11);
    // The corner (10, 5) belongs to both lines and was counted in the row above. Rows 6 to 15 add
    // 10 pixels, and 11 + 10 make the total of 21.
    EXPECT_EQ(image.CountColor(kRed, BRect(10, 6, 10, 15)), 10);
    EXPECT_EQ(image.CountColor(kRed), 21);
}

TEST_P(DrawingTest, ShapesLandOnExactPixels)
{
    TestImage image = canvas->Draw([](BView* view) {
        view->SetHighColor(kRed);
        view->StrokeRect(BRect(0, 0, 9, 9));
        view->FillEllipse(BRect(20, 0, 29, 9));
    });
    // An outline one pixel wide around 10 x 10 has 4 * 10 - 4 = 36 pixels, as each corner is
    // shared by two sides.
    EXPECT_EQ(image.CountColor(kRed, BRect(0, 0, 9, 9)), 36);
    EXPECT_TRUE(SameColor(image.At(5, 5), kWhite));
    // The disc is symmetric within its 10 x 10 square and not anti-aliased.
    for (int y = 0; y < 10; y++) {
        for (int x = 0; x < 10; x++) {
            rgb_color c = image.At(20 + x, y);
            EXPECT_TRUE(SameColor(c, kRed) || SameColor(c, kWhite)) << x << "," << y;
            // Columns 20 and 29 mirror each other, so 20 + x pairs with 29 - x; the next line does
            // the same for rows 0 and 9.
            EXPECT_EQ(SameColor(c, kRed), SameColor(image.At(29 - x, y), kRed));
            EXPECT_EQ(SameColor(c, kRed), SameColor(image.At(20 + x, 9 - y), kRed));
        }
    }
    // Symmetry would also hold for an empty or a completely filled square, so the middle must be
    // red and the corner white.
    EXPECT_TRUE(SameColor(image.At(25, 5), kRed));
    EXPECT_TRUE(SameColor(image.At(20, 0), kWhite));
}

TEST_P(DrawingTest, BitmapsAreDrawnAtAPointAndStretched)
{
    BBitmap source(BRect(0, 0, 1, 1), B_RGBA32);
    uint32* pixels = static_cast<uint32*>(source.Bits());
    pixels[0] = 0xffff0000;   // red
    pixels[1] = 0xff00ff00;   // green
    // Padding is possible here too, so the second row starts at BytesPerRow() / 4 and not at index
    // 2.
    pixels[source.BytesPerRow() / 4] = 0xff0000ff;       // blue
    pixels[source.BytesPerRow() / 4 + 1] = 0xff000000;   // black
    TestImage image = canvas->Draw([&](BView* view) {
        view->DrawBitmap(&source, BPoint(1, 1));
        view->DrawBitmap(&source, source.Bounds(), BRect(10, 10, 13, 13));
    });
    EXPECT_TRUE(SameColor(image.At(1, 1), kRed));
    EXPECT_TRUE(SameColor(image.At(2, 1), make_color(0, 255, 0)));
    EXPECT_TRUE(SameColor(image.At(1, 2), make_color(0, 0, 255)));
    EXPECT_EQ(image.CountColor(kRed, BRect(10, 10, 13, 13)), 4);
    // Doubling 2 x 2 to 4 x 4 turns each source pixel into a 2 x 2 block. Red filling its quarter
    // and found nowhere else means that the stretch does not smooth.
    EXPECT_EQ(image.CountColor(kRed, BRect(10, 10, 11, 11)), 4);
    EXPECT_EQ(image.CountColor(make_color(0, 0, 0), BRect(12, 12, 13, 13)), 4);
}

TEST_P(DrawingTest, OverSkipsTransparentBitmapPixels)
{
    BBitmap source(BRect(0, 0, 1, 0), B_RGBA32);
    uint32* pixels = static_cast<uint32*>(source.Bits());
    pixels[0] = 0xffff0000;
    // The colour is kept non-zero under alpha 0, so that a copy can be told from a skipped pixel.
    pixels[1] = 0x000000ff;   // transparent blue
    TestImage copied = canvas->Draw([&](BView* view) {
        view->SetDrawingMode(B_OP_OVER);
        view->DrawBitmap(&source, BPoint(0, 0));
        // The mode stays with the view between calls, so it is set back for the second row.
        view->SetDrawingMode(B_OP_COPY);
        view->DrawBitmap(&source, BPoint(0, 1));
    });
    EXPECT_TRUE(SameColor(copied.At(0, 0), kRed));
    EXPECT_TRUE(SameColor(copied.At(1, 0), kWhite)) << "over keeps what was there";
    EXPECT_TRUE(SameColor(copied.At(1, 1), make_color(0, 0, 255))) << "copy writes it";
}

TEST_P(DrawingTest, AlphaBlendsTheHighColourOverTheDestination)
{
    TestImage image = canvas->Draw([](BView* view) {
        view->SetDrawingMode(B_OP_ALPHA);
        view->SetHighColor(0, 0, 0, 51);   // 20 % black
        view->FillRect(BRect(0, 0, 4, 4));
    });
    // 51 of 255 is 0.2, so white keeps 255 * 0.8 = 204 in each channel. The tolerance of 1 allows
    // for rounding.
    EXPECT_TRUE(SameColor(image.At(2, 2), make_color(204, 204, 204), 1));
}

TEST_P(DrawingTest, TextIsDrawnInTheHighColourNearItsBaseline)
{
    TestImage image = canvas->Draw([](BView* view) {
        BFont font(be_plain_font);
        font.SetSize(14);
        view->SetFont(&font);
        view->SetHighColor(0, 0, 0);
        view->SetLowColor(kWhite);
        // The point is the left end of the baseline. Neither letter reaches below it, so no dark
        // pixel may lie under row 30.
        view->DrawString("Hi", BPoint(10, 30));
    });
    int32 dark = 0;
    for (int32 y = 0; y < image.height; y++)
        for (int32 x = 0; x < image.width; x++)
            if (image.At(x, y).red < 100) {
                dark++;
                EXPECT_GE(x, 10);
                EXPECT_LE(y, 30);
                EXPECT_GE(y, 15);
            }
    // Without this the test would pass when no text was drawn, as the checks in the loop would
    // never run.
    EXPECT_GT(dark, 10);
}

INSTANTIATE_TEST_SUITE_P(Targets, DrawingTest,
    ::testing::Values(Target::kWindow, Target::kBitmap32, Target::kBitmapAlpha),
    [](const ::testing::TestParamInfo<Target>& test) {
        switch (test.param) {
            case Target::kWindow:
                return "Window";
            case Target::kBitmap32:
                return "BitmapRGB32";
            // This covers kBitmapAlpha. A further Target needs its own case, because it would get
            // the same name and test names must be unique.
            default:
                return "BitmapRGBA32";
        }
    });

// Alpha in an off-screen RGBA32 bitmap, as drag images are built.
class AlphaBitmapTest : public ::testing::Test {
protected:
    // The bitmap stays locked from here to TearDown(), so the tests draw through view directly.
    // The bitmap owns the view and deletes it.
    void SetUp() override
    {
        bitmap = std::make_unique<BBitmap>(BRect(0, 0, 9, 9), B_RGBA32, true);
        view = new BView(bitmap->Bounds(), "", 0, 0);
        bitmap->Lock();
        bitmap->AddChild(view);
    }
    void TearDown() override { bitmap->Unlock(); }

    // Reads the bitmap anew on each call, so it shows the drawing done so far.
    rgb_color Pixel(int32 x, int32 y) { return TestDesktop::BitmapPixels(bitmap.get()).At(x, y); }

    std::unique_ptr<BBitmap> bitmap;
    BView* view = nullptr;
};

TEST_F(AlphaBitmapTest, CopyWritesColourAndAlphaAsTheyAre)
{
    view->SetHighColor(B_TRANSPARENT_COLOR);
    view->FillRect(view->Bounds());
    EXPECT_EQ(Pixel(3, 3), B_TRANSPARENT_COLOR);
    // Drawn over a cleared bitmap in the default copy mode: alpha 30 must arrive as 30, whereas
    // blending would weigh the colour by it.
    view->SetHighColor(0, 0, 0, 30);
    view->StrokeLine(BPoint(0, 0), BPoint(9, 0));
    EXPECT_EQ(Pixel(4, 0), make_color(0, 0, 0, 30));
}

struct BlendCase {
    source_alpha srcAlpha;
    alpha_function function;
    uint8 expectedAlpha;   // after two fills with red at alpha 150 over transparent
};

// The base fixture takes no parameter, so the interface is added beside it to make GetParam()
// available.
class AlphaBlendingTest : public AlphaBitmapTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(AlphaBlendingTest, CompositeBuildsUpAlphaOverlayKeepsIt)
{
    const BlendCase& c = GetParam();
    // The clearing has to come before the mode changes: in copy mode it writes zeros, while
    // blending with alpha 0 would leave the pixels as they were.
    view->SetHighColor(0, 0, 0, 0);
    view->FillRect(view->Bounds());
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetBlendingMode(c.srcAlpha, c.function);
    view->SetHighColor(255, 0, 0, 150);
    view->FillRect(BRect(0, 0, 4, 4));
    view->FillRect(BRect(0, 0, 4, 4));
    rgb_color result = Pixel(2, 2);
    EXPECT_NEAR(result.alpha, c.expectedAlpha, 1);
    // At alpha 0 the pixel is invisible and its colour says nothing, so red is checked for the
    // composite cases alone.
    if (c.expectedAlpha != 0) {
        EXPECT_EQ(result.red, 255);
    }
    EXPECT_EQ(Pixel(7, 7).alpha, 0) << "outside the fill";
}

// Composite adds to what is there: 150 + 150 * (255 - 150) / 255 is about 212 after two fills.
// Overlay leaves the destination's alpha at 0. A fill has no pixels of its own, so both alpha
// sources take the 150 of the high colour.
INSTANTIATE_TEST_SUITE_P(Modes, AlphaBlendingTest,
    ::testing::Values(BlendCase{B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE, 212},
        BlendCase{B_PIXEL_ALPHA, B_ALPHA_COMPOSITE, 212},
        BlendCase{B_CONSTANT_ALPHA, B_ALPHA_OVERLAY, 0},
        BlendCase{B_PIXEL_ALPHA, B_ALPHA_OVERLAY, 0}));

TEST_F(AlphaBitmapTest, ConstantAlphaDrawsABitmapAtTheHighColoursOpacity)
{
    BBitmap source(BRect(0, 0, 0, 0), B_RGBA32);
    *static_cast<uint32*>(source.Bits()) = 0xff0000ff;   // opaque blue
    view->SetHighColor(0, 0, 0, 0);
    view->FillRect(view->Bounds());
    view->SetDrawingMode(B_OP_ALPHA);
    // The source is opaque, so the expected alpha of 150 can come from this colour alone. Its red
    // must not show: the bitmap supplies the colour, which is why blue is 255 in the result.
    view->SetHighColor(255, 0, 0, 150);
    view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE);
    view->DrawBitmap(&source, BPoint(1, 1));
    rgb_color result = Pixel(1, 1);
    EXPECT_NEAR(result.alpha, 150, 1);
    EXPECT_EQ(result.blue, 255);
}

}   // namespace
