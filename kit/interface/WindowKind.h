#pragma once
// The window types as the looks and feels they stand for.

#include "WindowDefs.h"

class WindowKind {
public:
    // False for B_UNTYPED_WINDOW and unknown types; the outputs then stay.
    static bool LookAndFeel(window_type type, window_look* look, window_feel* feel);
    // B_UNTYPED_WINDOW when no type has the pair.
    static window_type TypeOf(window_look look, window_feel feel);
};
