#pragma once
// Colour arithmetic for the pixels a GUI test expects, and a readable form
// of a colour for failure messages.

#include <string>

#include "GraphicsDefs.h"

namespace test_colors {

// "(r, g, b, a)".
std::string describe(rgb_color c);
// `over` on `under` with the given alpha, as B_OP_ALPHA blends; opaque.
rgb_color blend(rgb_color under, rgb_color over, uint8 alpha);
// Red, green and blue each within `tolerance`; alpha is ignored.
bool near_rgb(rgb_color a, rgb_color b, int32 tolerance = 1);

}   // namespace test_colors
