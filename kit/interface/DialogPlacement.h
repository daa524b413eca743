#pragma once
// Where a dialog (an alert, a file panel) comes up: centred on the screen
// of the window the user works in, the active one, or on the main screen
// when none is active.

#include "Rect.h"

class DialogPlacement {
public:
    static BRect ScreenFrame();
    // The left-top corner that centres a frame of that size on ScreenFrame().
    static BPoint CentredLeftTop(BRect frame);
};
