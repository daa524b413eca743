/*
 * Checks the mouse button selectors of a toolbar on a test desktop: which button code each
 * reports, which mode it starts in and what it draws. A test sets the mouse with desktop.SetMouse,
 * then builds the selectors in a recording window, whose log collects the messages they send.
 * ExpectReport checks one such message, and Shows compares the drawn pixels with an image composed
 * from named pictures. Selectors report as soon as they are attached, so tests that look at later
 * reports clear the log first.
 */
#include <string>
#include <vector>

#include "MessageCodes.h"
#include "MouseButton.h"
#include "PatternButtonsSupport.h"
#include "TypeConstants.h"

using namespace patternbuttons_test;

namespace {

constexpr mouse_map kUsualMap = {B_PRIMARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON,
    B_TERTIARY_MOUSE_BUTTON};
// Left and right swapped, as for a left-handed user.
constexpr mouse_map kSwappedMap = {B_SECONDARY_MOUSE_BUTTON, B_PRIMARY_MOUSE_BUTTON,
    B_TERTIARY_MOUSE_BUTTON};
const BRect kToolbarFrame(0, 0, 643, 27);

const char* mode_picture(int32 mode)
{
    // Any mode other than 0 or 1 maps to the note_off picture, so callers pass the mode whose
    // picture they expect, not one out of range.
    return mode == 0 ? "rubber" : mode == 1 ? "note_on" : "note_off";
}

// `picture` blended over `image` with its left-top at (x, y).
void compose(TestImage& image, const TestImage& picture, int32 x0, int32 y0)
{
    for (int32 y = 0; y < picture.height; y++)
        for (int32 x = 0; x < picture.width; x++) {
            // Parts that fall outside the image are clipped; writing them would run into another
            // row or past the whole vector.
            if (!image.Contains(x0 + x, y0 + y))
                continue;
            rgb_color c = blend(image.At(x0 + x, y0 + y), picture.At(x, y));
            image.pixels[static_cast<size_t>(y0 + y) * image.width + x0 + x]
                = 0xff000000u | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
        }
}

class MouseButtonTest : public PatternButtonsTest {
protected:
    // The selectors the Pattern window's toolbar makes for the mouse the
    // desktop has now, in a window of their own; left to right.
    std::vector<MouseButton*> MakeSelectors(int32 buttons, RecordingWindow** shownOut)
    {
        RecordingView* bar = nullptr;
        // The offset grows by 40 for each entry in windows, more than the toolbar's height of 28,
        // so the windows do not cover each other.
        RecordingWindow* shown = ShowWindow(kToolbarFrame.OffsetByCopy(40, 60 + 40 * windows.size()), &bar);
        float right = bar->Bounds().right;
        std::vector<MouseButton*> selectors(static_cast<size_t>(buttons));
        // A view attached to a window may be changed only while the window is locked.
        Locked(bar, [&] {
            for (int32 i = 0; i < buttons; i++) {
                // Placed from the right edge inwards: at 643, the first covers 604 to 638 and the
                // next 566 to 600, each 35 pixels wide with 3 between them. The first made has the
                // highest index and goes into the last slot, so the vector reads left to right.
                auto* selector = new MouseButton(
                    BRect(right - 39 - 38 * i, 1, right - 5 - 38 * i, 25), buttons - i,
                    new BMessage(kMsgMouseButtonMode));
                bar->AddChild(selector);
                selectors[static_cast<size_t>(buttons - 1 - i)] = selector;
            }
        });
        *shownOut = shown;
        return selectors;
    }

    // What a selector with this mouse picture and mode should show.
    TestImage Expected(const std::string& mousePicture, int32 mode)
    {
        TestImage image = plain_image(35, 25, kToolbarColor);
        compose(image, Picture(mousePicture.c_str()), 0, 0);
        // The mode picture must come second, as it is blended over what the mouse picture left
        // there.
        compose(image, Picture(mode_picture(mode)), 16, 6);
        return image;
    }

    bool Shows(MouseButton* selector, const std::string& mousePicture, int32 mode, std::string* why)
    {
        TestImage seen = ViewPixels(selector, BRect(0, 0, 34, 24));
        TestImage expected = Expected(mousePicture, mode);
        // Stops at the first pixel that differs, scanning row by row; why is left untouched on
        // success.
        for (int32 y = 0; y < expected.height; y++)
            for (int32 x = 0; x < expected.width; x++)
                if (!near_rgb(seen.At(x, y), expected.At(x, y))) {
                    *why = "at (" + std::to_string(x) + ", " + std::to_string(y) + "): "
                        + describe(seen.At(x, y)) + " instead of " + describe(expected.At(x, y));
                    return false;
                }
        return true;
    }

