#pragma once
// The gallery's small light text over a section's background: what the
// last message was, and notes beside the controls.

#include "Point.h"

class BView;

// Draws one line with its baseline at `baseline`, leaving the view's
// drawing mode B_OP_COPY as the sections draw in.
void DrawStatusText(BView* view, const char* text, BPoint baseline);
