#pragma once
// A picture file of resources/ read back for the tests: straight (not
// premultiplied) RGBA pixels, and the rule of the 5- and 6-bit levels.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace picture_files {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A PNG as straight (not premultiplied) RGBA pixels.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    uint8_t Alpha(int x, int y) const { return At(x, y)[3]; }
};

inline bool LoadImage(const std::string& path, Image& image)
{
    Surface surface(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_surface_flush(surface.get());
    const cairo_format_t format = cairo_image_surface_get_format(surface.get());
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return false;
    image.width = cairo_image_surface_get_width(surface.get());
    image.height = cairo_image_surface_get_height(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    image.rgba.resize(size_t(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t value = row[x];
            const uint32_t alpha = format == CAIRO_FORMAT_RGB24 ? 255 : value >> 24;
            uint8_t* out = &image.rgba[(size_t(y) * image.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const uint32_t premultiplied = (value >> (16 - 8 * c)) & 0xff;
                out[c] = alpha == 0 ? 0 : uint8_t((premultiplied * 255 + alpha / 2) / alpha);
            }
            out[3] = uint8_t(alpha);
        }
    }
    return true;
}

// A channel value that a converter to `bits` bits keeps as it is, whether it
// truncates or rounds: the level stored with bit replication.
inline bool IsLevel(uint8_t value, int bits)
{
    const int level = value >> (8 - bits);
    return value == ((level << (8 - bits)) | (level >> (2 * bits - 8)));
}

// A tiled texture: the step across its edges (last column to first, last
// row to first) must look like any step inside it.
inline void ExpectTilesWithoutSeam(const Image& image)
{
    const Image* texture = &image;
    auto difference = [](const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    const int w = texture->width;
    const int h = texture->height;
    double inside = 0;
    double acrossColumns = 0;
    double acrossRows = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x + 1 < w; ++x)
            inside += difference(texture->At(x, y), texture->At(x + 1, y));
        acrossColumns += difference(texture->At(w - 1, y), texture->At(0, y));
    }
    for (int x = 0; x < w; ++x)
        acrossRows += difference(texture->At(x, h - 1), texture->At(x, 0));
    inside /= double(h) * (w - 1);
    EXPECT_LE(acrossColumns / h, 1.5 * inside + 2);
    EXPECT_LE(acrossRows / w, 1.5 * inside + 2);
}

}   // namespace picture_files
