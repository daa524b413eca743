/*
 * Gives painters two ways to draw. Paths, lines and gradients go through the Cairo context in
 * logical coordinates and leave the density to its scaling; the pixel functions bypass the context
 * and write straight colour to the canvas, repeating each logical pixel over its device pixels
 * themselves. Channels run from 0 to 255 here and are divided by 255 wherever Cairo takes them.
 */
#include "Drawing.h"

#include <algorithm>
#include <cmath>

namespace draw {

namespace {

void AddStops(cairo_pattern_t* pattern, std::initializer_list<Stop> stops)
{
    for (const Stop& stop : stops) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, stop.colour.red / 255.0,
            stop.colour.green / 255.0, stop.colour.blue / 255.0, stop.alpha);
    }
}

uint8 ToByte(double value)
{
    // Rounds before clamping, so 255.6 becomes 256 and then 255 instead of wrapping to 0.
    return static_cast<uint8>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

void SetSource(cairo_t* cr, const Colour& colour, double alpha)
{
    cairo_set_source_rgba(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
        alpha);
}

PatternPtr LinearGradient(double x0, double y0, double x1, double y1,
    std::initializer_list<Stop> stops)
{
    PatternPtr pattern(cairo_pattern_create_linear(x0, y0, x1, y1));
    AddStops(pattern.get(), stops);
    return pattern;
}

PatternPtr RadialGradient(double cx0, double cy0, double r0, double cx1, double cy1,
    double r1, std::initializer_list<Stop> stops)
{
    PatternPtr pattern(cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1));
    AddStops(pattern.get(), stops);
    return pattern;
}

void RoundedRect(cairo_t* cr, double x, double y, double width, double height, double r)
{
    RoundedRect(cr, x, y, width, height, r, r, r, r);
}

void RoundedRect(cairo_t* cr, double x, double y, double width, double height,
    double topLeft, double topRight, double bottomRight, double bottomLeft)
{
    // No radius may exceed half the shorter side, or neighbouring arcs would overlap: in a
    // rectangle of 14 by 3, a radius of 5 becomes 1.5.
    const double limit = std::min(width, height) / 2;
    auto clampRadius = [limit](double r) { return std::clamp(r, 0.0, limit); };
    topLeft = clampRadius(topLeft);
    topRight = clampRadius(topRight);
    bottomRight = clampRadius(bottomRight);
    bottomLeft = clampRadius(bottomLeft);

    // Without a new sub-path, Cairo would join the caller's current point to the first arc. The
    // arcs then run clockwise from the top right, and Cairo adds the straight sides between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - topRight, y + topRight, topRight, -M_PI / 2, 0);
    cairo_arc(cr, x + width - bottomRight, y + height - bottomRight, bottomRight, 0, M_PI / 2);
    cairo_arc(cr, x + bottomLeft, y + height - bottomLeft, bottomLeft, M_PI / 2, M_PI);
    cairo_arc(cr, x + topLeft, y + topLeft, topLeft, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void PixelLine(cairo_t* cr, int x0, int y0, int x1, int y1, const Colour& colour,
    double alpha)
{
    cairo_save(cr);
    // Both end pixels count, so a line from 4 to 10 is 7 wide. Meant for horizontal and vertical
    // lines; a slanted one would fill its whole bounding box.
    cairo_rectangle(cr, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1,
        std::abs(y1 - y0) + 1);
    SetSource(cr, colour, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void FillPixels(Canvas& canvas, int x, int y, int width, int height, const Colour& colour,
    double alpha)
{
    // Replaces what was there, alpha included, whereas BlendPixel composites over it.
    const Pixel pixel{ToByte(colour.red), ToByte(colour.green), ToByte(colour.blue),
        ToByte(alpha * 255)};
    const int scale = canvas.Scale();
    for (int row = y * scale; row < (y + height) * scale; ++row) {
        for (int column = x * scale; column < (x + width) * scale; ++column)
            canvas.SetPixelAt(column, row, pixel);
    }
}

void BlendPixel(Canvas& canvas, int x, int y, const Colour& colour, double alpha)
{
    const int scale = canvas.Scale();
    // At density 2, logical row 3 covers device rows 6 and 7.
    for (int row = y * scale; row < (y + 1) * scale; ++row) {
        for (int column = x * scale; column < (x + 1) * scale; ++column)
            BlendDevicePixel(canvas, column, row, colour, alpha);
    }
}

void BlendDevicePixel(Canvas& canvas, int x, int y, const Colour& colour, double alpha)
{
    const Pixel below = canvas.PixelAt(x, y);
    const double belowAlpha = below.alpha / 255.0;
    const double outAlpha = alpha + belowAlpha * (1 - alpha);
    // Nothing above and nothing below: leaving early also avoids dividing by zero.
    if (outAlpha <= 0)
        return;
    auto channel = [&](double top, double bottom) {
        // Dividing by the resulting alpha keeps the colour straight. Red 200 at alpha 0.5 over a
        // transparent pixel stays 200 with alpha 0.5; over opaque red 100 it becomes 150, opaque.
        return ToByte((top * alpha + bottom * belowAlpha * (1 - alpha)) / outAlpha);
    };
    canvas.SetPixelAt(x, y, Pixel{channel(colour.red, below.red),
        channel(colour.green, below.green), channel(colour.blue, below.blue),
        ToByte(outAlpha * 255)});
}

}  // namespace draw
