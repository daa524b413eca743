#include "TextRendering.h"

// At label sizes the fonts' stems are thinner than a pixel. Light hinting
// leaves them across two half-covered columns, where copied text mixes in
// its low colour; the autohinter at full strength puts each stem on one
// column and keeps round letters round. Hinted advances and whole-pixel
// origins keep the hinted glyphs on the grid it fitted them to. Larger
// text keeps its designed shapes with light hinting.
TextRendering TextRendering::ForSize(float size)
{
    TextRendering rendering;
    if (size <= kSmallTextLimit) {
        rendering.hintStyle = CAIRO_HINT_STYLE_FULL;
        rendering.autohint = true;
        rendering.wholePixelGlyphs = true;
    }
    return rendering;
}

CairoFontOptionsPtr TextRendering::Options() const
{
    CairoFontOptionsPtr options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), antialias);
    cairo_font_options_set_hint_style(options.get(), hintStyle);
    cairo_font_options_set_hint_metrics(options.get(), hintMetrics);
    return options;
}
