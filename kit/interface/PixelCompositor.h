/*
 * Changes one four-byte pixel in place according to the drawing mode. Shape, bitmap and text
 * pixels each have an entry point that settles the source colour and whether the pixel is touched,
 * then passes it to shared helpers for storing, inverting, swapping, channel arithmetic or alpha
 * blending. The object holds only drawing settings and no memory of earlier pixels, so the order
 * of calls matters only where the same pixel is hit twice.
 */
#pragma once
// The per-pixel rules of the drawing modes on non-premultiplied B, G, R, A
// pixels. Painter makes one for each drawing call from its state.

#include <algorithm>
#include <cstring>

#include "GraphicsDefs.h"
#include "InterfaceDefs.h"

class PixelCompositor {
public:
    PixelCompositor(rgb_color high, rgb_color low, drawing_mode mode, source_alpha srcAlpha,
        alpha_function alphaFunc, bool opaqueTarget)
        : fHigh(high), fLow(low), fMode(mode), fSrcAlpha(srcAlpha), fAlphaFunc(alphaFunc),
          fOpaqueTarget(opaqueTarget)
    {
    }

    // A shape pixel; highBit is the pattern's bit there.
    void Shape(uint8* d, bool highBit) const
    {
        // Copy, alpha and the arithmetic modes also draw low-colour bits; the others leave those
        // pixels alone. With constant alpha, the high colour's alpha applies even to low-colour
        // bits.
        rgb_color src = highBit ? fHigh : fLow;
        switch (fMode) {
            case B_OP_COPY: Store(d, src); break;
            case B_OP_OVER: if (highBit) Store(d, src); break;
            case B_OP_ERASE: if (highBit) Store(d, fLow); break;
            case B_OP_INVERT: if (highBit) Invert(d); break;
            case B_OP_SELECT: if (highBit) Select(d); break;
            case B_OP_ALPHA: Alpha(d, src, fSrcAlpha == B_CONSTANT_ALPHA ? fHigh.alpha : src.alpha); break;
            default: Arithmetic(d, src); break;
        }
    }

    // A bitmap pixel; transparent ones are skipped by every mode but copy.
    void Bitmap(uint8* d, rgb_color src, bool transparent) const
    {
        // Must come before the transparency test, since copy writes transparent pixels too, with
        // the alpha they carry.
        if (fMode == B_OP_COPY) {
            Store(d, src);
            return;
        }
        if (transparent)
            return;
        switch (fMode) {
            case B_OP_OVER: Store(d, src); break;
            case B_OP_ERASE: Store(d, fLow); break;
            case B_OP_INVERT: Invert(d); break;
            case B_OP_SELECT: Select(d); break;
            case B_OP_ALPHA: Alpha(d, src, fSrcAlpha == B_CONSTANT_ALPHA ? fHigh.alpha : src.alpha); break;
            default: Arithmetic(d, src); break;
        }
    }

    // A text pixel with the glyph coverage there (1..255).
    void Text(uint8* d, uint8 coverage) const
    {
        switch (fMode) {
            case B_OP_COPY:
                Store(d, Mix(fLow, fHigh, coverage));
                break;
            case B_OP_OVER: {
                rgb_color dst = Load(d);
                // The alpha channel is mixed as well: an opaque high colour at coverage 128 over a
                // pixel of alpha 0 leaves alpha 128.
                rgb_color mixed = Mix(dst, fHigh, coverage);
                Store(d, mixed);
                break;
            }
            case B_OP_ALPHA:
                // Coverage scales the alpha: 128 and 128 give (16384 + 127) / 255 = 64. The source
                // is the high colour, so both source alpha settings come to the same here.
                Alpha(d, fHigh, static_cast<uint8>(Div255(fHigh.alpha * coverage)));
                break;
            default:
                if (coverage >= 128)
                    Shape(d, true);
                break;
        }
    }

    // Divides by 255, rounding to nearest: 127 gives 0, 128 gives 1.
    static uint32 Div255(uint32 v) { return (v + 127) / 255; }

    // Whole-pixel loads and stores: byte-wise ones stall the pipeline on
    // the next read of the same pixel.
    static rgb_color Load(const uint8* d)
    {
        uint8 p[4];
        std::memcpy(p, d, 4);
        return {p[2], p[1], p[0], p[3]};
    }
    static void Store(uint8* d, rgb_color c)
    {
        const uint8 p[4] = {c.blue, c.green, c.red, c.alpha};
        std::memcpy(d, p, 4);
    }

