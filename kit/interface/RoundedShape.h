#pragma once
// A rectangle with elliptic corners in continuous target coordinates, as
// the Painter rasterizes round rectangles, ellipses and arcs: a pixel
// belongs to it when its centre is strictly inside. Ellipses are the case
// where the corners meet.

#include "SupportDefs.h"

struct RoundedShape {
    double left, top, right, bottom, rx, ry;

    // The shape that fills the pixels from (left, top) to (right, bottom)
    // (edges half a pixel outside the outermost centres), with corner radii
    // clamped to half its size.
    static RoundedShape Filling(int32 left, int32 top, int32 right, int32 bottom, double rx,
        double ry);

    // Strictly inside: a centre on the edge is outside. The test is
    // symmetric in x and y around the centre, so the pixels are too.
    bool Contains(double x, double y) const;
    // The shape offset outwards by `by` (inwards when negative); square
    // corners stay square.
    RoundedShape Grown(double by) const;
    bool Valid() const { return right > left && bottom > top; }
    // The angle of a point seen from the centre of the ellipse the shape
    // spans, scaled to a circle: degrees counter-clockwise from 3 o'clock
    // on the screen, in [0, 360).
    double DegreesOf(double x, double y) const;
};
