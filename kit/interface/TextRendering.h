#pragma once
// How glyphs are turned into pixels at a given size: Cairo's hinting,
// metrics and antialiasing, FreeType's autohinter, and whether glyph origins
// are moved to whole pixels.

#include <cairo.h>

#include "CairoPtr.h"

struct TextRendering {
    cairo_hint_style_t hintStyle = CAIRO_HINT_STYLE_SLIGHT;
    cairo_hint_metrics_t hintMetrics = CAIRO_HINT_METRICS_ON;
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_GRAY;
    // FreeType's own hinter instead of the font's; it fits vertical stems
    // to the pixel columns, which the fonts' hinters here leave fractional.
    bool autohint = false;
    // Each glyph's origin is rounded to a whole pixel of the target.
    bool wholePixelGlyphs = false;

    // The kit's rendering for text of that many pixels.
    static TextRendering ForSize(float size);
    // Text up to this size (pixels) is drawn with small-text rendering.
    static constexpr float kSmallTextLimit = 11.0f;

    CairoFontOptionsPtr Options() const;

    bool operator==(const TextRendering& other) const = default;
};
