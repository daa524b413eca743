#pragma once
// Colours: red, green, blue and alpha from 0 to 255.

#include "SupportDefs.h"

struct rgb_color {
    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;

    constexpr bool operator==(const rgb_color& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    constexpr bool operator!=(const rgb_color& o) const { return !(*this == o); }
};

constexpr rgb_color make_color(uint8 r, uint8 g, uint8 b, uint8 a = 255)
{
    return rgb_color{r, g, b, a};
}

// The colour that means "nothing": a view with it as view colour is not erased.
inline constexpr rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};
inline constexpr rgb_color B_TRANSPARENT_32_BIT = B_TRANSPARENT_COLOR;

enum color_space {
    B_NO_COLOR_SPACE = 0,
    B_RGB32,    // 8:8:8 blue, green, red, unused (native little-endian 0xXXRRGGBB)
    B_RGBA32,   // 8:8:8:8 blue, green, red, alpha (0xAARRGGBB), not premultiplied
    B_RGB16,    // 5:6:5
    B_RGB15,    // x:5:5:5
    B_RGBA15,   // 1:5:5:5
    B_CMAP8,    // index into the system palette
    B_GRAY8,
};
