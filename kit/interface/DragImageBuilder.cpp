/*
 * Builds the pixel image that follows the pointer during a drag, from a bitmap or from a bare
 * rectangle. Outline() yields an ordinary bitmap, which FromBitmap() can then turn into a
 * DragImage like any other picture. FromBitmap() picks a density, converts to non-premultiplied
 * B_RGBA32 and, for opaque formats, turns the transparent colour into alpha 0. Rescaled() works
 * later on a finished DragImage, when a screen of another scale has to show it. No state is kept
 * between calls.
 */
#include "DragImageBuilder.h"

#include <algorithm>

#include "Bitmap.h"
#include "PixelFormats.h"

std::unique_ptr<BBitmap> DragImageBuilder::Outline(BRect dragRect)
{
    // A BRect's edges are both inside it, so left 0 and right 31 give 32 pixels. The minimum of 1
    // keeps an empty or inverted rectangle from asking for a bitmap without pixels.
    int32 width = std::max(1, dragRect.IntegerWidth() + 1);
    int32 height = std::max(1, dragRect.IntegerHeight() + 1);
    auto image = std::make_unique<BBitmap>(BRect(0, 0, width - 1, height - 1), B_RGBA32);
    uint32* pixels = static_cast<uint32*>(image->Bits());
    int32 stride = image->BytesPerRow() / 4;
    for (int32 y = 0; y < height; y++)
        for (int32 x = 0; x < width; x++)
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                pixels[y * stride + x] = 0xff000000;
    return image;
}

DragImage DragImageBuilder::FromBitmap(const BBitmap* picture, drawing_mode mode, BPoint offset,
    int32 scale)
{
    DragImage drag;
    drag.mode = mode;
    drag.offset = offset;
    // The empty image still carries mode and offset; its width and height stay 0.
    if (picture == nullptr || !picture->IsValid())
        return drag;
    const BBitmap* image = picture->BestDensity(scale);
    // BestDensity() tells only which bitmap it chose, so its density is found by comparing
    // pointers. It may differ from the requested scale, and LogicalWidth() depends on the true
    // one.
    for (int32 density = 1; density <= BBitmap::kMaxDensity; density++)
        if (picture->Density(density) == image)
            drag.scale = density;
    drag.width = image->Bounds().IntegerWidth() + 1;
    drag.height = image->Bounds().IntegerHeight() + 1;
    drag.pixels.resize(static_cast<size_t>(drag.width) * drag.height);
    // A 32-bit image drawn with B_OP_ALPHA keeps the alpha its drawing left
    // in it, also in B_RGB32: drag images are built that way, with
    // translucent shadows.
    color_space space = image->ColorSpace();
    if (space == B_RGB32 && mode == B_OP_ALPHA)
        space = B_RGBA32;
    PixelFormats::Convert(static_cast<const uint8*>(image->Bits()), image->BytesPerRow(), space,
        reinterpret_cast<uint8*>(drag.pixels.data()), drag.width * 4, B_RGBA32, drag.width,
        drag.height);
    // Tests the adjusted space: a B_RGB32 picture drawn with B_OP_ALPHA has become B_RGBA32 above
    // and keeps its own alpha.
    if (space == B_RGB32)
        ClearTransparentColor(*image, drag);
    return drag;
}

DragImage DragImageBuilder::Rescaled(const DragImage& image, int32 scale)
{
    DragImage scaled;
    scaled.mode = image.mode;
    scaled.offset = image.offset;
    scaled.scale = scale;
    scaled.width = image.LogicalWidth() * scale;
    scaled.height = image.LogicalHeight() * scale;
    scaled.pixels.assign(static_cast<size_t>(scaled.width) * scaled.height, 0);
    for (int32 y = 0; y < scaled.height; y++) {
        // The clamp matters when the size is no multiple of the scale: 5 rows at scale 2 are 3
        // logical rows, so 9 rows at scale 3, and row 8 would read 8 * 2 / 3 = 5, past the last
        // row 4.
        int32 sy = std::min(image.height - 1, y * image.scale / scale);
        for (int32 x = 0; x < scaled.width; x++) {
            int32 sx = std::min(image.width - 1, x * image.scale / scale);
            scaled.pixels[static_cast<size_t>(y) * scaled.width + x]
                = image.pixels[static_cast<size_t>(sy) * image.width + sx];
        }
    }
    return scaled;
}

// A 32-bit image without alpha marks its clear pixels with
// B_TRANSPARENT_COLOR.
void DragImageBuilder::ClearTransparentColor(const BBitmap& image, DragImage& drag)
{
    const uint8* bits = static_cast<const uint8*>(image.Bits());
    for (int32 y = 0; y < drag.height; y++) {
        const uint8* row = bits + static_cast<size_t>(y) * image.BytesPerRow();
        for (int32 x = 0; x < drag.width; x++) {
            // Bytes lie in memory as blue, green, red; the fourth is ignored.
            const uint8* pixel = row + x * 4;
            if (pixel[2] == B_TRANSPARENT_COLOR.red && pixel[1] == B_TRANSPARENT_COLOR.green
                && pixel[0] == B_TRANSPARENT_COLOR.blue)
                drag.pixels[static_cast<size_t>(y) * drag.width + x] &= 0x00ffffff;
        }
    }
}
