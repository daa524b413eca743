#pragma once
// Small drawing helpers shared by the painters. Coordinates are Cairo's: the
// pixel (x, y) covers the square from (x, y) to (x + 1, y + 1), so a crisp
// one-pixel line runs through x + 0.5.

#include "CairoHandles.h"
#include "Canvas.h"
#include "Colour.h"

#include <initializer_list>

namespace draw {

struct Stop {
    double offset;
    Colour colour;
    double alpha = 1.0;
};

void SetSource(cairo_t* cr, const Colour& colour, double alpha = 1.0);

PatternPtr LinearGradient(double x0, double y0, double x1, double y1,
    std::initializer_list<Stop> stops);
PatternPtr RadialGradient(double cx0, double cy0, double r0, double cx1, double cy1,
    double r1, std::initializer_list<Stop> stops);

// Path of a rectangle with the corner radius r (clamped to half the sides).
void RoundedRect(cairo_t* cr, double x, double y, double width, double height, double r);
// The same with a radius per corner: top left, top right, bottom right, bottom left.
void RoundedRect(cairo_t* cr, double x, double y, double width, double height,
    double topLeft, double topRight, double bottomRight, double bottomLeft);

// A one-pixel line between pixel centres, from (x0, y0) to (x1, y1) inclusive,
// horizontal or vertical.
void PixelLine(cairo_t* cr, int x0, int y0, int x1, int y1, const Colour& colour,
    double alpha = 1.0);

// Sets pixels directly, without anti-aliasing. Positions and sizes are in
// logical pixels; at a higher density each covers its square of device
// pixels.
void FillPixels(Canvas& canvas, int x, int y, int width, int height, const Colour& colour,
    double alpha = 1.0);

// Paints colour over what the logical pixel holds, as an alpha-blending draw
// does.
void BlendPixel(Canvas& canvas, int x, int y, const Colour& colour, double alpha);
// The same for one device pixel.
void BlendDevicePixel(Canvas& canvas, int x, int y, const Colour& colour, double alpha);

}  // namespace draw
