/*
 * Checks two display buttons, each an LCD window with a number or wedge in it and a knob beside
 * it, by what they report, hold and draw. Each test starts from a speed, a volume and a blank
 * button in one window, changes values through SetValue or a simulated drag, and then reads the
 * window's message log or the pixels on screen. Drawing is judged by subtracting the blank
 * button's LCD window, so that button has to stay at 0. Values are read and set under Locked, and
 * the log is cleared before the step whose reports are counted.
 */
#include <atomic>

#include "ControlFixture.h"
#include "Knob.h"
#include "MessageCodes.h"
#include "SpeedDisplayButton.h"
#include "VolumeDisplayButton.h"

using namespace control_test;

namespace {

// Where the LCD window lies in a display button.
constexpr float kDisplayTop = 7;
// BRect edges are inclusive, so this is 33 columns by 18 rows. Row 0 of an image taken from it is
// row 7 of the button.
const BRect kDisplayArea(0, 7, 32, 24);

class DisplayButtonTest : public ControlTest {
protected:
    // The fixture and the window have to exist before buttons can be added. The three frames lie
    // side by side without overlap, so no button covers pixels read from another. The log is
    // cleared last, so each test counts from an empty log.
    void SetUp() override
    {
        ControlTest::SetUp();
        ShowWindow(BRect(100, 100, 399, 159));
        speed = new SpeedDisplayButton(BRect(100, 0, 153, 25), "speed", new BMessage(kMsgSpeed));
        volume = new VolumeDisplayButton(BRect(200, 0, 253, 25), "volume", new BMessage(kMsgVolume));
        // An empty window to compare with: the volume display at 0 shows
        // the bare picture.
        blank = new VolumeDisplayButton(BRect(10, 0, 63, 25), "blank", new BMessage(kMsgVolume));
        AddToParent(speed);
        AddToParent(volume);
        AddToParent(blank);
        window->log.Clear();
    }

    int32 ValueOf(DisplayButton* button)
    {
        int32 value = 0;
        Locked(button, [&] { value = button->Value(); });
        return value;
    }
    void Set(DisplayButton* button, int32 value)
    {
        Locked(button, [&] { button->SetValue(value); });
    }
    // Relies on the knob being the button's first child. The cast gives null if that child is
    // something else.
    Knob* KnobOf(DisplayButton* button) { return dynamic_cast<Knob*>(button->ChildAt(0)); }

