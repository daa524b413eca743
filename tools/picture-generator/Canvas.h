#pragma once
// A picture being drawn: a 32-bit Cairo image surface with its context, and
// pixel access in straight (not premultiplied) colour for the steps that work
// pixel by pixel (pixel glyphs, noise, colour-space conversion).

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
    // A canvas of that size, fully transparent.
    Canvas(int width, int height);
    // Takes over a surface of the ARGB32 format, e.g. one read from a PNG.
    explicit Canvas(SurfacePtr surface);

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const;
    int Height() const;
    cairo_t* Context() const { return fContext.get(); }
    cairo_surface_t* Surface() const { return fSurface.get(); }

    // Outside the canvas PixelAt answers a transparent pixel and SetPixelAt
    // does nothing, so glyphs and shapes may be clipped at the border.
    Pixel PixelAt(int x, int y) const;
    void SetPixelAt(int x, int y, const Pixel& pixel);

    // Calls change for every pixel and stores what it returns.
    void TransformPixels(const std::function<Pixel(int x, int y, Pixel)>& change);

    status_t WritePng(const std::string& path) const;

private:
    uint32* PixelAddress(int x, int y) const;

    SurfacePtr fSurface;
    ContextPtr fContext;
};
