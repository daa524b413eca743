#pragma once
// A small rotary control: the "knob" picture with a red dot whose angle
// shows the value. Dragging the mouse up raises the value, down lowers it,
// one unit per pixel (ten with Shift or with the secondary button alone).
// During the drag the pointer is hidden and held at the press point, so the
// drag never runs into a screen edge; it reappears there at the release.
//
// The model message goes to the parent view with "be:value" after every
// accepted drag step and once more at the release.

#include <memory>

#include "Control.h"

class BBitmap;

class Knob : public BControl {
public:
    Knob(BRect frame, const char* name, BMessage* message, uint32 resizingMode, uint32 flags,
        int32 maximum);
    ~Knob() override;

    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    // Clamps into the range; a disabled knob keeps its value.
    void SetValue(int32 value) override;

    // The owner changes the range and then calls SetValue(Value()) to bring
    // the value into it.
    void SetMinimum(int32 minimum) { fMinimum = minimum; }
    void SetMaximum(int32 maximum) { fMaximum = maximum; }
    int32 Minimum() const { return fMinimum; }
    int32 Maximum() const { return fMaximum; }

    // Steps larger than this, in pixels per event, are taken for a jump of
    // the pointer, not for a movement of the hand.
    static constexpr int32 kMaxStep = 10;
    static constexpr int32 kCoarseFactor = 10;

    void DetachedFromWindow() override;

private:
    void HoldPointerAtAnchor();
    void ReleasePointer();
    bool IsCoarse() const;
    BRect DotRect() const;

    std::unique_ptr<BBitmap> fPicture;
    bool fTracking = false;
    BPoint fAnchor;   // screen coordinates of the press
    int32 fMaximum;
    int32 fMinimum = 0;
};
