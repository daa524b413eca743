/*
 * Drives buttons with a simulated pointer and checks the messages logged by their parent views and
 * the pixels they draw. A palette button starts its drag when the held pointer leaves it; a row
 * button starts one when held still for kHoldDelay or left with Shift down, and takes dropped
 * instruments as its new key. A test adds its buttons, clears the logs, moves and presses, then
 * reads logs and pixels, waiting first for the desktop to be idle where a timer is involved.
 * Expected looks come mostly from another button or are blended from the face picture.
 */
#include <gmock/gmock.h>

#include "Bitmap.h"
#include "BoundedWait.h"
#include "DrumsetTestSupport.h"
#include "Keys.h"
#include "OS.h"

using namespace drumset_test;
using control_test::luminance;
using control_test::same_rgb;

namespace {

// What shows through at a button's rounded corners, where the button itself paints nothing.
constexpr rgb_color kButtonBackground = {60, 90, 140, 255};
constexpr rgb_color kBlack = {0, 0, 0, 255};
// A label pixel: white text on the dark bar.
constexpr int32 kInk = 200;
const BRect kFace(1, 1, 96, 16);
// Starts inside the outline at 0 and the coloured frame at 1, so that a bright frame is not
// counted as text.
const BRect kLabelArea(2, 2, 95, 15);

// Holds the gestures the tests share. They leave the pointer where the gesture ended, so a test
// that depends on the pointer's place must move it itself.
class DrumsetButtonTest : public DrumsetFixture {
protected:
    // Presses in the button, at a point of its face right of any label.
    void Press(DrumsetButton* button, BPoint where = BPoint(40, 8))
    {
        // The press lands wherever the pointer is, so the move has to come first.
        desktop.MoveTo(button, where);
        desktop.Press();
    }

    // The look the button shows while pressed, taken with a press and
    // release whose messages are then forgotten. The button must drag on
    // exit only: a row button's timer might start a drag while it is held.
    TestImage HeldLook(DrumsetButton* button)
    {
        Press(button);
        // The pixels must be taken before the release, which brings the normal look back. The logs
        // are emptied afterwards, together with whatever they held before the call, so messages
        // still needed must be read first.
        TestImage held = ButtonPixels(button);
        desktop.Release();
        ClearLogs();
        return held;
    }

    // Drags from one button over to a view and drops there.
    void DragOnto(DrumsetButton* from, BView* to, BPoint where)
    {
        Press(from);
        // The button is 18 pixels high, so y = 30 is below it, and leaving it is what starts a
        // palette button's drag. A row button would need Shift or its hold delay here.
        desktop.MoveTo(from, BPoint(40, 30));   // out of the palette button
        ASSERT_TRUE(desktop.IsDragging());
        desktop.MoveSmoothly(TestDesktop::ToScreen(to, where), 3);
        desktop.Release();
    }

