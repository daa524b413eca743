#pragma once
// The digits of the pattern-number pictures, drawn pixel by pixel so that
// they stay crisp at 16 x 18 pixels: 9 rows high, 6 columns wide with
// two-pixel strokes ("1" is 4 columns), one column apart.

#include "Canvas.h"
#include "Colour.h"

#include <string_view>

class PixelFont {
public:
    static constexpr int kHeight = 9;

    static int Width(std::string_view digits);
    // Draws the digits with the top-left corner of the first at (x, y).
    static void Draw(Canvas& canvas, std::string_view digits, int x, int y,
        const Colour& colour, double alpha = 1.0);
};
