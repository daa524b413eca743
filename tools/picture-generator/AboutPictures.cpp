// The About box's pictures: "about:oben", a plaque with the application
// icon and a small grid of pads, and "about:logo", the program's name
// as a wordmark on a transparent ground, over the window texture.

#include "Drawing.h"
#include "IconPictures.h"
#include "Palette.h"
#include "PainterRegistry.h"
#include "PictureGroups.h"

#include <cmath>

namespace {

void PaintPlaque(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    const double w = canvas.Width();
    const double h = canvas.Height();
    draw::SetSource(cr, palette::kBackgroundBlue);
    cairo_paint(cr);

    draw::RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
    PatternPtr plate = draw::LinearGradient(0, 0, 0, h, {
        {0.0, Rgb(40, 70, 122)}, {1.0, palette::kNavy}});
    cairo_set_source(cr, plate.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, palette::kInk);
    cairo_stroke(cr);
    draw::RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 3);
    draw::SetSource(cr, palette::kLightBlue, 0.35);
    cairo_stroke(cr);

    PaintApplicationIconAt(canvas, 2, 3, 28, true);

    // A small pad grid below the icon, some pads lit, like a drum computer's.
    const int lit[5] = {0b1001, 0b0100, 0b1010, 0b0001, 0b1100};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            const bool on = (lit[row] >> (3 - column) & 1) != 0;
            const int x = 6 + column * 5;
            const int y = 34 + row * 5;
            draw::RoundedRect(cr, x, y, 4, 4, 1);
            draw::SetSource(cr, on ? palette::kAmber : Rgb(64, 94, 146));
            cairo_fill(cr);
            draw::PixelLine(cr, x + 1, y, x + 2, y, palette::kWhite, on ? 0.7 : 0.25);
        }
    }
}

void PaintWordmark(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    const char* name = "Tamborix";
    cairo_select_font_face(cr, "URW Gothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 26);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, name, &extents);
    const double scale = std::min(1.0, 97 / extents.width);
    cairo_set_font_size(cr, 26 * scale);
    cairo_text_extents(cr, name, &extents);
    const double x = (canvas.Width() - extents.width) / 2 - extents.x_bearing;
    const double baseline = 23;

    // Dark edge and drop shadow, then a silver-white face.
    cairo_move_to(cr, x + 1.5, baseline + 1.5);
    cairo_text_path(cr, name);
    draw::SetSource(cr, palette::kInk, 0.5);
    cairo_fill(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, name);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    draw::SetSource(cr, palette::kNavy);
    cairo_stroke_preserve(cr);
    PatternPtr face = draw::LinearGradient(0, baseline - 18, 0, baseline, {
        {0.0, palette::kWhite}, {0.55, Rgb(224, 234, 248)}, {1.0, Rgb(164, 192, 230)}});
    cairo_set_source(cr, face.get());
    cairo_fill(cr);

    // Sixteen steps below the name, every fourth one lit.
    for (int i = 0; i < 16; ++i) {
        const double cx = 8 + i * 5.8;
        cairo_rectangle(cr, std::round(cx), 28, 4, 3);
        draw::SetSource(cr, i % 4 == 0 ? palette::kAmber : palette::kLightBlue,
            i % 4 == 0 ? 1.0 : 0.55);
        cairo_fill(cr);
    }
}

}  // namespace

void AddAboutPictures(PainterRegistry& registry)
{
    registry.Add("about:oben", PaintPlaque);
    registry.Add("about:logo", PaintWordmark);
}
