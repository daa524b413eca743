#pragma once
// Pixels a test reads back: a window, the composed screen or a bitmap, as
// 32-bit pixels 0xAARRGGBB (bytes B, G, R, A), rows tightly packed.

#include <cstdint>
#include <vector>

#include "GraphicsDefs.h"
#include "Rect.h"

struct TestImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    // Black with alpha 0 outside the image.
    rgb_color At(int32_t x, int32_t y) const
    {
        if (!Contains(x, y))
            return rgb_color{0, 0, 0, 0};
        uint32_t p = pixels[static_cast<size_t>(y) * width + x];
        return rgb_color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
            static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)};
    }

    // Pixels of `rect` (inclusive, clipped to the image) whose red, green and
    // blue equal the colour's; alpha is ignored.
    int32_t CountColor(rgb_color color, BRect rect) const
    {
        int32_t count = 0;
        for (int32_t y = static_cast<int32_t>(rect.top); y <= static_cast<int32_t>(rect.bottom); y++)
            for (int32_t x = static_cast<int32_t>(rect.left); x <= static_cast<int32_t>(rect.right); x++) {
                if (!Contains(x, y))
                    continue;
                rgb_color c = At(x, y);
                if (c.red == color.red && c.green == color.green && c.blue == color.blue)
                    count++;
            }
        return count;
    }
    int32_t CountColor(rgb_color color) const
    {
        return CountColor(color, BRect(0, 0, width - 1, height - 1));
    }

    // Every pixel as a square of factor × factor, for a person to look at.
    TestImage Enlarged(int32_t factor) const
    {
        TestImage big;
        big.width = width * factor;
        big.height = height * factor;
        big.pixels.resize(static_cast<size_t>(big.width) * big.height);
        for (int32_t y = 0; y < big.height; y++)
            for (int32_t x = 0; x < big.width; x++)
                big.pixels[static_cast<size_t>(y) * big.width + x]
                    = pixels[static_cast<size_t>(y / factor) * width + x / factor];
        return big;
    }
};
