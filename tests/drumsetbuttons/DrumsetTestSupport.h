#pragma once
// What the instrument button and drop field tests share: a view that
// records what is dropped on it (with where the image was held), a view
// that starts a drag of any message, the expected looks computed from the
// program's pictures, and a fixture with a palette window and a pattern
// window side by side.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "DrumsetButton.h"
#include "MessageCodes.h"

namespace drumset_test {

using control_test::TargetView;
using control_test::TargetWindow;

struct Drop {
    BMessage message;
    BPoint offset;   // where the pointer held the drag image
    BPoint point;    // the drop point on the screen
};

// Writes down every message dropped on it.
class DropRecorder : public BView {
public:
    explicit DropRecorder(BRect frame)
        : BView(frame, "drop recorder", B_FOLLOW_NONE, B_WILL_DRAW)
    {
        SetViewColor(230, 230, 230);
    }
    void MessageReceived(BMessage* message) override
    {
        if (!message->WasDropped()) {
            BView::MessageReceived(message);
            return;
        }
        Drop drop;
        drop.message = *message;
        drop.point = message->DropPoint(&drop.offset);
        std::lock_guard<std::mutex> guard(fLock);
        fDrops.push_back(drop);
    }
    std::vector<Drop> Drops() const
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fDrops;
    }

private:
    mutable std::mutex fLock;
    std::vector<Drop> fDrops;
};

// Drags a copy of `message` (an outline image) as soon as the pointer
// moves with a button held after a press on it.
class DragSource : public BView {
public:
    DragSource(BRect frame, const BMessage& message)
        : BView(frame, "drag source", B_FOLLOW_NONE, B_WILL_DRAW),
          fMessage(message)
    {
        SetViewColor(250, 200, 60);
    }
    void MouseDown(BPoint) override { fPressed = true; }
    void MouseUp(BPoint) override { fPressed = false; }
    void MouseMoved(BPoint, uint32, const BMessage* drag) override
    {
        if (!fPressed || drag != nullptr)
            return;
        fPressed = false;
        DragMessage(&fMessage, BRect(0, 0, 9, 9));
    }

private:
    BMessage fMessage;
    bool fPressed = false;
};

// Colour arithmetic of the drawing modes, for the expected pixels.
using test_colors::blend;
using test_colors::describe;
// True when every channel is within `tolerance`.
inline bool near(rgb_color a, rgb_color b, int32 tolerance = 1)
{
    return test_colors::near_rgb(a, b, tolerance);
}

// The bright pixels of an image part (the labels are white on dark).
struct Ink {
    int32 count = 0;
    BPoint centre;
};
Ink ink_of(const TestImage& image, BRect area, int32 minLuminance);

class DrumsetFixture : public control_test::ControlTest {
protected:
    static constexpr BRect kPaletteFrame{100, 100, 399, 219};
    static constexpr BRect kPatternFrame{100, 300, 499, 439};

    void SetUp() override;

    // A window that takes the first click (as the Drumset window does), with
    // a recording parent view filling it.
    TargetWindow* OpenWindow(BRect frame, TargetView** parentView);

    DrumsetButton* AddButton(TargetView* to, BPoint leftTop, int key, bool dragOnExit,
        bool acceptsDrops);
    DrumsetButton* AddPaletteButton(int key, BPoint leftTop = BPoint(20, 20))
    {
        return AddButton(palette, leftTop, key, true, false);
    }
    DrumsetButton* AddRowButton(int key, BPoint leftTop = BPoint(14, 20));
    template <class View>
    View* AddView(TargetView* to, View* view)
    {
        Locked(to, [&] { to->AddChild(view); });
        return view;
    }

    // What the screen shows of the button.
    TestImage ButtonPixels(BView* button) { return ViewPixels(button, kDrumsetButtonBounds); }
    std::string Label(DrumsetButton* button);
    int8 KeyOf(DrumsetButton* button);
    // The picture "button_instr" as the screen shows it.
    TestImage FacePixels() const { return fFace; }

    void WriteScreenshot(const TestImage& image, const std::string& name);
    void ClearLogs();

    TargetWindow* paletteWindow = nullptr;
    TargetView* palette = nullptr;
    TargetWindow* patternWindow = nullptr;
    TargetView* row = nullptr;

private:
    TestImage fFace;
};

// The checks of an instrument button's 'psnd'.
void expect_sound_message(const BMessage& message, int8 key, bool on);

}   // namespace drumset_test
