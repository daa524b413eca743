#pragma once
// Conversion between the colour spaces of bitmaps and the non-premultiplied
// 32-bit form the Painter composes in (rgb_color, or B_RGBA32 bytes B, G, R, A).
//
// Transparency: B_CMAP8 index B_TRANSPARENT_MAGIC_CMAP8 reads as
// B_TRANSPARENT_COLOR (alpha 0) and a colour with alpha below 128 writes as
// that index; B_RGBA15 has one alpha bit (set: opaque, cleared: alpha 0;
// alpha 128 and above writes it set). B_RGB32, B_RGB16, B_RGB15 and B_GRAY8
// read as opaque. Writing to B_GRAY8 keeps the luma (0.299 R + 0.587 G +
// 0.114 B).

#include "GraphicsDefs.h"
#include "SupportDefs.h"

inline constexpr uint8 B_TRANSPARENT_MAGIC_CMAP8 = 0xff;
inline constexpr uint16 B_TRANSPARENT_MAGIC_RGBA15 = 0x39ce;

// The 256-colour system palette, and for every 15-bit colour
// (index (r5 << 10) | (g5 << 5) | b5) the index of the nearest palette entry.
struct color_map {
    int32 id;
    rgb_color color_list[256];
    uint8 inversion_map[256];
    uint8 index_map[32768];
};

const color_map* system_colors();

// The palette entry nearest to the colour (by squared distance in RGB,
// never the transparent entry). Exact for the 256 palette colours.
uint8 index_for_color(rgb_color color);
inline uint8 index_for_color(uint8 r, uint8 g, uint8 b, uint8 a = 255)
{
    return index_for_color(rgb_color{r, g, b, a});
}

namespace PixelFormats {

// Bytes per pixel of a space; 0 for B_NO_COLOR_SPACE and unknown values.
int32 BytesPerPixel(color_space space);
// A row length rounded up to 4 bytes, as bitmaps lay their rows out.
int32 BytesPerRow(color_space space, int32 width);
bool IsSupported(color_space space);

rgb_color ReadPixel(const uint8* pixel, color_space space);
void WritePixel(uint8* pixel, color_space space, rgb_color color);

// Converts a row of count pixels; the 32-bit side is B_RGBA32 bytes.
// B_BAD_VALUE for an unsupported space.
status_t RowToRGBA32(const uint8* src, color_space space, uint8* dstRGBA32, int32 count);
status_t RowFromRGBA32(const uint8* srcRGBA32, uint8* dst, color_space space, int32 count);

// Converts a whole image of width x height pixels between any two supported
// spaces. The buffers must not overlap.
status_t Convert(const uint8* src, int32 srcBytesPerRow, color_space srcSpace, uint8* dst,
    int32 dstBytesPerRow, color_space dstSpace, int32 width, int32 height);

}   // namespace PixelFormats
