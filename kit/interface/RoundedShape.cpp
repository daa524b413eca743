/*
 * Tests points against a rectangle with elliptic corners by measuring their distance from the
 * nearest corner ellipse's centre, scaled by the radii.
 */
#include "RoundedShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

RoundedShape RoundedShape::Filling(int32 left, int32 top, int32 right, int32 bottom, double rx,
    double ry)
{
    // Pixels 0 to 9 get the edges -0.5 and 9.5, a width of 10, so rx can be at most 5.
    RoundedShape s{left - 0.5, top - 0.5, right + 0.5, bottom + 0.5, 0, 0};
    s.rx = std::clamp(rx, 0.0, (s.right - s.left) / 2);
    s.ry = std::clamp(ry, 0.0, (s.bottom - s.top) / 2);
    return s;
}

bool RoundedShape::Contains(double x, double y) const
{
    if (!(x > left && x < right && y > top && y < bottom))
        return false;
    if (rx <= 0 || ry <= 0)
        return true;
    // Between the corners the centre takes the point's own coordinate, so that axis adds nothing
    // to the distance.
    double cx = x < left + rx ? left + rx : x > right - rx ? right - rx : x;
    double cy = y < top + ry ? top + ry : y > bottom - ry ? bottom - ry : y;
    double ex = (x - cx) / rx, ey = (y - cy) / ry;
    return ex * ex + ey * ey < 1;
}

RoundedShape RoundedShape::Grown(double by) const
{
    return {left - by, top - by, right + by, bottom + by, rx > 0 ? std::max(0.0, rx + by) : 0,
        ry > 0 ? std::max(0.0, ry + by) : 0};
}

double RoundedShape::DegreesOf(double x, double y) const
{
    double cx = (left + right) / 2, cy = (top + bottom) / 2;
    double halfWidth = (right - left) / 2, halfHeight = (bottom - top) / 2;
    // Screen y grows downwards, hence the minus. A point straight below gives -90, returned as
    // 270.
    double degrees
        = std::atan2(-(y - cy) / halfHeight, (x - cx) / halfWidth) * 180.0 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}
