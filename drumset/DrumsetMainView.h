#pragma once
// The Drumset window's content view, "main": the sixty palette buttons for
// the keys 27..86, child i standing for key 27 + i, on the program's tiled
// background. The window places the buttons; this view only makes them.
// Their 'psnd' messages come to this view and go on to the window.

#include "View.h"

class DrumsetMainView : public BView {
public:
    explicit DrumsetMainView(BRect frame);

    void AttachedToWindow() override;
    // A press between the buttons brings the window forward.
    void MouseDown(BPoint where) override;

private:
    void AddButtons();
};