    // A failed ASSERT here returns from this helper only, so the calling test carries on. The -1
    // defaults keep a missing item from passing as mode 0.
    static void ExpectReport(const BMessage& message, MouseButton* from, int32 mode, int32 code)
    {
        EXPECT_EQ(message.what, kMsgMouseButtonMode);
        type_code type = 0;
        int32 count = 0;
        ASSERT_EQ(message.GetInfo("be:value", &type, &count), B_OK);
        EXPECT_EQ(type, B_INT32_TYPE);
        EXPECT_EQ(count, 2) << "the mode, then the control's own value";
        EXPECT_EQ(message.GetInt32("be:value", 0, -1), mode) << "the first item is the mode";
        EXPECT_EQ(message.GetInt32("be:value", 1, -1), 0);
        ASSERT_EQ(message.GetInfo("mousebutton", &type, &count), B_OK);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(message.GetInt32("mousebutton", -1), code);
        EXPECT_EQ(message.GetPointer("source", nullptr), static_cast<void*>(from));
    }
};

TEST_F(MouseButtonTest, EachMouseGetsItsSelectorsWithTheirButtonCodesAndDefaultModes)
{
    struct Selector {
        const char* picture;
        int32 code;
        int32 mode;
    };
    // The map lists left, right, middle. With three buttons, selector 2 takes the middle entry, 4,
    // and selector 3 the right one; with two, selector 2 takes the right one. Swapping changes the
    // code, from 1 to 2 for the left selector, but neither the picture nor the default mode.
    struct Case {
        const char* mouse;
        int32 buttons;
        mouse_map map;
        std::vector<Selector> selectors;   // left to right
    };
    const Case cases[] = {
        {"one button", 1, kUsualMap, {{"1mousebutton", 1, 1}}},
        {"two buttons", 2, kUsualMap, {{"2mousebuttons1", 1, 1}, {"2mousebuttons2", 2, 2}}},
        {"three buttons", 3, kUsualMap,
            {{"3mousebuttons1", 1, 1}, {"3mousebuttons2", 4, 2}, {"3mousebuttons3", 2, 0}}},
        {"two buttons, swapped", 2, kSwappedMap,
            {{"2mousebuttons1", 2, 1}, {"2mousebuttons2", 1, 2}}},
        {"three buttons, swapped", 3, kSwappedMap,
            {{"3mousebuttons1", 2, 1}, {"3mousebuttons2", 4, 2}, {"3mousebuttons3", 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouse);
        desktop.SetMouse(c.buttons, c.map);
        RecordingWindow* shown = nullptr;
        std::vector<MouseButton*> selectors = MakeSelectors(c.buttons, &shown);
        std::vector<BMessage> reports = shown->log.Messages();
        ASSERT_EQ(reports.size(), c.selectors.size()) << "one report per selector, at attach";
        for (size_t s = 0; s < c.selectors.size(); s++) {
            const Selector& expected = c.selectors[s];
            // The toolbar adds them from the right, so the reports come
            // right to left.
            ExpectReport(reports[c.selectors.size() - 1 - s], selectors[s], expected.mode,
                expected.code);
            std::string why;
            EXPECT_TRUE(Shows(selectors[s], expected.picture, expected.mode, &why))
                << "selector " << s + 1 << ": " << why;
            EXPECT_EQ(selectors[s]->Value(), 0);
        }
        // Takes one screenshot, for the usual map only: its left entry is the primary button, 1.
        if (c.buttons == 3 && c.map.left == 1)
            Screenshot(shown, "mouse-selectors");
    }
}

// A selector stands for the button its index names even where the mouse
// reports fewer buttons, or a count the pictures have no mouse for (shown
// with three buttons).
TEST_F(MouseButtonTest, TheIndexAndTheButtonCountFollowTheTablesBeyondTheUsualMice)
{
    struct Case {
        int32 buttons;   // as the mouse reports them
        int32 index;
        const char* picture;
        int32 code;
        int32 mode;
    };
    // On mice with one or two buttons, the indices 2 and 3 tried here take the right button, 2. A
    // count of 0 is handled like three buttons, where index 2 takes the middle one, 4.
    const Case cases[] = {
        {1, 2, "1mousebutton", 2, 2},
        {1, 3, "1mousebutton", 2, 0},
        {2, 3, "2mousebuttons2", 2, 0},   // there is no picture of a third button
        {0, 1, "3mousebuttons1", 1, 1},
        {0, 2, "3mousebuttons2", 4, 2},
        {0, 3, "3mousebuttons3", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mouse with " + std::to_string(c.buttons) + " buttons, index "
            + std::to_string(c.index));
        desktop.SetMouse(c.buttons, kUsualMap);
        RecordingView* bar = nullptr;
        RecordingWindow* shown = ShowWindow(kToolbarFrame.OffsetByCopy(40, 60 + 40 * windows.size()), &bar);
        auto* selector = new MouseButton(BRect(10, 1, 44, 25), c.index, new BMessage(kMsgMouseButtonMode));
        AddToToolbar(selector, bar);
        std::vector<BMessage> reports = shown->log.Messages();
        ASSERT_EQ(reports.size(), 1u);
        ExpectReport(reports[0], selector, c.mode, c.code);
        std::string why;
        EXPECT_TRUE(Shows(selector, c.picture, c.mode, &why)) << why;
    }
}

TEST_F(MouseButtonTest, APressWithAnyButtonCyclesTheModeAndReportsIt)
{
    desktop.SetMouse(3, kUsualMap);
    RecordingWindow* shown = nullptr;
    std::vector<MouseButton*> selectors = MakeSelectors(3, &shown);
    struct Press {
        size_t selector;
        uint32 button;
        int32 mode;   // afterwards
    };
    // The rows depend on each other: a selector keeps its mode from one press to the next, in the
    // order 1, 2, 0, 1. The three start at 1, 2 and 0, and the button used for the press affects
    // neither the step nor the reported code.
    const Press presses[] = {
        {0, B_PRIMARY_MOUSE_BUTTON, 2},   // note on -> note off
        {0, B_SECONDARY_MOUSE_BUTTON, 0},   // -> erase
        {0, B_TERTIARY_MOUSE_BUTTON, 1},    // -> note on: back where it began
        {2, B_PRIMARY_MOUSE_BUTTON, 1},   // erase -> note on
        {2, B_PRIMARY_MOUSE_BUTTON, 2},
        {2, B_SECONDARY_MOUSE_BUTTON, 0},
        {1, B_PRIMARY_MOUSE_BUTTON, 0},   // the picture with transparent parts
        {1, B_PRIMARY_MOUSE_BUTTON, 1},
    };
    const int32 codes[] = {1, 4, 2};
    const char* pictures[] = {"3mousebuttons1", "3mousebuttons2", "3mousebuttons3"};
    for (const Press& press : presses) {
        // Drops the report from attaching or from the previous press, so exactly one is expected.
        shown->log.Clear();
        desktop.Click(selectors[press.selector], BPoint(17, 12), press.button);
        std::vector<BMessage> reports = shown->log.Messages();
        ASSERT_EQ(reports.size(), 1u);
        ExpectReport(reports[0], selectors[press.selector], press.mode, codes[press.selector]);
        std::string why;
        EXPECT_TRUE(Shows(selectors[press.selector], pictures[press.selector], press.mode, &why))
            << "mode " << press.mode << ": " << why;
    }
    std::string why;
    EXPECT_TRUE(Shows(selectors[0], pictures[0], 1, &why)) << "the left one was left alone: " << why;
}

TEST_F(MouseButtonTest, AModeOutsideTheThreeIsReportedButKeepsThePicture)
{
    desktop.SetMouse(2, kUsualMap);
    RecordingWindow* shown = nullptr;
    std::vector<MouseButton*> selectors = MakeSelectors(2, &shown);
    shown->log.Clear();
    // SetMode reports even when no press caused it, and passes 7 on unchanged.
    Locked(selectors[1], [&] { selectors[1]->SetMode(7); });
    std::vector<BMessage> reports = shown->log.Messages();
    ASSERT_EQ(reports.size(), 1u);
    ExpectReport(reports[0], selectors[1], 7, 2);
    std::string why;
    EXPECT_TRUE(Shows(selectors[1], "2mousebuttons2", 2, &why)) << why;
    // The next press goes on from there to erase.
    shown->log.Clear();
    // From 7 the next mode is 0, so the step is not a plain remainder, as (7 + 1) % 3 would give
    // 2.
    desktop.Click(selectors[1], BPoint(17, 12));
    reports = shown->log.Messages();
    ASSERT_EQ(reports.size(), 1u);
    ExpectReport(reports[0], selectors[1], 0, 2);
}

}   // namespace
