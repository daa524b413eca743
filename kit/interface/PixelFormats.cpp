/*
 * Converts pixels between bitmap colour spaces by way of one common colour value: ReadPixel turns
 * stored bytes into an rgb_color and WritePixel turns it back. The row functions loop over these
 * two, and Convert chains the row functions through a B_RGBA32 scratch row, so no pair of spaces
 * needs a conversion of its own. The palette and its lookup tables are built on the first call to
 * system_colors() and shared by every later palette read or write.
 */
#include "PixelFormats.h"

#include <cstring>
#include <vector>

namespace {

// Repeats the high bits in the low ones so that both ends of the range are reached: 31 gives 248 |
// 7 = 255, where a plain shift would stop at 248. v must already be masked to its 5 bits.
constexpr uint8 Expand5(uint32 v) { return static_cast<uint8>((v << 3) | (v >> 2)); }
constexpr uint8 Expand6(uint32 v) { return static_cast<uint8>((v << 2) | (v >> 4)); }

// Palette layout: 32 greys from black to white, the 6 x 6 x 6 colour cube,
// seven interface greys and tints, and the transparent entry last.
rgb_color PaletteEntry(int index)
{
    if (index < 32) {
        // Adding 15, half of 31, rounds to the nearest level: index 16 gives 4095 / 31 = 132, and
        // index 31 gives exactly 255.
        uint8 v = static_cast<uint8>((index * 255 + 15) / 31);
        return {v, v, v, 255};
    }
    if (index < 32 + 216) {
        // The cube is counted in base 6 with red as the highest digit. Index 83 gives c = 51,
        // digits 1, 2, 3 and so the colour 51, 102, 153.
        int c = index - 32;
        auto level = [](int l) { return static_cast<uint8>(l * 51); };
        return {level(c / 36), level((c / 6) % 6), level(c % 6), 255};
    }
    static constexpr rgb_color kExtras[7] = {
        {216, 216, 216, 255}, {184, 184, 184, 255}, {152, 152, 152, 255}, {240, 240, 240, 255},
        {255, 203, 0, 255}, {0, 0, 229, 255}, {80, 80, 80, 255},
    };
    if (index < 255)
        return kExtras[index - 248];
    return B_TRANSPARENT_COLOR;
}

int32 DistanceSquared(rgb_color a, rgb_color b)
{
    // The channels promote to int, so differences may be negative; the largest sum, 3 * 255 * 255
    // = 195075, fits easily. Alpha is not compared.
    int32 dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
}

uint8 NearestIndex(const rgb_color* list, rgb_color color)
{
    int best = 0;
    int32 bestDistance = INT32_MAX;
    // Stops short of entry 255 so that the transparent entry can't be chosen. Equal distances keep
    // the lower index: black is found at 0 in the greys, not at 32 in the cube.
    for (int i = 0; i < 255; i++) {
        int32 d = DistanceSquared(list[i], color);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return static_cast<uint8>(best);
}

color_map BuildColorMap()
{
    color_map map{};
    map.id = 1;
    // The palette must be complete before the two tables below are filled, since both search it.
    for (int i = 0; i < 256; i++)
        map.color_list[i] = PaletteEntry(i);
    for (int i = 0; i < 255; i++) {
        rgb_color c = map.color_list[i];
        map.inversion_map[i] = NearestIndex(map.color_list,
            {uint8(255 - c.red), uint8(255 - c.green), uint8(255 - c.blue), 255});
    }
    // The transparent entry has no opposite colour and maps to itself.
    map.inversion_map[255] = 255;
    // Unpacks i in the same bit order in which index_for_color packs its key; the two must change
    // together.
    for (uint32 i = 0; i < 32768; i++)
        map.index_map[i] = NearestIndex(map.color_list,
            {Expand5((i >> 10) & 31), Expand5((i >> 5) & 31), Expand5(i & 31), 255});
    return map;
}

// Works byte by byte, low byte first, so the stored order doesn't depend on the host and p needs
// no alignment.
uint16 Load16(const uint8* p) { return static_cast<uint16>(p[0] | (p[1] << 8)); }
void Store16(uint8* p, uint16 v) { p[0] = static_cast<uint8>(v); p[1] = static_cast<uint8>(v >> 8); }

uint8 Luma(rgb_color c)
{
    // The weights add up to 1000, so white stays 255, and the 500 rounds to nearest.
    return static_cast<uint8>((c.red * 299 + c.green * 587 + c.blue * 114 + 500) / 1000);
}

}   // namespace

const color_map* system_colors()
{
    // The static is initialised once even when threads race to it, and the map is never deleted,
    // so the pointer stays valid until the process ends.
    static const color_map* map = new color_map(BuildColorMap());
    return map;
}

// Alpha plays no part in the search; WritePixel sorts out transparent colours before it calls
// this.
uint8 index_for_color(rgb_color color)
{
    const color_map* map = system_colors();
    uint32 key = ((color.red >> 3) << 10) | ((color.green >> 3) << 5) | (color.blue >> 3);
    uint8 guess = map->index_map[key];
    // The 15-bit table drops the low bits; when its guess is not the colour
    // itself, search the palette so that the nearest entry really wins.
    if (DistanceSquared(map->color_list[guess], color) == 0)
        return guess;
    return NearestIndex(map->color_list, color);
}

namespace PixelFormats {

int32 BytesPerPixel(color_space space)
{
    switch (space) {
        case B_RGB32:
        case B_RGBA32: return 4;
        case B_RGB16:
        case B_RGB15:
        case B_RGBA15: return 2;
        case B_CMAP8:
        case B_GRAY8: return 1;
        default: return 0;
    }
}

int32 BytesPerRow(color_space space, int32 width)
{
    // Three B_RGB16 pixels take 6 bytes: (6 + 3) & ~3 = 8. An unsupported space gives 0.
    return (BytesPerPixel(space) * width + 3) & ~3;
}

bool IsSupported(color_space space)
{
    return BytesPerPixel(space) != 0;
}

rgb_color ReadPixel(const uint8* p, color_space space)
{
    switch (space) {
        case B_RGB32: return {p[2], p[1], p[0], 255};
        case B_RGBA32: return {p[2], p[1], p[0], p[3]};
        case B_RGB16: {
            uint16 v = Load16(p);
            return {Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255};
        }
        case B_RGB15:
        case B_RGBA15: {
            uint16 v = Load16(p);
            // The top bit counts as alpha only in B_RGBA15; in B_RGB15 it is ignored.
            uint8 a = (space == B_RGB15 || (v & 0x8000)) ? 255 : 0;
            return {Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), a};
        }
        case B_CMAP8: return system_colors()->color_list[p[0]];
        case B_GRAY8: return {p[0], p[0], p[0], 255};
        default: return {0, 0, 0, 0};
    }
}

void WritePixel(uint8* p, color_space space, rgb_color c)
{
    switch (space) {
        case B_RGB32:
            p[0] = c.blue; p[1] = c.green; p[2] = c.red; p[3] = 255;
            break;
        case B_RGBA32:
            p[0] = c.blue; p[1] = c.green; p[2] = c.red; p[3] = c.alpha;
            break;
        case B_RGB16:
            Store16(p, static_cast<uint16>(((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3)));
            break;
        case B_RGB15:
        case B_RGBA15: {
            // B_RGB15 is written with the top bit set whatever the alpha, so the same bytes also
            // read as opaque in B_RGBA15.
            uint16 a = (space == B_RGB15 || c.alpha >= 128) ? 0x8000 : 0;
            Store16(p, static_cast<uint16>(a | ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3)));
            break;
        }
        case B_CMAP8:
            p[0] = c.alpha < 128 ? B_TRANSPARENT_MAGIC_CMAP8 : index_for_color(c);
            break;
        case B_GRAY8:
            p[0] = Luma(c);
            break;
        default:
            break;
    }
}

status_t RowToRGBA32(const uint8* src, color_space space, uint8* dst, int32 count)
{
    int32 bpp = BytesPerPixel(space);
    if (bpp == 0)
        return B_BAD_VALUE;
    // Both sides have the same layout, so the row is copied whole. count must not be negative, as
    // the cast would make it huge.
    if (space == B_RGBA32) {
        std::memcpy(dst, src, static_cast<size_t>(count) * 4);
        return B_OK;
    }
    for (int32 i = 0; i < count; i++)
        WritePixel(dst + i * 4, B_RGBA32, ReadPixel(src + i * bpp, space));
    return B_OK;
}

status_t RowFromRGBA32(const uint8* src, uint8* dst, color_space space, int32 count)
{
    int32 bpp = BytesPerPixel(space);
    if (bpp == 0)
        return B_BAD_VALUE;
    if (space == B_RGBA32) {
        std::memcpy(dst, src, static_cast<size_t>(count) * 4);
        return B_OK;
    }
    if (space == B_CMAP8) {
        // Images repeat colours a lot; remember the last lookup.
        rgb_color last = {0, 0, 0, 0};
        uint8 lastIndex = B_TRANSPARENT_MAGIC_CMAP8;
        for (int32 i = 0; i < count; i++) {
            rgb_color c = ReadPixel(src + i * 4, B_RGBA32);
            // A run of equal pixels costs one palette lookup. Only the last colour is kept, so
            // returning to an earlier one looks it up again.
            if (i == 0 || c != last) {
                WritePixel(&lastIndex, B_CMAP8, c);
                last = c;
            }
            dst[i] = lastIndex;
        }
        return B_OK;
    }
    for (int32 i = 0; i < count; i++)
        WritePixel(dst + i * bpp, space, ReadPixel(src + i * 4, B_RGBA32));
    return B_OK;
}

status_t Convert(const uint8* src, int32 srcBytesPerRow, color_space srcSpace, uint8* dst,
    int32 dstBytesPerRow, color_space dstSpace, int32 width, int32 height)
{
    // Checking both spaces here is what lets the loop ignore the status of the row functions,
    // which fail only for an unsupported space.
    if (!IsSupported(srcSpace) || !IsSupported(dstSpace) || width < 0 || height < 0)
        return B_BAD_VALUE;
    // One scratch row serves the whole image, as each pass overwrites all of it.
    std::vector<uint8> row(static_cast<size_t>(width) * 4);
    for (int32 y = 0; y < height; y++) {
        RowToRGBA32(src + static_cast<size_t>(y) * srcBytesPerRow, srcSpace, row.data(), width);
        RowFromRGBA32(row.data(), dst + static_cast<size_t>(y) * dstBytesPerRow, dstSpace, width);
    }
    return B_OK;
}

}   // namespace PixelFormats
