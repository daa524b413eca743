#pragma once
// A push button: a label on a raised face that sends its message when it is
// clicked (pressed and released inside), or when it has the focus and Space
// or Enter is typed.
//
// A default button (MakeDefault) draws a heavier frame in the outer
// kDefaultFrameInset pixels of its bounds and its face inside them; whoever
// lays buttons out makes a default button that much larger on every side.

#include "Control.h"

class BButton : public BControl {
public:
    static constexpr float kDefaultFrameInset = 3;

    BButton(BRect frame, const char* name, const char* label, BMessage* message,
        uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
        uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    ~BButton() override;

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void MouseUp(BPoint where) override;
    void KeyDown(const char* bytes, int32 numBytes) override;

    void MakeDefault(bool isDefault);
    bool IsDefault() const { return fDefault; }

    // The size that shows the label in the view's font with room around it,
    // without the default frame.
    void GetPreferredSize(float* width, float* height);

    // Shows the button pressed at once (drawn and flushed), as a key that
    // chooses it does before the choice takes effect.
    void ShowPressed();

private:
    BRect FaceRect() const;
    void DrawFace(BRect face);
    void DrawLabel(BRect face);
    void DrawDefaultFrame();

    bool fDefault = false;
};
