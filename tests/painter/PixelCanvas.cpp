/*
 * Holds four bytes per pixel in one vector, in blue, green, red, alpha order with no padding
 * between rows. Target hands out a pointer into that vector, so drawing through it lands in the
 * same bytes that At reads. Changed compares each pixel with the fill colour, and ChangedFrame
 * builds on it, so drawing in the fill colour itself leaves no trace.
 */
#include "PixelCanvas.h"

#include <cstdio>

PixelCanvas::PixelCanvas(int32 width, int32 height, rgb_color fill, color_space space, int32 scale)
    : fWidth(width), fHeight(height), fFill(fill), fSpace(space), fScale(scale),
      fBytes(static_cast<size_t>(width) * height * 4)
{
    Reset();
}

PixelTarget PixelCanvas::Target()
{
    return PixelTarget{fBytes.data(), fWidth, fHeight, fWidth * 4, fSpace, fScale};
}

rgb_color PixelCanvas::At(int32 x, int32 y) const
{
    // x and y must lie inside the canvas. With a width of 10, pixel (3, 2) starts at byte (2 * 10
    // + 3) * 4 = 92.
    const uint8* p = fBytes.data() + (static_cast<size_t>(y) * fWidth + x) * 4;
    return {p[2], p[1], p[0], p[3]};
}

void PixelCanvas::Put(int32 x, int32 y, rgb_color c)
{
    uint8* p = fBytes.data() + (static_cast<size_t>(y) * fWidth + x) * 4;
    p[0] = c.blue;
    p[1] = c.green;
    p[2] = c.red;
    p[3] = c.alpha;
}

void PixelCanvas::Reset()
{
    for (int32 y = 0; y < fHeight; y++)
        for (int32 x = 0; x < fWidth; x++)
            Put(x, y, fFill);
}

std::set<std::pair<int32, int32>> PixelCanvas::Changed() const
{
    std::set<std::pair<int32, int32>> changed;
    for (int32 y = 0; y < fHeight; y++)
        for (int32 x = 0; x < fWidth; x++)
            if (At(x, y) != fFill)
                changed.insert({x, y});
    return changed;
}

int32 PixelCanvas::Count(rgb_color c) const
{
    int32 n = 0;
    for (int32 y = 0; y < fHeight; y++)
        for (int32 x = 0; x < fWidth; x++)
            n += At(x, y) == c;
    return n;
}

BRect PixelCanvas::ChangedFrame() const
{
    BRect frame;
    bool any = false;
    for (auto [x, y] : Changed()) {
        BRect r(x, y, x, y);
        // The first pixel replaces the default BRect instead of joining it, because that one is
        // invalid and its edges would distort the union.
        frame = any ? (frame | r) : r;
        any = true;
    }
    return frame;
}

std::string PixelCanvas::Picture(int32 left, int32 top, int32 right, int32 bottom) const
{
    std::string out;
    for (int32 y = top; y <= bottom; y++) {
        for (int32 x = left; x <= right; x++)
            out += At(x, y) != fFill ? '#' : '.';
        out += '\n';
    }
    return out;
}

std::string ToString(rgb_color c)
{
    char text[40];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", c.red, c.green, c.blue, c.alpha);
    return text;
}

void PrintTo(const rgb_color& c, std::ostream* os)
{
    *os << ToString(c);
}

void PrintTo(const BRect& r, std::ostream* os)
{
    *os << "BRect(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