    DropRecorder* AddRecorder()
    {
        return AddView(row, new DropRecorder(BRect(200, 10, 389, 129)));
    }
};

// #pragma mark - Sound

TEST_F(DrumsetButtonTest, PressAndReleaseSoundTheInstrumentAtTheParent)
{
    DrumsetButton* button = AddPaletteButton(38);
    // From here on the logs hold just what the click causes, which the exact counts below rely on.
    ClearLogs();
    desktop.Click(button, BPoint(40, 8));
    std::vector<BMessage> sent = palette->log.Messages();
    ASSERT_EQ(sent.size(), 2u);
    expect_sound_message(sent[0], 38, true);
    expect_sound_message(sent[1], 38, false);
    // The messages go to the parent view and to nobody else: neither the window nor the
    // application may see a copy.
    EXPECT_TRUE(paletteWindow->log.Messages().empty());
    EXPECT_TRUE(app->log.Messages().empty());
    EXPECT_FALSE(desktop.IsDragging());
}

TEST_F(DrumsetButtonTest, HeldLookLastsFromPressToRelease)
{
    DrumsetButton* button = AddPaletteButton(38);
    TestImage released = ButtonPixels(button);
    Press(button);
    TestImage held = ButtonPixels(button);
    // Were the two looks alike, the comparisons that follow would pass whatever the button did.
    EXPECT_NE(held.pixels, released.pixels);
    desktop.MoveTo(button, BPoint(60, 10));
    EXPECT_EQ(ButtonPixels(button).pixels, held.pixels) << "moving inside keeps it held";
    desktop.Release();
    EXPECT_EQ(ButtonPixels(button).pixels, released.pixels);
}

TEST_F(DrumsetButtonTest, ThePointerAloneChangesNothing)
{
    // A row button, since this is the kind that lights up under a dragged instrument. Without a
    // drag, the same path over it must leave its look and the log alone.
    DrumsetButton* button = AddRowButton(38);
    TestImage released = ButtonPixels(button);
    ClearLogs();
    desktop.MoveTo(row, BPoint(5, 5));
    desktop.MoveSmoothly(TestDesktop::ToScreen(button, BPoint(50, 8)), 4);
    desktop.MoveSmoothly(TestDesktop::ToScreen(row, BPoint(150, 80)), 4);
    EXPECT_TRUE(row->log.Messages().empty());
    EXPECT_EQ(ButtonPixels(button).pixels, released.pixels);
}

TEST_F(DrumsetButtonTest, KeysDoNotReachTheFocusViewWhileTheButtonIsHeld)
{
    struct KeyView : public BView {
        KeyView() : BView(BRect(200, 10, 209, 19), "focus", B_FOLLOW_NONE, 0) {}
        void KeyDown(const char*, int32) override { keys++; }
        // Atomic, as the window's thread counts the keys while the test's thread reads the number.
        std::atomic<int32> keys{0};
    };
    DrumsetButton* button = AddPaletteButton(38);
    auto* focus = AddView(palette, new KeyView());
    // A view's focus may be changed only with its window locked.
    Locked(focus, [&] { focus->MakeFocus(true); });
    Press(button);
    // The focus view would get this key if the button did not hold the input. The same key after
    // the release proves that the view does receive keys otherwise.
    desktop.PressKey(B_SPACE_KEY, 0, " ");
    EXPECT_EQ(focus->keys, 0);
    desktop.Release();
    desktop.PressKey(B_SPACE_KEY, 0, " ");
    EXPECT_EQ(focus->keys, 1) << "the focus view has its keys back after the release";
}

// #pragma mark - Dragging out

TEST_F(DrumsetButtonTest, LeavingAHeldPaletteButtonStopsTheSoundAndDragsTheInstrument)
{
    DrumsetButton* button = AddPaletteButton(38);
    DropRecorder* recorder = AddRecorder();
    ClearLogs();
    Press(button);
    // The pointer goes from y = 8 to y = 40, below the button, with the mouse button still down.
    // The message that ends the sound is sent at this point and not at the release, so two
    // messages are there before anything is dropped.
    desktop.MoveTo(button, BPoint(40, 40));
    std::vector<BMessage> sent = palette->log.Messages();
    ASSERT_EQ(sent.size(), 2u);
    expect_sound_message(sent[0], 38, true);
    expect_sound_message(sent[1], 38, false);
    EXPECT_TRUE(desktop.IsDragging());
    // The reference is a new button of the same key that was never pressed. Its place differs, but
    // each picture covers the button's own area.
    EXPECT_EQ(ButtonPixels(button).pixels, ButtonPixels(AddPaletteButton(38, BPoint(150, 20))).pixels)
        << "released look once the pointer left";

    desktop.MoveSmoothly(TestDesktop::ToScreen(recorder, BPoint(60, 60)), 4);
    desktop.Release();
    std::vector<Drop> drops = recorder->Drops();
    ASSERT_EQ(drops.size(), 1u);
    const BMessage& carried = drops[0].message;
    EXPECT_EQ(carried.what, kMsgInstrument);
    // Counting the names makes sure that the drag carries no pattern number or other field that a
    // receiver might act on.
    EXPECT_EQ(carried.CountNames(B_ANY_TYPE), 1) << "\"key\" and nothing else";
    int8 key = 0;
    EXPECT_EQ(carried.FindInt8("key", &key), B_OK);
    EXPECT_EQ(key, 38);
    EXPECT_EQ(palette->log.Messages().size(), 2u) << "nothing more after the drop";
    EXPECT_TRUE(row->log.Messages().empty());
}

TEST_F(DrumsetButtonTest, TheImageIsHeldWhereThePointerLeftTheButton)
{
    struct Case {
        const char* side;
        BPoint out;      // where the pointer goes, in the button
        BPoint offset;   // where it holds the image then
    };
    // Each offset is the exit point plus 1 in both directions, with x held within 1 to 98 and y
    // within 4 to 15. So (130, 8) gives (98, 9), and (30, -9) gives (31, 4). The last case is held
    // back in both directions at once.
    const Case cases[] = {
        {"right", BPoint(130, 8), BPoint(98, 9)},
        {"left", BPoint(-12, 6), BPoint(1, 7)},
        {"above", BPoint(30, -9), BPoint(31, 4)},
        {"below", BPoint(70, 31), BPoint(71, 15)},
        {"below, far right", BPoint(140, 40), BPoint(98, 15)},
    };
    // Placed away from the palette's corner so that the points left of and above the button, at x
    // = -12 and y = -9, still fall inside the palette.
    DrumsetButton* button = AddPaletteButton(40, BPoint(60, 40));
    DropRecorder* recorder = AddRecorder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // The recorder keeps the drops of the earlier cases, so each case checks for one more than
        // before and looks at the last.
        size_t before = recorder->Drops().size();
        Press(button);
        desktop.MoveTo(button, c.out);
        ASSERT_TRUE(desktop.IsDragging());
        desktop.MoveTo(recorder, BPoint(90, 50));
        desktop.Release();
        std::vector<Drop> drops = recorder->Drops();
        ASSERT_EQ(drops.size(), before + 1);
        EXPECT_EQ(drops.back().offset, c.offset);
    }
}