    // How much darker each pixel of the LCD window is than the bare window,
    // in the LCD window's own coordinates (0..32, 0..17).
    std::vector<std::vector<int32>> Ink(DisplayButton* button)
    {
        // Both images are taken from the same area of their buttons, so the frame and background
        // cancel out and the drawn content remains. Positive numbers are darker than the bare
        // window: a pixel of luminance 60 over a bare 200 gives 140.
        TestImage shown = ViewPixels(button, kDisplayArea);
        TestImage bare = ViewPixels(blank, kDisplayArea);
        std::vector<std::vector<int32>> ink(shown.height, std::vector<int32>(shown.width));
        for (int32 y = 0; y < shown.height; y++)
            for (int32 x = 0; x < shown.width; x++)
                ink[y][x] = luminance(bare.At(x, y)) - luminance(shown.At(x, y));
        return ink;
    }
    // The comparison is strict: a threshold of 0 finds the faintest darkening, while the default 2
    // forgives differences of one or two levels.
    static bool ColumnHasInk(const std::vector<std::vector<int32>>& ink, int32 x, int32 threshold = 2)
    {
        for (const auto& row : ink)
            if (row[x] > threshold)
                return true;
        return false;
    }
    // The first and last column with ink, (-1, -1) without any.
    static std::pair<int32, int32> InkColumns(const std::vector<std::vector<int32>>& ink)
    {
        int32 first = -1, last = -1;
        // The threshold of 20 skips faint antialiased edges, so the columns found are those of the
        // strokes proper. The first hit fixes the left end, and later hits move the right one.
        for (int32 x = 0; x < static_cast<int32>(ink[0].size()); x++)
            if (ColumnHasInk(ink, x, 20)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }

    SpeedDisplayButton* speed = nullptr;
    VolumeDisplayButton* volume = nullptr;
    VolumeDisplayButton* blank = nullptr;
};

TEST_F(DisplayButtonTest, StartAtTheBottomOfTheirRanges)
{
    EXPECT_EQ(ValueOf(speed), 40);
    EXPECT_EQ(ValueOf(volume), 0);
    Knob* speedKnob = KnobOf(speed);
    ASSERT_NE(speedKnob, nullptr);
    EXPECT_EQ(speedKnob->Minimum(), 40);
    EXPECT_EQ(speedKnob->Maximum(), 600);
    EXPECT_EQ(speedKnob->Value(), 40);
    EXPECT_EQ(KnobOf(volume)->Maximum(), 127);
    EXPECT_TRUE(window->log.Messages().empty()) << "nothing reported while being built";

    // At 0 the volume must match the blank button exactly, hence the threshold of 0 over all 33
    // columns.
    auto ink = Ink(volume);
    for (int32 x = 0; x < 33; x++)
        EXPECT_FALSE(ColumnHasInk(ink, x, 0)) << "column " << x;
    auto [first, last] = InkColumns(Ink(speed));
    EXPECT_GE(first, 2);
    EXPECT_LE(last, 30);
}

// The rows build on each other, since each starts from the value the previous one left, so their
// order matters. The value asked for is compared before clamping: 1000 differs from the shown 600
// and is reported again as 600, while 600 itself is silent.
TEST_F(DisplayButtonTest, SetValueReportsEveryCallWithADifferentValue)
{
    struct Case {
        const char* what;
        int32 set;
        int32 shown;
        bool reports;
    };
    const Case cases[] = {
        {"inside the range", 200, 200, true},
        {"above the range", 1000, 600, true},
        {"above again: clamped to what it shows, still reported", 1000, 600, true},
        {"the value it shows", 600, 600, false},
        {"below the range", 10, 40, true},
        {"the minimum it shows", 40, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->log.Clear();
        Set(speed, c.set);
        EXPECT_EQ(ValueOf(speed), c.shown);
        EXPECT_EQ(KnobOf(speed)->Value(), c.shown);
        std::vector<int32> expected;
        if (c.reports)
            expected.push_back(c.shown);
        // The report carries the clamped value, not the one passed in: setting 10 has to log 40.
        EXPECT_EQ(window->log.Values(), expected);
        for (const BMessage& message : window->log.Messages())
            EXPECT_EQ(message.what, kMsgSpeed);
    }
    EXPECT_TRUE(parent->log.Messages().empty());
    EXPECT_TRUE(app->log.Messages().empty());
}

TEST_F(DisplayButtonTest, SettingTheShownValueNeitherReportsNorRedraws)
{
    struct CountingSpeed : public SpeedDisplayButton {
        CountingSpeed()
            : SpeedDisplayButton(BRect(100, 30, 153, 55), "counting", new BMessage(kMsgSpeed))
        {
        }
        void Draw(BRect updateRect) override
        {
            draws++;
            SpeedDisplayButton::Draw(updateRect);
        }
        // Atomic because the test reads the count without holding the window's lock while Draw
        // raises it.
        std::atomic<int32> draws{0};
    };
    auto* counting = new CountingSpeed();
    AddToParent(counting);
    // Moves the display off its starting value first, so that the second call with 120 is a true
    // repeat and the draw count read in between is a fair baseline.
    Set(counting, 120);
    window->log.Clear();
    int32 before = counting->draws;
    Set(counting, 120);
    EXPECT_EQ(counting->draws, before);
    EXPECT_TRUE(window->log.Messages().empty());
    Set(counting, 121);
    EXPECT_GT(counting->draws, before) << "a new value is shown";
    EXPECT_EQ(window->log.Values(), std::vector<int32>{121});
}

// The pointer is put back at the press point after each vertical step, so each offset counts from
// the anchor and not from the last position: 100 + 2 = 102, 102 + 3 = 105, 105 - 1 = 104. At the
// release the knob sends 104 once more, but the display already shows it and stays silent, which
// leaves three messages.
TEST_F(DisplayButtonTest, KnobDragReachesTheWindowAsTheDisplaysOwnMessage)
{
    Set(volume, 100);
    window->log.Clear();
    desktop.MoveTo(KnobOf(volume), BPoint(9, 9));
    BPoint anchor = desktop.PointerPosition();
    desktop.Press();
    desktop.MoveTo(anchor - BPoint(0, 2));
    desktop.MoveTo(anchor - BPoint(0, 3));
    desktop.MoveTo(anchor + BPoint(0, 1));
    desktop.Release();
    // The knob's own reports go to the display; the display reports each
    // change once, and the knob's closing report changes nothing.
    EXPECT_EQ(window->log.Codes(), (std::vector<uint32>{kMsgVolume, kMsgVolume, kMsgVolume}));
    EXPECT_EQ(window->log.Values(), (std::vector<int32>{102, 105, 104}));
    EXPECT_EQ(ValueOf(volume), 104);
    EXPECT_TRUE(parent->log.Messages().empty());

    window->log.Clear();
    desktop.MoveTo(KnobOf(speed), BPoint(9, 9));
    anchor = desktop.PointerPosition();
    // Shift makes a pixel count ten, so five pixels up from the starting 40 give 40 + 50 = 90. The
    // modifier is reset afterwards so that it doesn't outlive the drag.
    desktop.SetModifiers(B_SHIFT_KEY);
    desktop.Press();
    desktop.MoveTo(anchor - BPoint(0, 5));
    desktop.Release();
    desktop.SetModifiers(0);
    EXPECT_EQ(window->log.Codes(), std::vector<uint32>{kMsgSpeed});
    EXPECT_EQ(window->log.Values(), std::vector<int32>{90});
}

TEST_F(DisplayButtonTest, SpeedIsRightAlignedAtColumnThirty)
{
    // One past the last column, so the first number passes the comparison wherever it starts.
    int32 previousFirst = 33;
    for (int32 value : {40, 99, 200, 600, 111}) {
        SCOPED_TRACE(value);
        Set(speed, value);
        auto ink = Ink(speed);
        auto [first, last] = InkColumns(ink);
        EXPECT_GE(last, 27) << "the number ends at the right of the window";
        EXPECT_LE(last, 30);
        EXPECT_GE(first, 2);
        // 111 is left out of the comparison because the digit 1 can be narrower than the others
        // and so begin further right with the same number of digits. The other values are ordered
        // so that the digit count never falls.
        if (value != 111) {
            EXPECT_LE(first, previousFirst) << "more digits reach further left";
            previousFirst = first;
        }
        // The baseline is row 14: nothing below it but the descent-free
        // digits' antialiasing.
        for (int32 x = 0; x < 33; x++)
            EXPECT_LE(ink[16][x], 2) << "column " << x;
    }
    Screenshot(window, "displays");
}

TEST_F(DisplayButtonTest, VolumeWedgeGrowsOnEvenColumnsAndDarkensDownwards)
{
    // A single stroke is one pixel, at column 4 of row 14, and the rest of the window has to equal
    // the blank one.
    Set(volume, 1);
    auto ink = Ink(volume);
    for (int32 y = 0; y < 18; y++)
        for (int32 x = 0; x < 33; x++)
            EXPECT_EQ(ink[y][x] > 0, x == 4 && y == 14) << "(" << x << ", " << y << ")";

    // At full volume the wedge has 13 columns, the even ones from 4 to 28, with the odd ones left
    // bare between them. The brightness comparisons below pin its shape: taller to the right,
    // darker towards the bottom.
    Set(volume, 127);
    ink = Ink(volume);
    for (int32 x = 0; x < 33; x++) {
        bool expected = x >= 4 && x <= 28 && x % 2 == 0;
        EXPECT_EQ(ColumnHasInk(ink, x, 0), expected) << "column " << x;
    }
    EXPECT_GT(ink[3][28], 0) << "the last strokes reach the top of the box";
    EXPECT_EQ(ink[2][28], 0) << "but never above it";
    EXPECT_GT(ink[14][28], ink[3][28]) << "darker at the bottom";
    EXPECT_GT(ink[14][4], ink[14][28]) << "the first column carries the most strokes";

    // About half the range fills seven of the 13 columns, 4 to 16, so column 18 must still be
    // bare.
    Set(volume, 64);
    ink = Ink(volume);
    EXPECT_TRUE(ColumnHasInk(ink, 16, 0));
    EXPECT_FALSE(ColumnHasInk(ink, 18, 0)) << "64 strokes end at column 16";
    Screenshot(window, "displays-volume");
}

TEST_F(DisplayButtonTest, LabelIsGreyAboveTheWindowAndTheKnobSitsBesideIt)
{
    // Rows 0 to 6 end just above the LCD window at row 7, so its dark digits can't be taken for
    // label ink. Without a label the darkest pixel would be the background, which the upper bound
    // is there to catch.
    TestImage label = ViewPixels(speed, BRect(0, 0, 30, 6));
    int32 darkest = 255;
    for (int32 y = 0; y < label.height; y++)
        for (int32 x = 0; x < label.width; x++)
            darkest = std::min(darkest, luminance(label.At(x, y)));
    EXPECT_GE(darkest, 80) << "no ink darker than the label colour";
    EXPECT_LE(darkest, 140) << "the label is drawn";
    // The knob at its minimum: the red dot lower left of the picture's
    // centre, the picture at (35, 7).
    for (DisplayButton* button : {static_cast<DisplayButton*>(speed),
             static_cast<DisplayButton*>(volume)}) {
        // The dot is looked for at (5, 14) within the picture, which is (40, 21) in the button.
        EXPECT_TRUE(same_rgb(desktop.PixelAt(button, BPoint(35 + 5, kDisplayTop + 14)),
            make_color(255, 0, 0)));
    }
}

TEST_F(DisplayButtonTest, LabelEdgesMixTheGreyWithTheLightLowColour)
{
    // The same display on a dark strip: the label's antialiased edges are
    // mixed with the low colour (247, 247, 247), not with what lies under
    // them, so both look alike pixel for pixel and every inked pixel is a
    // grey between the label colour and the low colour.
    constexpr rgb_color kDark = {40, 60, 90, 255};
    // Lies below the row of buttons and is larger than the button it holds, so the strip surrounds
    // the label on the dark side as the parent does on the light one.
    auto* strip = new TargetView(BRect(10, 30, 69, 59), "dark strip", kDark);
    AddToParent(strip);
    auto* onDark = new SpeedDisplayButton(BRect(0, 0, 53, 25), "speed", new BMessage(kMsgSpeed));
    Locked(strip, [&] { strip->AddChild(onDark); });

    // Ends before the knob at column 35 and above the LCD window at row 7, so nothing but the
    // label and its background is compared.
    const BRect labelArea(0, 0, 34, 6);
    TestImage light = ViewPixels(speed, labelArea);
    TestImage dark = ViewPixels(onDark, labelArea);
    rgb_color lightBackground = parent->ViewColor();
    int32 inked = 0;
    for (int32 y = 0; y < light.height; y++)
        for (int32 x = 0; x < light.width; x++) {
            rgb_color onLight = light.At(x, y);
            rgb_color onStrip = dark.At(x, y);
            // A pixel counts as ink if it differs from the background of its own side. The two
            // sides must agree on this before the colours are compared.
            bool lightInk = !same_rgb(onLight, lightBackground);
            bool darkInk = !same_rgb(onStrip, kDark);
            EXPECT_EQ(lightInk, darkInk) << "(" << x << ", " << y << ")";
            if (!lightInk)
                continue;
            inked++;
            EXPECT_TRUE(same_rgb(onLight, onStrip))
                << "(" << x << ", " << y << "): " << describe(onLight) << " " << describe(onStrip);
            EXPECT_TRUE(onStrip.red == onStrip.green && onStrip.green == onStrip.blue)
                << "(" << x << ", " << y << "): " << describe(onStrip);
            EXPECT_GE(static_cast<int32>(onStrip.red), 80);
            EXPECT_LE(static_cast<int32>(onStrip.red), 247);
        }
    // Without a minimum count the loop would also pass if no label were drawn at all.
    EXPECT_GT(inked, 20) << "\"Speed\" is drawn";
}

}   // namespace
