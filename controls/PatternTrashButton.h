#pragma once
// The trash can of the Pattern window's toolbar. It clears the selected
// pattern after the user confirmed it: Invoke asks, and only "Absolutely"
// sends the control's message to the target (the window). A click on the
// can, a pattern number ('drpt') dropped on it and a trash target's answer
// to a pattern-number drag (through the number row) all come here.
//
// The can is drawn open while a press that began on it, or a pattern-number
// drag, is over it; the value is 0 (closed) or 1 (open) and always matches
// the face last drawn. Disabled, it is closed and ignores the mouse and
// every message.

#include <array>
#include <memory>

#include "Control.h"

class BBitmap;

class PatternTrashButton : public BControl {
public:
    PatternTrashButton(BRect frame, BMessage* message);
    ~PatternTrashButton() override;

    void MessageReceived(BMessage* message) override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    // Waits for the user's answer, in the calling thread.
    status_t Invoke(BMessage* message = nullptr) override;

    // Brings the face and the value in line with the pointer.
    void Update();

private:
    void DrawFace(int32 face);

    std::array<std::unique_ptr<BBitmap>, 2> fImages;   // "trash0" closed, "trash1" open
    bool fPressed = false;
    bool fDragOver = false;
};
