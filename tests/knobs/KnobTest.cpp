/*
 * Drives a knob with simulated mouse gestures and direct SetValue calls, and checks its value, its
 * reports to the parent view, the pointer and the drawn dot. A drag follows one path: the press
 * hides the cursor and fixes an anchor, each vertical move changes the value and puts the pointer
 * back at the anchor, and the release reports once more and shows the cursor. Tests set the start
 * value with SetKnob, which also empties the parent's log, and then move relative to the point
 * PressKnob answers. The fixture runs each test at both desktop scales.
 */
#include <atomic>

#include "ControlFixture.h"
#include "InterfaceDefs.h"
#include "Knob.h"
#include "MessageCodes.h"
#include "ScaleName.h"

using namespace control_test;

namespace {

// Counts the redraws of a knob so that a test can tell whether a change of value reached the
// screen.
class CountingKnob : public Knob {
public:
    CountingKnob()
        : Knob(BRect(20, 40, 37, 57), nullptr, new BMessage(kMsgSetVelocity), 0, B_WILL_DRAW, 127)
    {
    }
    void Draw(BRect updateRect) override
    {
        draws++;
        Knob::Draw(updateRect);
    }
    // Atomic because it is read without the window's lock while Draw may be raising it.
    std::atomic<int32> draws{0};
};

// Every knob gesture runs on a desktop of scale 1 and one of scale 2: input
// stays logical, while the picture and the dot are drawn at the device's
// resolution.
class KnobTest : public ControlTest, public ::testing::WithParamInterface<int32> {
protected:
    int32 DesktopScale() const override { return GetParam(); }

    void SetUp() override
    {
        ControlTest::SetUp();
        ShowWindow(BRect(100, 100, 299, 199));
        knob = new CountingKnob();
        AddToParent(knob);
    }