TEST_F(DrumsetButtonTest, TheDragImageIsTheButtonWithCutCornersAndASoftShadow)
{
    DrumsetButton* button = AddPaletteButton(27);
    TestImage image = ImageOf(button->DragBitmap());
    // The button's 98 x 18 pixels plus two for the shadow at the right and at the bottom: column
    // 98 and row 18 are the inner shadow, column 99 and row 19 the outer one.
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 20);
    TestImage face = FacePixels();
    struct Probe {
        const char* what;
        BPoint at;
        uint8 alpha;
    };
    const Probe probes[] = {
        {"cut top-left corner", BPoint(0, 0), 0},
        {"cut corner of the shadow", BPoint(99, 19), 0},
        {"outer shadow", BPoint(99, 10), 30},
        {"outer shadow below", BPoint(50, 19), 30},
        {"inner shadow", BPoint(98, 10), 50},
        {"inner shadow below", BPoint(50, 18), 50},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        rgb_color c = image.At(static_cast<int32>(p.at.x), static_cast<int32>(p.at.y));
        EXPECT_EQ(c.alpha, p.alpha);
        // The colour of a fully transparent pixel does not show, so it is compared only where
        // there is some alpha.
        if (p.alpha != 0) {
            EXPECT_TRUE(same_rgb(c, kBlack)) << describe(c);
        }
    }
    rgb_color outline = image.At(50, 0);
    // Compared with its alpha, unlike the shadow: the outline is opaque while the face inside it
    // is not.
    EXPECT_EQ(outline, kBlack) << describe(outline);
    // The face: the picture at 200/255 "over" the black shadow at 50/255.
    rgb_color inside = image.At(80, 8);
    // The alpha is 200 + 50 * 55 / 255, about 210.8. The picture's share of the colour is 51000 /
    // 53750, about 0.949, and black supplies the rest, so a channel of 100 comes out as 95. The
    // face lies one pixel in from the outline, hence (80, 8) here against (79, 7) in the picture.
    EXPECT_NEAR(inside.alpha, 211, 1);
    const float pictureShare = 200.0f * 255 / (200.0f * 255 + 50.0f * 55);
    rgb_color picture = face.At(79, 7);
    rgb_color expected = make_color(static_cast<uint8>(picture.red * pictureShare + 0.5f),
        static_cast<uint8>(picture.green * pictureShare + 0.5f),
        static_cast<uint8>(picture.blue * pictureShare + 0.5f));
    EXPECT_TRUE(near(inside, expected, 1)) << describe(inside) << " " << describe(expected);
    EXPECT_GT(ink_of(image, kLabelArea, kInk).count, 20) << "the name is on it";
    WriteScreenshot(image, "drag-image");
}