    // a: 0 gives `from`, 255 gives `to`, on all four channels.
    static rgb_color Mix(rgb_color from, rgb_color to, uint8 a)
    {
        // The weights add up to 255, so the sum stays within 255 * 255 and the result fits a byte:
        // from 0 to 200 at a = 128 gives 100.
        auto m = [a](uint8 f, uint8 t) { return static_cast<uint8>(Div255(t * a + f * (255u - a))); };
        return {m(from.red, to.red), m(from.green, to.green), m(from.blue, to.blue), m(from.alpha, to.alpha)};
    }

private:
    static void Invert(uint8* d)
    {
        // Byte 3, the alpha, stays as it is.
        d[0] = static_cast<uint8>(255 - d[0]);
        d[1] = static_cast<uint8>(255 - d[1]);
        d[2] = static_cast<uint8>(255 - d[2]);
    }

    static bool SameColour(rgb_color a, rgb_color b)
    {
        // Alpha is left out, so a pixel matches whatever its opacity.
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }

    void Select(uint8* d) const
    {
        rgb_color dst = Load(d);
        // Pixels of neither colour stay unchanged, and a second pass restores the swapped ones.
        if (SameColour(dst, fHigh))
            Store(d, {fLow.red, fLow.green, fLow.blue, dst.alpha});
        else if (SameColour(dst, fLow))
            Store(d, {fHigh.red, fHigh.green, fHigh.blue, dst.alpha});
    }

    void Arithmetic(uint8* d, rgb_color src) const
    {
        // The sums are computed as int, so 200 + 100 reaches 300 and is clamped to 255 instead of
        // wrapping. Blend rounds halves up: 10 and 13 give 12. A mode not listed leaves the colour
        // unchanged.
        auto apply = [this](uint8 dv, uint8 sv) -> uint8 {
            switch (fMode) {
                case B_OP_ADD: return static_cast<uint8>(std::min(255, dv + sv));
                case B_OP_SUBTRACT: return static_cast<uint8>(std::max(0, dv - sv));
                case B_OP_BLEND: return static_cast<uint8>((dv + sv + 1) / 2);
                case B_OP_MIN: return std::min(dv, sv);
                case B_OP_MAX: return std::max(dv, sv);
                default: return dv;
            }
        };
        d[0] = apply(d[0], src.blue);
        d[1] = apply(d[1], src.green);
        d[2] = apply(d[2], src.red);
    }

    void Alpha(uint8* d, rgb_color src, uint8 a) const
    {
        // Besides saving work, this keeps sum below from being zero when the destination is fully
        // transparent too.
        if (a == 0)
            return;
        if (a == 255) {   // opaque: the source replaces the colour
            rgb_color dst = Load(d);
            Store(d, {src.red, src.green, src.blue, fAlphaFunc == B_ALPHA_OVERLAY ? dst.alpha : uint8(255)});
            return;
        }
        if (fAlphaFunc == B_ALPHA_OVERLAY) {
            rgb_color dst = Load(d);
            rgb_color mixed = Mix(dst, src, a);
            // Mix has blended alpha along with the colours; overlay keeps the destination's.
            mixed.alpha = dst.alpha;
            Store(d, mixed);
            return;
        }
        // Porter-Duff "over" on straight colours: weights a for the source
        // and dstA * (1 - a) for the destination.
        uint32 dstA = fOpaqueTarget ? 255 : d[3];
        // Weights are scaled by 255. With a = 128 and dstA = 128, ws is 32640, wd 16256 and sum
        // 48896: source 200 over 0 gives 134, and the new alpha is 192.
        uint32 ws = a * 255u;
        uint32 wd = dstA * (255u - a);
        uint32 sum = ws + wd;
        auto over = [&](uint8 dv, uint8 sv) {
            return static_cast<uint8>((sv * ws + dv * wd + sum / 2) / sum);
        };
        d[0] = over(d[0], src.blue);
        d[1] = over(d[1], src.green);
        d[2] = over(d[2], src.red);
        d[3] = static_cast<uint8>(Div255(sum));
    }

    rgb_color fHigh;
    rgb_color fLow;
    drawing_mode fMode;
    source_alpha fSrcAlpha;
    alpha_function fAlphaFunc;
    // Makes compositing count the destination as alpha 255 instead of reading its fourth byte.
    bool fOpaqueTarget;
};