    // The log is emptied after the value is set, so reports left by an earlier case don't mix with
    // those of the next gesture.
    void SetKnob(int32 value)
    {
        Locked(knob, [&] { knob->SetValue(value); });
        parent->log.Clear();
    }
    int32 KnobValue()
    {
        int32 value = 0;
        Locked(knob, [&] { value = knob->Value(); });
        return value;
    }
    // Presses at the knob's centre and answers the press point on screen.
    BPoint PressKnob(uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
    {
        desktop.MoveTo(knob, BPoint(9, 9));
        BPoint anchor = desktop.PointerPosition();
        desktop.Press(buttons);
        return anchor;
    }
    // Where the pure red pixels of the dot lie on average, in the knob's
    // (logical) coordinates; (-1, -1) without any. The count is of logical
    // pixels' worth of red.
    BPoint DotCentre(int32* count)
    {
        const int32 scale = GetParam();
        BPoint device = DeviceDotCentre(count);
        if (*count == 0)
            return device;
        *count = (*count + scale * scale - 1) / (scale * scale);
        return BPoint((device.x + 0.5f) / scale - 0.5f, (device.y + 0.5f) / scale - 0.5f);
    }
    BPoint DeviceDotCentre(int32* count)
    {
        // The area is given in logical coordinates while the image comes in device pixels, so the
        // loops run over the image's own size.
        TestImage image = ViewPixels(knob, BRect(0, 0, 17, 17));
        float sumX = 0, sumY = 0;
        *count = 0;
        for (int32 y = 0; y < image.height; y++)
            for (int32 x = 0; x < image.width; x++)
                if (same_rgb(image.At(x, y), make_color(255, 0, 0))) {
                    sumX += x;
                    sumY += y;
                    (*count)++;
                }
        // Returns before the division below, which has no meaning without a red pixel.
        if (*count == 0)
            return BPoint(-1, -1);
        return BPoint(sumX / *count, sumY / *count);
    }

    CountingKnob* knob = nullptr;
};

// One drag of a single move: where the knob starts, how the pointer goes, and what value and
// reports follow.
struct DragCase {
    const char* what;
    int32 start;
    int32 up;   // pixels the pointer moves up in one event (negative: down)
    uint32 buttons;
    uint32 modifiers;
    int32 expected;
    bool reports;   // the move itself sends the message
};

// Fine drags count one a pixel, coarse ones ten, and the result is clamped: 100 + 3 * 10 = 130
// becomes 127, while 50 - 2 * 10 = 30 stays. The last three rows mark the limit of a step, where
// ten pixels still count and eleven are ignored in either direction.
const DragCase kDragCases[] = {
    {"a move up raises by one a pixel", 100, 3, B_PRIMARY_MOUSE_BUTTON, 0, 103, true},
    {"a move down lowers", 100, -3, B_PRIMARY_MOUSE_BUTTON, 0, 97, true},
    {"the secondary button alone is coarse", 100, 3, B_SECONDARY_MOUSE_BUTTON, 0, 127, true},
    {"shift is coarse", 100, 3, B_PRIMARY_MOUSE_BUTTON, B_SHIFT_KEY, 127, true},
    {"coarse down", 50, -2, B_SECONDARY_MOUSE_BUTTON, 0, 30, true},
    {"two buttons together stay fine", 100, 3,
        B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON, 0, 103, true},
    {"the tertiary button stays fine", 100, 3, B_TERTIARY_MOUSE_BUTTON, 0, 103, true},
    {"at the maximum the move still reports", 127, 2, B_PRIMARY_MOUSE_BUTTON, 0, 127, true},
    {"at the minimum the move still reports", 0, -2, B_PRIMARY_MOUSE_BUTTON, 0, 0, true},
    {"ten pixels are a step", 50, 10, B_PRIMARY_MOUSE_BUTTON, 0, 60, true},
    {"eleven pixels up are a jump", 50, 11, B_PRIMARY_MOUSE_BUTTON, 0, 50, false},
    {"eleven pixels down are a jump", 50, -11, B_PRIMARY_MOUSE_BUTTON, 0, 50, false},
};

TEST_P(KnobTest, VerticalDragChangesTheValueAndReportsEachStepAndTheRelease)
{
    for (const DragCase& c : kDragCases) {
        SCOPED_TRACE(c.what);
        SetKnob(c.start);
        desktop.SetModifiers(c.modifiers);
        BPoint anchor = PressKnob(c.buttons);
        EXPECT_FALSE(desktop.CursorVisible()) << "hidden from the press on";

        // Screen coordinates grow downwards, so subtracting a positive distance moves the pointer
        // up and a negative one moves it down.
        desktop.MoveTo(anchor - BPoint(0, c.up));
        EXPECT_EQ(desktop.PointerPosition(), anchor) << "held at the press point";
        EXPECT_FALSE(desktop.CursorVisible());
        EXPECT_EQ(KnobValue(), c.expected);
        std::vector<int32> expectedValues;
        if (c.reports)
            expectedValues.push_back(c.expected);
        EXPECT_EQ(parent->log.Values(), expectedValues);

        // Lets go of the same buttons that were pressed and drops the modifier, so the next case
        // starts clean. The release reports even after an ignored jump, and then it carries the
        // unchanged 50.
        desktop.Release(c.buttons);
        desktop.SetModifiers(0);
        expectedValues.push_back(c.expected);
        EXPECT_EQ(parent->log.Values(), expectedValues) << "one more report at the release";
        EXPECT_TRUE(desktop.CursorVisible());
        EXPECT_EQ(desktop.PointerPosition(), anchor);
        EXPECT_EQ(KnobValue(), c.expected);
    }
}

TEST_P(KnobTest, ReportIsTheModelMessageWithTheValueToTheParentAlone)
{
    SetKnob(100);
    BPoint anchor = PressKnob();
    desktop.MoveTo(anchor - BPoint(0, 3));
    desktop.Release();
    std::vector<BMessage> messages = parent->log.Messages();
    // One message comes from the move and one from the release, both with 103.
    ASSERT_EQ(messages.size(), 2u);
    for (const BMessage& message : messages) {
        EXPECT_EQ(message.what, kMsgSetVelocity);
        type_code type = 0;
        int32 count = 0;
        ASSERT_EQ(message.GetInfo("be:value", &type, &count), B_OK);
        EXPECT_EQ(type, B_INT32_TYPE);
        // A single entry in the second message too: values must not pile up under the same name
        // from one report to the next.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(message.GetInt32("be:value", -1), 103);
        EXPECT_EQ(message.GetPointer("source", nullptr), static_cast<void*>(knob));
    }
    EXPECT_TRUE(window->log.Messages().empty());
    EXPECT_TRUE(app->log.Messages().empty());
}

TEST_P(KnobTest, DragIsEndlessBecauseThePointerIsHeldInPlace)
{
    SetKnob(0);
    BPoint anchor = PressKnob();
    // 25 moves of 4 pixels raise the value from 0 to 100. Each offset is taken from the anchor
    // again, which works because the pointer has been put back there. The 10 moves of 7 pixels
    // down then take off 70 and leave 30.
    for (int32 i = 0; i < 25; i++)
        desktop.MoveTo(anchor - BPoint(0, 4));
    EXPECT_EQ(KnobValue(), 100);
    EXPECT_EQ(desktop.PointerPosition(), anchor);
    EXPECT_EQ(parent->log.Values().size(), 25u);
    for (int32 i = 0; i < 10; i++)
        desktop.MoveTo(anchor + BPoint(0, 7));
    EXPECT_EQ(KnobValue(), 30);
    desktop.Release();
    EXPECT_EQ(desktop.PointerPosition(), anchor);
    EXPECT_TRUE(desktop.CursorVisible());
}

TEST_P(KnobTest, SidewaysMoveChangesNothingAndLeavesThePointerWhereItIs)
{
    SetKnob(64);
    BPoint anchor = PressKnob();
    // With no vertical distance there is no step to take, so the pointer is not put back until the
    // release. The single report in the log is the one the release sends.
    desktop.MoveTo(anchor + BPoint(6, 0));
    EXPECT_EQ(desktop.PointerPosition(), anchor + BPoint(6, 0)) << "not warped";
    EXPECT_TRUE(parent->log.Messages().empty());
    EXPECT_EQ(KnobValue(), 64);
    EXPECT_FALSE(desktop.CursorVisible());
    desktop.Release();
    EXPECT_EQ(desktop.PointerPosition(), anchor) << "shown again at the press point";
    EXPECT_EQ(parent->log.Values(), std::vector<int32>{64});
}

TEST_P(KnobTest, JumpIsIgnoredButThePointerStillGoesBack)
{
    SetKnob(64);
    BPoint anchor = PressKnob();
    // 40 pixels are far beyond the ten that still count as a step. The pointer returns all the
    // same, so the next move would be measured from the anchor again.
    desktop.MoveTo(anchor - BPoint(0, 40));
    EXPECT_EQ(desktop.PointerPosition(), anchor);
    EXPECT_TRUE(parent->log.Messages().empty());
    EXPECT_EQ(KnobValue(), 64);
    desktop.Release();
}

TEST_P(KnobTest, DragCarriesOnOutsideTheKnobAndTheWindow)
{
    SetKnob(10);
    BPoint anchor = PressKnob();
    // A hand moving far to the side and a little up in one event: the
    // pointer is outside the window, the knob still follows it.
    desktop.MoveTo(BPoint(anchor.x + 300, anchor.y - 2));
    // Just the vertical part counts, 10 + 2 = 12, and the 300 pixels sideways don't turn the move
    // into a jump. The log shows 12 twice, for the move and for the release.
    EXPECT_EQ(KnobValue(), 12);
    EXPECT_EQ(desktop.PointerPosition(), anchor);
    desktop.Release();
    EXPECT_EQ(parent->log.Values(), (std::vector<int32>{12, 12}));
}

TEST_P(KnobTest, DisabledKnobIgnoresTheDrag)
{
    SetKnob(64);
    Locked(knob, [&] { knob->SetEnabled(false); });
    // The press isn't taken up at all: the cursor stays visible and the pointer stays where the
    // move leaves it, unlike in a drag.
    BPoint anchor = PressKnob();
    EXPECT_TRUE(desktop.CursorVisible());
    desktop.MoveTo(anchor - BPoint(0, 3));
    EXPECT_EQ(desktop.PointerPosition(), anchor - BPoint(0, 3));
    desktop.Release();
    EXPECT_EQ(KnobValue(), 64);
    EXPECT_TRUE(parent->log.Messages().empty());
}

TEST_P(KnobTest, PointerComesBackWhenTheKnobIsDisabledOrRemovedDuringTheDrag)
{
    SetKnob(64);
    BPoint anchor = PressKnob();
    // Disabling in mid-drag must end the hold on the pointer, or the user would be left without a
    // cursor. Neither the move nor the release that follows may report or shift the pointer from
    // the anchor.
    Locked(knob, [&] { knob->SetEnabled(false); });
    desktop.MoveTo(anchor - BPoint(0, 3));
    desktop.Release();
    EXPECT_TRUE(desktop.CursorVisible());
    EXPECT_EQ(desktop.PointerPosition(), anchor);
    EXPECT_TRUE(parent->log.Messages().empty()) << "a disabled knob reports nothing";

    Locked(knob, [&] { knob->SetEnabled(true); });
    anchor = PressKnob();
    // The knob is taken out of its parent before it is deleted, and the member is cleared so that
    // it doesn't dangle. The cursor has to be back before the button is let go, as the knob is no
    // longer there to see the release.
    Locked(knob, [&] {
        parent->RemoveChild(knob);
        delete knob;
        knob = nullptr;
    });
    EXPECT_TRUE(desktop.CursorVisible());
    desktop.Release();
}

TEST_P(KnobTest, SetValueClampsAndLeavesADisabledKnobAlone)
{
    struct Case {
        const char* what;
        bool enabled;
        int32 start;
        int32 set;
        int32 expected;
        bool redraws;
    };
    const Case cases[] = {
        {"above the range", true, 100, 500, 127, true},
        {"below the range", true, 100, -3, 0, true},
        {"inside the range", true, 100, 40, 40, true},
        {"the value it has", true, 100, 100, 100, false},
        {"clamped to the value it has", true, 127, 128, 127, false},
        {"disabled", false, 100, 20, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The knob is enabled first because a disabled one would ignore the start value. It takes
        // the state of the case only after that.
        Locked(knob, [&] {
            knob->SetEnabled(true);
            knob->SetValue(c.start);
            knob->SetEnabled(c.enabled);
        });
        // Read after the preparation, so redraws caused by setting up the case don't count for the
        // call under test.
        int32 before = knob->draws;
        Locked(knob, [&] { knob->SetValue(c.set); });
        EXPECT_EQ(KnobValue(), c.expected);
        EXPECT_EQ(knob->draws > before, c.redraws);
    }
    EXPECT_TRUE(parent->log.Messages().empty()) << "SetValue sends nothing";
}

TEST_P(KnobTest, DotSweepsClockwiseFromLowerLeftToLowerRight)
{
    struct Case {
        int32 value;
        BPoint centre;
    };
    // Centre of the picture (8.5, 8.5) plus 6.5 in the direction of the
    // angle -(fraction * 1.7 pi) - 0.5.
    const Case cases[] = {
        {0, BPoint(8.5f - 3.1f, 8.5f + 5.7f)},
        {127, BPoint(8.5f + 2.8f, 8.5f + 5.9f)},
        {64, BPoint(8.5f + 0.2f, 8.5f - 6.5f)},    // the top, at about half range
        {20, BPoint(8.5f - 6.3f, 8.5f + 1.5f)},    // near the left side
    };
    // The sine of the angle gives x and the cosine gives y. For 64 the fraction is about 0.504 and
    // the angle about -3.19, so the dot lies roughly 0.3 right of the centre and 6.5 above it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Locked(knob, [&] { knob->SetValue(c.value); });
        int32 count = 0;
        BPoint centre = DotCentre(&count);
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 4) << "a 2 x 2 dot";
        // One logical pixel of tolerance allows for rounding the dot to whole pixels.
        EXPECT_NEAR(centre.x, c.centre.x, 1.0f);
        EXPECT_NEAR(centre.y, c.centre.y, 1.0f);
    }
    Screenshot(window, GetParam() == 1 ? "knob" : "knob-2x");
}

TEST_P(KnobTest, PictureKeepsItsSoftRimAfterManyRedraws)
{
    SetKnob(0);
    TestImage first = ViewPixels(knob, BRect(0, 0, 17, 17));
    // Thirty redraws and a return to 0 have to give the very pixels of the start. A
    // half-transparent rim painted over its old self each time would grow more solid and show up
    // here.
    for (int32 value = 1; value <= 30; value++)
        Locked(knob, [&] { knob->SetValue(value); });
    Locked(knob, [&] { knob->SetValue(0); });
    TestImage last = ViewPixels(knob, BRect(0, 0, 17, 17));
    EXPECT_EQ(first.pixels, last.pixels);
}

INSTANTIATE_TEST_SUITE_P(Scales, KnobTest, ::testing::Values(1, 2), ScaleName);

}   // namespace