TEST_F(DrumsetButtonTest, TheDragImageFollowsThePointerOverTheDesktop)
{
    DrumsetButton* button = AddPaletteButton(27);
    Press(button);
    desktop.MoveTo(button, BPoint(40, 40));
    ASSERT_TRUE(desktop.IsDragging());
    // Away from the windows, the pixels around and under the image are plain desktop, so one
    // sample can stand for the background everywhere.
    const BPoint pointer(700, 600);   // over no window
    desktop.MoveTo(pointer);
    // The pointer left the button at (40, 40): it holds the image at (41, 15).
    BPoint origin = pointer - BPoint(41, 15);
    // 120 x 40 pixels, larger than the 100 x 20 image, so that (110, 30) lies outside it and shows
    // the bare desktop.
    TestImage screen = desktop.ScreenPixels(BRect(origin.x, origin.y, origin.x + 119,
        origin.y + 39));
    rgb_color desktopColor = screen.At(110, 30);
    EXPECT_TRUE(same_rgb(screen.At(0, 0), desktopColor)) << "the cut corner lets the desktop show";
    EXPECT_TRUE(same_rgb(screen.At(50, 0), kBlack)) << "the outline";
    // The outer shadow has alpha 30, so on the screen it must darken the desktop slightly and not
    // replace it.
    EXPECT_TRUE(same_rgb(screen.At(99, 10), blend(desktopColor, kBlack, 30)))
        << describe(screen.At(99, 10));
    WriteScreenshot(screen, "dragging");
    desktop.Release();
}

TEST_F(DrumsetButtonTest, ARowButtonHeldStillForAMomentStartsTheDrag)
{
    DrumsetButton* button = AddRowButton(46);
    DropRecorder* recorder = AddRecorder();
    ClearLogs();
    // Read before the press, so the measured time is never shorter than the time the button was
    // really held. The lower bound checked after the wait then holds on a slow machine too.
    bigtime_t pressed = system_time();
    Press(button);
    bool early = desktop.IsDragging();
    // If the moment is already over when the clock is read again, the drag may rightly have begun,
    // and an early one proves nothing.
    if (system_time() - pressed < DrumsetButton::kHoldDelay) {
        EXPECT_FALSE(early) << "not at once";
    }
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return desktop.IsDragging(); }));
    EXPECT_GE(system_time() - pressed, DrumsetButton::kHoldDelay);
    // The drag can be seen before its messages have been handled, so the log is read only once the
    // desktop is idle.
    ASSERT_TRUE(desktop.WaitIdle());
    std::vector<BMessage> sent = row->log.Messages();
    ASSERT_EQ(sent.size(), 2u);
    expect_sound_message(sent[0], 46, true);
    expect_sound_message(sent[1], 46, false);   // the drag ends the sound

    desktop.MoveSmoothly(TestDesktop::ToScreen(recorder, BPoint(50, 50)), 4);
    desktop.Release();
    std::vector<Drop> drops = recorder->Drops();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].message.GetInt8("key", 0), 46);
    // The press was at (40, 8), and the image is held one pixel further right and down, as when
    // the pointer leaves a button.
    EXPECT_EQ(drops[0].offset, BPoint(41, 9)) << "held where the button was pressed";
    EXPECT_EQ(row->log.Messages().size(), 2u);
}

TEST_F(DrumsetButtonTest, AReleaseBeforeTheMomentEndsTheTimer)
{
    DrumsetButton* button = AddRowButton(46);
    ClearLogs();
    bigtime_t firstPress = system_time();
    Press(button);
    desktop.Release();
    EXPECT_FALSE(desktop.IsDragging());
    // Pressed again before the first press's moment is over: the drag may
    // only come a whole moment after this second press.
    ASSERT_TRUE(wait_until([&] { return system_time() >= firstPress + DrumsetButton::kHoldDelay / 2; }));
    // Read before the second press, about half a delay after the first. A timer left over from the
    // first press would start the drag about half a delay from now, which the check below would
    // catch.
    bigtime_t secondPress = system_time();
    Press(button);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return desktop.IsDragging(); }));
    EXPECT_GE(system_time() - secondPress, DrumsetButton::kHoldDelay)
        << "the first press's timer was still running";
    desktop.Release();
    ASSERT_TRUE(desktop.WaitIdle());
    // The first press is ended by its release. The second is ended by the start of the drag, and
    // the release that follows adds no message, so the sum is 2 + 2.
    EXPECT_EQ(row->log.Messages().size(), 4u) << "two presses, two releases";
}

