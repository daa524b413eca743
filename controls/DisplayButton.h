#pragma once
// A value shown in a small LCD window, with a knob to its right that changes
// it. The base of SpeedDisplayButton and VolumeDisplayButton, which draw the
// value into the window; never used by itself.
//
// Layout (frame 53 x 25): the label in small grey type across the top, the
// "display" picture at (0, 7) with the value drawn into it, the knob at
// (35, 7). Every change of the value, by the knob or by SetValue, sends the
// control's message with "be:value" to its target.

#include <memory>

#include "Control.h"

class BBitmap;
class Knob;

class DisplayButton : public BControl {
public:
    DisplayButton(BRect frame, const char* name, const char* label, BMessage* message);
    ~DisplayButton() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    // Draws the label and the LCD window as the kind last painted it; the
    // kinds repaint the window first.
    void Draw(BRect updateRect) override;
    // A different value goes through the knob (which clamps it), is shown
    // and reported, also when clamping leaves it where it was.
    void SetValue(int32 value) override;

protected:
    Knob* ValueKnob() const { return fKnob; }
    BView* OffscreenView() const { return fOffscreenView; }
    BBitmap* Offscreen() const { return fOffscreen.get(); }
    // Starts a repaint of the LCD window: the bare "display" picture. Call
    // with the off-screen bitmap locked.
    void EraseDisplay();

private:
    BView* fOffscreenView = nullptr;          // owned by fOffscreen
    std::unique_ptr<BBitmap> fOffscreen;      // the LCD window with the value
    std::unique_ptr<BBitmap> fDisplayImage;   // "display"
    Knob* fKnob = nullptr;                    // a child view
};
