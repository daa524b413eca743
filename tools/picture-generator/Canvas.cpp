/*
 * Joins cairo drawing with direct pixel access on one ARGB32 surface. Painters draw through the
 * context in logical units, while the pixel methods count device pixels. Cairo stores colours
 * multiplied by alpha, so pixels are converted to straight colour on reading and back on writing.
 */
#include "Canvas.h"

#include <cassert>

namespace {

Pixel Unpremultiply(uint32 value)
{
    const uint8 alpha = value >> 24;
    // Returning early avoids a division by zero; a clear pixel has no colour to recover.
    if (alpha == 0)
        return Pixel{0, 0, 0, 0};
    auto channel = [alpha](uint32 premultiplied) {
        // Adding half of alpha rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128, and
        // Premultiply turns that back into 64.
        return static_cast<uint8>((premultiplied * 255 + alpha / 2) / alpha);
    };
    return Pixel{channel((value >> 16) & 0xff), channel((value >> 8) & 0xff),
        channel(value & 0xff), alpha};
}

uint32 Premultiply(const Pixel& pixel)
{
    auto channel = [&pixel](uint32 straight) {
        return (straight * pixel.alpha + 127) / 255;
    };
    return (uint32(pixel.alpha) << 24) | (channel(pixel.red) << 16)
        | (channel(pixel.green) << 8) | channel(pixel.blue);
}

}  // namespace

Canvas::Canvas(int width, int height, int scale)
    : Canvas(SurfacePtr(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale)))
{
    assert(scale >= 1);
    fScale = scale;
    // With scale 2, a shape at x 10 lands on device pixel 20, so painters need not know the scale.
    cairo_scale(fContext.get(), scale, scale);
}

Canvas::Canvas(SurfacePtr surface)
    : fSurface(std::move(surface))
{
    assert(cairo_image_surface_get_format(fSurface.get()) == CAIRO_FORMAT_ARGB32);
    fContext.reset(cairo_create(fSurface.get()));
}

int Canvas::Width() const
{
    return DeviceWidth() / fScale;
}

int Canvas::Height() const
{
    return DeviceHeight() / fScale;
}

int Canvas::DeviceWidth() const
{
    return cairo_image_surface_get_width(fSurface.get());
}

int Canvas::DeviceHeight() const
{
    return cairo_image_surface_get_height(fSurface.get());
}

uint32* Canvas::PixelAddress(int x, int y) const
{
    unsigned char* data = cairo_image_surface_get_data(fSurface.get());
    const int stride = cairo_image_surface_get_stride(fSurface.get());
    // The stride is in bytes, so the row offset is added before the cast and x after it. Callers
    // check the range.
    return reinterpret_cast<uint32*>(data + y * stride) + x;
}

Pixel Canvas::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= DeviceWidth() || y >= DeviceHeight())
        return Pixel{0, 0, 0, 0};
    cairo_surface_flush(fSurface.get());
    return Unpremultiply(*PixelAddress(x, y));
}

void Canvas::SetPixelAt(int x, int y, const Pixel& pixel)
{
    if (x < 0 || y < 0 || x >= DeviceWidth() || y >= DeviceHeight())
        return;
    cairo_surface_flush(fSurface.get());
    *PixelAddress(x, y) = Premultiply(pixel);
    cairo_surface_mark_dirty(fSurface.get());
}

void Canvas::TransformPixels(const std::function<Pixel(int x, int y, Pixel)>& change)
{
    // Flushing finishes pending drawing before the memory is read; marking dirty afterwards tells
    // cairo that it changed. Once around the loop is enough.
    cairo_surface_flush(fSurface.get());
    for (int y = 0; y < DeviceHeight(); ++y) {
        for (int x = 0; x < DeviceWidth(); ++x) {
            uint32* address = PixelAddress(x, y);
            *address = Premultiply(change(x, y, Unpremultiply(*address)));
        }
    }
    cairo_surface_mark_dirty(fSurface.get());
}

status_t Canvas::WritePng(const std::string& path) const
{
    cairo_surface_flush(fSurface.get());
    return cairo_surface_write_to_png(fSurface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS
        ? B_OK : B_IO_ERROR;
}
