#pragma once
// The handle at the left end of a pattern row. It lights up while the
// pointer rests on it in the active window, and a press asks for its row to
// be dragged: the 'drgr' message names the row (the grip's parent view) in
// "instrumentRow". The grip does no dragging itself.
//
// A grip whose row is the top view of its window (the floating copy of a
// dragged row) is always drawn lit.

#include <memory>

#include "Control.h"

class BBitmap;

class SideGrip : public BControl {
public:
    SideGrip(BRect frame, BMessage* message);
    ~SideGrip() override;

    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    // A grip lit when its window goes to the background goes out.
    void WindowActivated(bool active) override;

private:
    bool IsHighlighted();

    std::unique_ptr<BBitmap> fNormal;        // "sidegrip0"
    std::unique_ptr<BBitmap> fHighlighted;   // "sidegrip1"
};
