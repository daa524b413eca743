#pragma once
// Where things are on the screen of the running program, worked out from
// the three windows' frames as the X server reports them (content areas,
// no decorations under a bare X server) and the program's own layout:
// the palette's buttons, the drop field, the step cells, the pattern
// numbers, the playlist slots and the speed knob.

#include <string>

#include "Rect.h"

struct TestImage;

struct ProgramGeometry {
    // The palette on a 1024-pixel-wide screen: 6 rows of 10 columns.
    static constexpr int kDrumsetRows = 6;
    static constexpr int kDrumsetColumns = 10;

    BRect drumset;
    BRect pattern;
    BRect song;

    // The menu bar's height, from the Song window's fixed size.
    float MenuBar() const;
    int PatternRows() const;

    BPoint InstrumentButton(int key) const;
    BPoint DropField() const;
    // The middle of a cell of four steps in a row's grid.
    BPoint Cell(int row, int cell) const;
    BPoint VelocityKnob(int row) const;
    BPoint PatternNumber(int number) const;
    BPoint PlaylistSlot(int slot) const;
    BPoint SpeedKnob() const;
    // An empty place on the window's toolbar.
    BPoint QuietSpot(const BRect& window) const;

    // The middle of the left one of an alert's two buttons, found on the
    // screen: the first dark edge along the button row.
    static bool FirstOfTwoAlertButtons(const TestImage& screen, const BRect& alert, BPoint* where);

    // A song document with one row (a cowbell on the first step).
    static bool WriteOneRowSong(const std::string& path);
};
