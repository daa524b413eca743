#pragma once
// Colours of the drawing code: channels 0..255 as doubles, so that mixes and
// gradients stay exact until a picture is written.

#include <algorithm>

struct Colour {
    double red;
    double green;
    double blue;
};

constexpr Colour Rgb(double red, double green, double blue)
{
    return Colour{red, green, blue};
}

// t = 0 gives a, t = 1 gives b.
constexpr Colour Mix(const Colour& a, const Colour& b, double t)
{
    return Colour{a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
        a.blue + (b.blue - a.blue) * t};
}

// Positive amounts lighten towards white, negative ones darken towards black.
constexpr Colour Shade(const Colour& c, double amount)
{
    return amount >= 0 ? Mix(c, Rgb(255, 255, 255), amount)
                       : Mix(c, Rgb(0, 0, 0), -amount);
}