TEST_F(DrumsetButtonTest, LeavingARowButtonDragsOnlyWithShift)
{
    DrumsetButton* button = AddRowButton(49);
    DropRecorder* recorder = AddRecorder();
    // Tells only when the pointer was out before the button's moment was
    // over; a slow machine gets another try.
    bool conclusive = false;
    for (int32 attempt = 0; attempt < 3 && !conclusive; attempt++) {
        // Each attempt starts with empty logs, so that the count after the loop covers the last
        // attempt alone.
        ClearLogs();
        bigtime_t pressed = system_time();
        Press(button);
        desktop.MoveTo(button, BPoint(40, 40));
        // The clock is read after the move: if the delay is not over now, the pointer was outside
        // before the timer could start a drag.
        conclusive = system_time() - pressed < DrumsetButton::kHoldDelay;
        if (conclusive) {
            EXPECT_FALSE(desktop.IsDragging());
            // Coming back in must neither sound the instrument again nor rearm the drag, so the
            // log still has to show one start and one end of the sound.
            desktop.MoveTo(button, BPoint(40, 8));   // back in: not pressed again
            desktop.MoveTo(button, BPoint(40, 40));
            // Outside when the moment is over: still no drag.
            ASSERT_TRUE(wait_until(
                [&] { return system_time() >= pressed + DrumsetButton::kHoldDelay + 100000; }));
            ASSERT_TRUE(desktop.WaitIdle());
            EXPECT_FALSE(desktop.IsDragging());
        }
        // On a slow attempt a drag may have begun. Released over no window, it leaves no drop in
        // the recorder, which must hold exactly one at the end.
        desktop.MoveTo(BPoint(700, 600));
        desktop.Release();
    }
    ASSERT_TRUE(conclusive) << "the pointer never left within the moment";
    std::vector<BMessage> sent = row->log.Messages();
    ASSERT_EQ(sent.size(), 2u);
    expect_sound_message(sent[0], 49, true);
    expect_sound_message(sent[1], 49, false);

    ClearLogs();
    // Shift is down before the pointer leaves, which is when it decides. It is let go as soon as
    // the drag runs, and the drop below shows that the drag goes on without it.
    desktop.SetModifiers(B_SHIFT_KEY);
    Press(button);
    desktop.MoveTo(button, BPoint(40, 40));
    EXPECT_TRUE(desktop.IsDragging());
    desktop.SetModifiers(0);
    desktop.MoveSmoothly(TestDesktop::ToScreen(recorder, BPoint(40, 40)), 3);
    desktop.Release();
    ASSERT_EQ(recorder->Drops().size(), 1u);
    EXPECT_EQ(recorder->Drops()[0].message.GetInt8("key", 0), 49);
    sent = row->log.Messages();
    ASSERT_EQ(sent.size(), 2u);
    expect_sound_message(sent[1], 49, false);
}

// #pragma mark - Dropping on a row's button

TEST_F(DrumsetButtonTest, ADroppedInstrumentBecomesTheRowsKey)
{
    DrumsetButton* target = AddRowButton(42);
    DrumsetButton* closedHiHat = AddPaletteButton(42, BPoint(20, 20));
    DrumsetButton* bassDrum = AddPaletteButton(36, BPoint(20, 60));
    // A button that had key 36 from the start, to compare the target with after the drop.
    DrumsetButton* reference = AddRowButton(36, BPoint(14, 100));
    TestImage before = ButtonPixels(target);
    ClearLogs();

    // Both sources sound at the palette, so the row's log shows the effects of the drop alone.
    DragOnto(closedHiHat, target, BPoint(50, 8));
    EXPECT_TRUE(row->log.Messages().empty()) << "the same key changes nothing";
    EXPECT_EQ(KeyOf(target), 42);
    EXPECT_EQ(ButtonPixels(target).pixels, before.pixels) << "and its light went out";

    DragOnto(bassDrum, target, BPoint(50, 8));
    EXPECT_EQ(KeyOf(target), 36);
    EXPECT_EQ(Label(target), "Bass Drum 1");
    std::vector<BMessage> sent = row->log.Messages();
    // A single message for the change: a drop neither sounds the instrument at the row nor repeats
    // the message.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].what, kMsgSetKey);
    EXPECT_EQ(sent[0].GetInt8("key", 0), 36);
    EXPECT_EQ(sent[0].CountNames(B_ANY_TYPE), 2) << "\"key\" and \"be:value\"";
    bool value = false;
    // The field must be there as a bool. Which value it has is not checked.
    EXPECT_EQ(sent[0].FindBool("be:value", &value), B_OK);
    EXPECT_EQ(ButtonPixels(target).pixels, ButtonPixels(reference).pixels)
        << "it looks like any button of key 36";
    EXPECT_TRUE(patternWindow->log.Messages().empty());
}

