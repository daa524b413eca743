#pragma once
// A picture being drawn: a 32-bit Cairo image surface with its context, and
// pixel access in straight (not premultiplied) colour for the steps that work
// pixel by pixel (pixel glyphs, noise, colour-space conversion).
//
// A canvas has a size in logical pixels and a density (1, 2 or 3 device
// pixels to a logical one). The context is scaled to the density, so a
// painter draws the same paths in logical coordinates at every density; the
// pixel access below works on device pixels.

#include "CairoHandles.h"

#include <SupportDefs.h>

#include <functional>
#include <string>

struct Pixel {
    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;
};

class Canvas {
public:
    // A canvas of that logical size at that density, fully transparent.
    Canvas(int width, int height, int scale = 1);
    // Takes over a surface of the ARGB32 format, e.g. one read from a PNG.
    explicit Canvas(SurfacePtr surface);

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The logical size.
    int Width() const;
    int Height() const;
    int Scale() const { return fScale; }
    int DeviceWidth() const;
    int DeviceHeight() const;
    cairo_t* Context() const { return fContext.get(); }
    cairo_surface_t* Surface() const { return fSurface.get(); }

    // Device pixels. Outside the canvas PixelAt answers a transparent pixel and SetPixelAt
    // does nothing, so glyphs and shapes may be clipped at the border.
    Pixel PixelAt(int x, int y) const;
    void SetPixelAt(int x, int y, const Pixel& pixel);

    // Calls change for every device pixel and stores what it returns.
    void TransformPixels(const std::function<Pixel(int x, int y, Pixel)>& change);

    status_t WritePng(const std::string& path) const;

private:
    uint32* PixelAddress(int x, int y) const;

    SurfacePtr fSurface;
    ContextPtr fContext;
    int fScale = 1;
};
