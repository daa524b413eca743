// Backgrounds and bars: the window texture, the toolbar strip, the
// instrument bar, the drop field and the ruler's scale.

#include "Drawing.h"
#include "Palette.h"
#include "PainterRegistry.h"
#include "PeriodicNoise.h"
#include "PictureGroups.h"
#include "ToolbarShading.h"

#include <algorithm>
#include <cmath>

namespace {

uint8 Channel(double value)
{
    return static_cast<uint8>(std::clamp(std::lround(value), 0L, 255L));
}

Pixel ToPixel(const Colour& colour)
{
    return Pixel{Channel(colour.red), Channel(colour.green), Channel(colour.blue), 255};
}

// The blue window texture: soft clouds with a fine grain, brighter clouds a
// little more cyan. Built from waves of whole periods, so 200 x 89 tiles.
Colour TextureColour(const PeriodicNoise& clouds, const PeriodicNoise& fibres, int x, int y,
    const Colour& base, double strength)
{
    const double light = 0.75 * clouds.At(x, y) + 0.35 * fibres.At(x, y)
        + 0.18 * Grain(x, y, 7);
    const double factor = 1 + strength * light;
    return Rgb(base.red * (factor - 0.04 * light), base.green * factor,
        base.blue * (factor + 0.03 * light));
}

void PaintWindowTexture(Canvas& canvas)
{
    const PeriodicNoise clouds(canvas.Width(), canvas.Height(), 11, 9, 120, canvas.Scale());
    const PeriodicNoise fibres(canvas.Width(), canvas.Height(), 23, 2.5, 9, canvas.Scale());
    canvas.TransformPixels([&](int x, int y, Pixel) {
        return ToPixel(TextureColour(clouds, fibres, x, y, palette::kBackgroundBlue, 0.11));
    });
}

void PaintToolbarStrip(Canvas& canvas)
{
    ToolbarShading::PaintBackdrop(canvas, 0);
}

// The glossy bar of an instrument button. Its outermost ring is painted over
// by the button's instrument colour, so the ring is only a dark base for it.
void PaintInstrumentBar(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    const double h = canvas.Height();
    PatternPtr body = draw::LinearGradient(0, 0, 0, h, {
        {0.0, Rgb(104, 136, 190)},
        {0.10, Rgb(92, 124, 180)},
        {0.47, Rgb(50, 80, 134)},
        {0.50, Rgb(28, 50, 98)},
        {0.80, Rgb(30, 54, 104)},
        {1.0, Rgb(52, 84, 140)},
    });
    cairo_set_source(cr, body.get());
    cairo_paint(cr);
    // A faint sheen towards the left, where the text starts.
    PatternPtr sheen = draw::LinearGradient(0, 0, canvas.Width(), 0, {
        {0.0, palette::kWhite, 0.10},
        {0.5, palette::kWhite, 0.0},
        {1.0, palette::kWhite, 0.04},
    });
    cairo_rectangle(cr, 0, 1, canvas.Width(), 6);
    cairo_set_source(cr, sheen.get());
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, palette::kInk);
    cairo_rectangle(cr, 0.5, 0.5, canvas.Width() - 1, h - 1);
    cairo_stroke(cr);
}

// A mottled field with a dark rim and a dashed inner line that says "drop
// here". It lies on the window texture, whose mean shows in the corners.
void PaintDropField(Canvas& canvas)
{
    const PeriodicNoise mottle(canvas.Width(), canvas.Height(), 31, 2.2, 14, canvas.Scale());
    canvas.TransformPixels([&](int x, int y, Pixel) {
        const double light = 0.8 * mottle.At(x, y) + 0.3 * Grain(x, y, 5);
        return ToPixel(Shade(Rgb(62, 96, 134), 0.09 * light));
    });
    cairo_t* cr = canvas.Context();
    const double w = canvas.Width();
    const double h = canvas.Height();
    cairo_rectangle(cr, 0, 0, w, h);
    draw::RoundedRect(cr, 0, 0, w, h, 3);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    draw::SetSource(cr, palette::kBackgroundBlue);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

    cairo_set_line_width(cr, 1);
    draw::RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 2.5);
    draw::SetSource(cr, palette::kInk);
    cairo_stroke(cr);
    // Inner bevel: shadow along the top, light along the bottom.
    draw::PixelLine(cr, 2, 1, int(w) - 3, 1, palette::kInk, 0.45);
    draw::PixelLine(cr, 2, int(h) - 2, int(w) - 3, int(h) - 2, palette::kLightBlue, 0.35);

    const double dash[] = {2, 2};
    cairo_set_dash(cr, dash, 2, 0);
    draw::RoundedRect(cr, 2.5, 2.5, w - 5, h - 5, 1.5);
    draw::SetSource(cr, palette::kLightBlue, 0.55);
    cairo_stroke(cr);
}

// Horizontal bands of blue-grey like a glass tube; stretched to any width.
void PaintScale(Canvas& canvas)
{
    const Colour rows[] = {Rgb(238, 242, 248), Rgb(214, 222, 234), Rgb(198, 208, 223),
        Rgb(184, 195, 212), Rgb(168, 181, 201), Rgb(142, 156, 180)};
    for (int y = 0; y < canvas.Height(); ++y)
        draw::FillPixels(canvas, 0, y, canvas.Width(), 1, rows[std::min(y, 5)]);
}

}  // namespace

void AddBackgroundPictures(PainterRegistry& registry)
{
    registry.Add("hgpattern", PaintWindowTexture);
    registry.Add("toolbar_hg", PaintToolbarStrip);
    registry.Add("button_instr", PaintInstrumentBar);
    registry.Add("dropfield", PaintDropField);
    registry.Add("skala", PaintScale);
}