TEST_F(DrumsetButtonTest, ARowButtonLightsUpUnderADraggedInstrument)
{
    DrumsetButton* target = AddRowButton(42);
    DrumsetButton* source = AddPaletteButton(36);
    TestImage released = ButtonPixels(target);
    // Taken from a palette button of the same key, as holding the row button itself could start a
    // drag. It can serve for both because the held look does not depend on the kind of button.
    TestImage held = HeldLook(AddPaletteButton(42, BPoint(150, 60)));

    Press(source);
    desktop.MoveTo(source, BPoint(40, 30));
    desktop.MoveSmoothly(TestDesktop::ToScreen(target, BPoint(50, 8)), 3);
    EXPECT_EQ(ButtonPixels(target).pixels, held.pixels) << "lit like a held button";
    WriteScreenshot(desktop.WindowPixels(patternWindow), "row-lit");
    // Moving on within the target must not switch the light off or toggle it.
    desktop.MoveTo(target, BPoint(70, 10));
    EXPECT_EQ(ButtonPixels(target).pixels, held.pixels);
    desktop.MoveTo(row, BPoint(150, 100));
    EXPECT_EQ(ButtonPixels(target).pixels, released.pixels) << "out again when it moves on";
    desktop.MoveTo(BPoint(700, 600));   // dropped on no window
    desktop.Release();
    EXPECT_TRUE(row->log.Messages().empty());
}

