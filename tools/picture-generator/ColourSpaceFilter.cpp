/*
 * Rewrites a canvas in place, each pixel on its own. Opaque spaces are composited over the
 * backdrop first and rounded afterwards, so the rounding applies to the colour finally shown.
 */
#include "ColourSpaceFilter.h"

#include <cmath>

namespace {

Pixel OverBackdrop(const Pixel& pixel, const Colour& backdrop)
{
    const double a = pixel.alpha / 255.0;
    auto blend = [a](double top, double bottom) {
        // Red 200 at alpha 51 over a backdrop of 100 gives 200 * 0.2 + 100 * 0.8 = 120.
        return static_cast<uint8>(std::lround(top * a + bottom * (1 - a)));
    };
    return Pixel{blend(pixel.red, backdrop.red), blend(pixel.green, backdrop.green),
        blend(pixel.blue, backdrop.blue), 255};
}

Pixel QuantiseChannels(const Pixel& pixel, int redBits, int greenBits, int blueBits)
{
    return Pixel{ColourSpaceFilter::Quantise(pixel.red, redBits),
        ColourSpaceFilter::Quantise(pixel.green, greenBits),
        ColourSpaceFilter::Quantise(pixel.blue, blueBits), pixel.alpha};
}

}  // namespace

uint8 ColourSpaceFilter::Quantise(uint8 value, int bits)
{
    const int levels = (1 << bits) - 1;
    const int level = static_cast<int>(std::lround(value * levels / 255.0));
    // Valid for 4 to 8 bits, since fewer would make the second shift negative. With 5 bits, 100 is
    // nearest to level 12, stored as 96 | 3 = 99.
    return static_cast<uint8>((level << (8 - bits)) | (level >> (2 * bits - 8)));
}

void ColourSpaceFilter::Apply(Canvas& canvas, ColourSpace space, const Colour& backdrop)
{
    canvas.TransformPixels([space, &backdrop](int, int, Pixel pixel) {
        switch (space) {
        case ColourSpace::kRgb16:
            return QuantiseChannels(OverBackdrop(pixel, backdrop), 5, 6, 5);
        case ColourSpace::kRgb15:
            return QuantiseChannels(OverBackdrop(pixel, backdrop), 5, 5, 5);
        case ColourSpace::kRgba15:
            // Alpha 127 clears the pixel, 128 makes it opaque with its own colour; no backdrop is
            // mixed in.
            if (pixel.alpha < 128)
                return Pixel{0, 0, 0, 0};
            pixel.alpha = 255;
            return QuantiseChannels(pixel, 5, 5, 5);
        case ColourSpace::kRgb32:
            return OverBackdrop(pixel, backdrop);
        case ColourSpace::kRgba32:
            break;
        }
        return pixel;
    });
}
