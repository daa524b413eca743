#pragma once
// The floating picture of a pattern row being dragged: a borderless window
// that stays over all others and never takes the focus, showing a disabled
// copy of the row. The pattern main view moves it with the pointer.
//
// GlideAndQuit lets it ease into the row's slot on its own timer, in its
// own thread, and then close: every 2 ms it keeps n/10 of the remaining
// distance (n = 10, 9, ... 1), and it lands exactly on the slot before it
// goes, so the Pattern window's thread never waits for it.

#include <memory>

#include "Window.h"

class BMessageRunner;
class PatternRowView;

class RowDragWindow : public BWindow {
public:
    static constexpr bigtime_t kGlideStep = 2000;
    static constexpr int32 kGlideSteps = 10;

    // The frame is in screen coordinates; the window takes the copy.
    RowDragWindow(BRect frame, PatternRowView* copy);
    ~RowDragWindow() override;

    void MessageReceived(BMessage* message) override;

    // Call with the window locked; the window quits itself at the end.
    void GlideAndQuit(BPoint slot);
    bool IsGliding() const { return fGlide != nullptr; }

private:
    void GlideStep();

    std::unique_ptr<BMessageRunner> fGlide;
    BPoint fSlot;
    int32 fStepsLeft = 0;
};