TEST_F(DrumsetButtonTest, OnlyInstrumentsDroppedOnARowButtonCount)
{
    struct Case {
        const char* what;
        BMessage dragged;
        bool lights;
    };
    BMessage pattern(kMsgDragPattern);
    pattern.AddInt32("source", 3);
    // The pattern carries a valid key as well, so the message code alone tells it from an
    // instrument.
    pattern.AddInt8("key", 36);
    BMessage keyless(kMsgInstrument);
    BMessage wrongType(kMsgInstrument);
    wrongType.AddInt32("key", 36);
    BMessage outOfRange(kMsgInstrument);
    outOfRange.AddInt8("key", 90);
    // The light depends on the message code only, and the contents are judged at the drop. So the
    // last three light the button although their drop changes nothing: a missing key, an int32
    // where an int8 is looked for, and 90, which is above the highest key, 87.
    const Case cases[] = {
        {"a pattern number", pattern, false},
        {"an instrument without a key", keyless, true},
        {"a key of the wrong type", wrongType, true},
        {"a key that names no instrument", outOfRange, true},
    };
    DrumsetButton* target = AddRowButton(42);
    TestImage released = ButtonPixels(target);
    TestImage held = HeldLook(AddPaletteButton(42, BPoint(150, 60)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* source = AddView(palette, new DragSource(BRect(150, 20, 169, 39), c.dragged));
        // Started before the drag and read after the release, so that whatever the drop reports is
        // caught.
        testing::internal::CaptureStderr();
        desktop.MoveTo(source, BPoint(5, 5));
        desktop.Press();
        desktop.MoveTo(source, BPoint(6, 6));
        ASSERT_TRUE(desktop.IsDragging());
        desktop.MoveSmoothly(TestDesktop::ToScreen(target, BPoint(50, 8)), 3);
        EXPECT_EQ(ButtonPixels(target).pixels, c.lights ? held.pixels : released.pixels);
        desktop.Release();
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(row->log.Messages().empty());
        EXPECT_EQ(KeyOf(target), 42);
        EXPECT_EQ(ButtonPixels(target).pixels, released.pixels);
        // The message is required for the key out of range. For the other cases the output is
        // collected but not compared.
        if (&c == &cases[3]) {
            EXPECT_THAT(errors, testing::HasSubstr("DrumsetButton: Key out of range\n"));
        }
        // The next case puts its source at the same place, so this one has to go first. Once
        // removed from its parent, a view belongs to the caller, who must delete it.
        Locked(source, [&] {
            source->RemoveSelf();
            delete source;
        });
    }
}

TEST_F(DrumsetButtonTest, PaletteButtonsTakeNoDrops)
{
    DrumsetButton* target = AddPaletteButton(42, BPoint(150, 20));
    DrumsetButton* source = AddPaletteButton(36, BPoint(20, 20));
    TestImage released = ButtonPixels(target);
    ClearLogs();
    Press(source);
    desktop.MoveTo(source, BPoint(40, 30));
    desktop.MoveSmoothly(TestDesktop::ToScreen(target, BPoint(50, 8)), 3);
    // Read while the drag is still over the target, since a light would be gone after the release.
    EXPECT_EQ(ButtonPixels(target).pixels, released.pixels);
    desktop.Release();
    EXPECT_EQ(KeyOf(target), 42);
    // Both come from the source, the second when the pointer left it. The target must add neither
    // a sound nor a key message.
    EXPECT_EQ(palette->log.Messages().size(), 2u) << "only the source's press and release";
}

// #pragma mark - Keys and looks

TEST_F(DrumsetButtonTest, KeysOutOfRangeAreReportedAndChangeNothing)
{
    DrumsetButton* button = AddRowButton(38);
    TestImage before = ButtonPixels(button);
    // The keys 26 and 88 lie just outside the range 27 to 87, and -128 and 127 are the ends of
    // int8. The 1 shows that 0, which stands for no instrument, is the one exception below 27 and
    // not the start of a second range.
    for (int key : {88, 26, -5, 127, -128, 1}) {
        SCOPED_TRACE(key);
        testing::internal::CaptureStderr();
        Locked(button, [&] { button->SetKey(static_cast<int8>(key)); });
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
            testing::HasSubstr("DrumsetButton: Key out of range\n"));
        // A refused key must leave key, label and pixels alone together, so that the button does
        // not show one instrument and send another.
        EXPECT_EQ(KeyOf(button), 38);
        EXPECT_EQ(Label(button), "Acoustic Snare");
        EXPECT_EQ(ButtonPixels(button).pixels, before.pixels);
    }
    testing::internal::CaptureStderr();
    Locked(button, [&] { button->SetKey(38); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the same key is no error";
}

TEST_F(DrumsetButtonTest, TheLooksOfAButton)
{
    struct Case {
        int key;
        const char* label;
        bool text;
        rgb_color frame;   // the instrument's colour
    };
    // The keys at both ends of the range, one between them and 0. Keys 87 and 0 have a label, but
    // no text appears on their faces, so label and text are checked separately. The first frame
    // colour is written out, so one case does not depend on instrument_color.
    const Case cases[] = {
        {27, "High Q", true, {155, 241, 68, 200}},
        {42, "Closed Hi Hat", true, instrument_color(42)},
        {86, "Mute Surdo", true, instrument_color(86)},
        {87, "Open Surdo", false, instrument_color(87)},
        {0, "(none)", false, instrument_color(0)},
    };
    TestImage face = FacePixels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Made for no instrument and then given the key, as a row does.
        DrumsetButton* button = AddButton(row, BPoint(10, 10), 0, true, false);
        Locked(button, [&] { button->SetKey(static_cast<int8>(c.key)); });
        EXPECT_EQ(Label(button), c.label);
        TestImage released = ButtonPixels(button);
        TestImage held = HeldLook(button);
        // Both looks go through the same probes, and the address tells which one is at hand.
        for (const TestImage* look : {&released, &held}) {
            bool pressed = look == &held;
            SCOPED_TRACE(pressed ? "held" : "released");
            EXPECT_TRUE(same_rgb(look->At(0, 0), kButtonBackground)) << "round corner";
            EXPECT_TRUE(same_rgb(look->At(97, 17), kButtonBackground));
            for (BPoint p : {BPoint(50, 0), BPoint(0, 9), BPoint(97, 9), BPoint(50, 17)})
                EXPECT_TRUE(same_rgb(look->At(p.x, p.y), kBlack)) << "outline at " << p.x << "," << p.y;
            // The frame in the instrument's colour over the picture's edge.
            rgb_color edge = blend(face.At(60, 0), c.frame, c.frame.alpha);
            // The held look darkens the finished frame, so black comes last. At alpha 200, a
            // picture channel of 100 under a frame channel of 155 gives about 143, and 60/255 of
            // black takes that down to about 109.
            if (pressed)
                edge = blend(edge, kBlack, 60);
            EXPECT_TRUE(near(look->At(61, 1), edge, 2)) << describe(look->At(61, 1)) << " "
                                                         << describe(edge);
            // Right of any label, the face shows the picture (darker when held).
            rgb_color inside = pressed ? blend(face.At(91, 8), kBlack, 60) : face.At(91, 8);
            // The button's outline takes one pixel, so (92, 9) in the button is (91, 8) in the
            // face picture.
            EXPECT_TRUE(near(look->At(92, 9), inside, 2)) << describe(look->At(92, 9));
        }
        Ink releasedInk = ink_of(released, kLabelArea, kInk);
        Ink heldInk = ink_of(held, kLabelArea, kInk);
        if (c.text) {
            EXPECT_GT(releasedInk.count, 20);
            EXPECT_NEAR(releasedInk.centre.y, 7.5, 1.5) << "on the baseline at 11";
            // An equal count means that the text is moved but not darkened with the face: dimmed
            // pixels would fall below kInk and be missing here.
            EXPECT_EQ(heldInk.count, releasedInk.count);
            EXPECT_NEAR(heldInk.centre.x - releasedInk.centre.x, 1, 0.01) << "one pixel right";
            EXPECT_NEAR(heldInk.centre.y - releasedInk.centre.y, 1, 0.01) << "and down";
        } else {
            EXPECT_EQ(releasedInk.count, 0);
            EXPECT_EQ(heldInk.count, 0);
        }
        // The next button goes to the same place, and one left behind would overlap it.
        Locked(button, [&] {
            button->RemoveSelf();
            delete button;
        });
    }
}

TEST_F(DrumsetButtonTest, TheLabelStartsAtTheLeftOfTheFace)
{
    DrumsetButton* button = AddPaletteButton(35);   // "Acoustic Bass Drum"
    TestImage released = ButtonPixels(button);
    // Both start outside the scanned columns 2 to 95. If no text is found they keep these values,
    // and the checks on 7 and 60 fail.
    int32 leftmost = 100;
    int32 rightmost = -1;
    for (int32 y = 2; y <= 15; y++)
        for (int32 x = 2; x <= 95; x++)
            if (luminance(released.At(x, y)) >= kInk) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    // A range and not one column, since where the first bright pixel falls depends on how the font
    // draws the letter's edge.
    EXPECT_GE(leftmost, 5);
    EXPECT_LE(leftmost, 7);
    EXPECT_GT(rightmost, 60) << "the whole name";
    WriteScreenshot(desktop.WindowPixels(paletteWindow), "palette-button");
}

// #pragma mark - Invoking

TEST_F(DrumsetButtonTest, InvokeSetsKeyAndValueAndAddsNothingElse)
{
    DrumsetButton* button = AddRowButton(44);
    ClearLogs();
    status_t withoutMessage = B_OK;
    Locked(button, [&] {
        BMessage message('abcd');
        // Two values of the wrong type under the button's own field name: Invoke must replace them
        // with a single int8 and not append to them or fail on the type.
        message.AddInt32("key", 1);
        message.AddInt32("key", 2);
        message.AddInt32("be:value", 5);
        message.AddString("other", "kept");
        button->Invoke(&message);
        // Without a message of its own and with none passed in, Invoke has nothing to send. It
        // returns B_ERROR, and the log still holds just the first message.
        button->SetMessage(nullptr);
        withoutMessage = button->Invoke();
    });
    EXPECT_EQ(withoutMessage, B_ERROR);
    std::vector<BMessage> sent = row->log.Messages();
    ASSERT_EQ(sent.size(), 1u);
    const BMessage& message = sent[0];
    EXPECT_EQ(message.what, static_cast<uint32>('abcd'));
    // Names are counted, not values: "key", "be:value" and "other".
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(message.GetInfo("key", &type, &count), B_OK);
    EXPECT_EQ(type, B_INT8_TYPE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(message.GetInt8("key", 0), 44);
    ASSERT_EQ(message.GetInfo("be:value", &type, &count), B_OK);
    EXPECT_EQ(type, B_BOOL_TYPE);
    EXPECT_EQ(count, 1);
    // The default is true, so a missing field could not pass for the expected false.
    EXPECT_FALSE(message.GetBool("be:value", true));
    EXPECT_STREQ(message.GetString("other", ""), "kept");
}

}   // namespace
