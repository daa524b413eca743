#pragma once
// The application icon (a blue snare drum with crossed sticks and a row of
// step lights) and the song document icon (a page with a step grid and the
// drum as a badge), drawn to fill a square canvas of any size. Small sizes
// leave out the finer details.

#include "Canvas.h"

void PaintApplicationIcon(Canvas& canvas);
void PaintSongIcon(Canvas& canvas);

// Draws the application icon into the square (x, y, size, size) of a canvas,
// with or without its sticks.
void PaintApplicationIconAt(Canvas& canvas, double x, double y, double size, bool sticks);
