/*
 * Helpers for colour checks: a printable form, the expected result of a blend, and a comparison
 * with a tolerance per channel that leaves alpha out.
 */
#include "ColorChecks.h"

#include <cstdio>
#include <cstdlib>

namespace test_colors {

std::string describe(rgb_color c)
{
    char text[48];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", c.red, c.green, c.blue, c.alpha);
    return text;
}

rgb_color blend(rgb_color under, rgb_color over, uint8 alpha)
{
    auto mix = [alpha](uint8 a, uint8 b) {
        // Adding 127 rounds to nearest: 200 under 100 at alpha 128 gives 38327 / 255 = 150, where
        // plain division would give 149.
        return static_cast<uint8>((a * (255 - alpha) + b * alpha + 127) / 255);
    };
    return make_color(mix(under.red, over.red), mix(under.green, over.green),
        mix(under.blue, over.blue), 255);
}

bool near_rgb(rgb_color a, rgb_color b, int32 tolerance)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
        && std::abs(a.blue - b.blue) <= tolerance;
}

}   // namespace test_colors
