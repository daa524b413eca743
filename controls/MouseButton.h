#pragma once
// Shows and chooses the editing mode of one physical mouse button: a
// picture of the mouse with that button marked and, over it, the mode's
// picture. A press (with any button) cycles the mode erase -> note on ->
// note off -> erase. Every change, and the default mode set at attach
// (index 1: note on, 2: note off, 3: erase), is reported to the target (the
// window) in the model message with "be:value" = the mode and
// "mousebutton" = the button code the user's mapping gives that button
// (1, 2 or 4). The control's own value stays 0, so the invocation appends a
// second "be:value" = 0 behind the mode: receivers read the first one.
//
// The index counts the buttons on the mouse from the left: 1 left, 2 the
// second, 3 the third (the middle one on a three-button mouse counts as the
// second). On a mouse with one or two buttons, indices 2 and 3 both stand
// for the right button; the default mode still follows the index. A mouse
// reporting any count but one or two is treated as a three-button mouse.

#include <memory>

#include "Control.h"

class BBitmap;

class MouseButton : public BControl {
public:
    enum : int32 {
        kModeErase = 0,
        kModeNoteOn = 1,
        kModeNoteOff = 2,
    };

    MouseButton(BRect frame, int32 index, BMessage* message);
    ~MouseButton() override;

    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;

    // Stores and reports the mode; a mode outside 0..2 keeps the picture
    // shown but is reported all the same.
    void SetMode(int32 mode);
    int32 Mode() const { return fMode; }
    int32 ButtonCode() const { return fButtonCode; }

private:
    static int32 ButtonCount();
    static const char* ModePictureName(int32 mode);
    int32 DefaultMode() const;

    std::unique_ptr<BBitmap> fMousePicture;
    std::unique_ptr<BBitmap> fModePicture;
    int32 fMode = kModeErase;
    int32 fIndex;
    int32 fButtonCode = B_PRIMARY_MOUSE_BUTTON;
};
