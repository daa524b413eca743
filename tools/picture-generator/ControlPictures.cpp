// Pictures of the drawn controls: the knob, the LCD window of the value
// displays, the ruler's arrow, the row grip and the trash can.

#include "Drawing.h"
#include "Palette.h"
#include "PainterRegistry.h"
#include "PictureGroups.h"
#include "ToolbarShading.h"

#include <cmath>

namespace {

// A metal knob seen from above: dark rim, a skirt on which the control's red
// dot runs (at 6.5 pixels from the centre), and a raised cap. Everything
// outside the disc stays transparent.
void PaintKnob(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    const double c = 9;

    cairo_arc(cr, c, c, 9, 0, 2 * M_PI);
    draw::SetSource(cr, palette::kInk);
    cairo_fill(cr);

    cairo_arc(cr, c, c, 8, 0, 2 * M_PI);
    PatternPtr skirt = draw::LinearGradient(3, 2, 14, 16, {
        {0.0, Rgb(240, 243, 248)}, {0.5, Rgb(180, 189, 205)}, {1.0, Rgb(104, 116, 140)}});
    cairo_set_source(cr, skirt.get());
    cairo_fill(cr);

    // Shadow the cap throws on the skirt, towards the lower right.
    cairo_arc(cr, c + 0.6, c + 0.8, 5.2, 0, 2 * M_PI);
    draw::SetSource(cr, palette::kInk, 0.35);
    cairo_fill(cr);

    cairo_arc(cr, c, c, 4.8, 0, 2 * M_PI);
    PatternPtr cap = draw::LinearGradient(5, 5, 13, 13, {
        {0.0, Rgb(150, 160, 180)}, {0.55, Rgb(214, 220, 232)}, {1.0, Rgb(246, 248, 252)}});
    cairo_set_source(cr, cap.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.8);
    draw::SetSource(cr, Rgb(70, 82, 108), 0.9);
    cairo_stroke(cr);

    // Highlight on the cap.
    PatternPtr glint = draw::RadialGradient(7.4, 7.2, 0, 7.4, 7.2, 2.6, {
        {0.0, palette::kWhite, 0.85}, {1.0, palette::kWhite, 0.0}});
    cairo_arc(cr, 7.4, 7.2, 2.6, 0, 2 * M_PI);
    cairo_set_source(cr, glint.get());
    cairo_fill(cr);

    // Light edge of the rim at the top left.
    cairo_arc(cr, c, c, 8.5, M_PI * 1.0, M_PI * 1.5);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, palette::kLightBlue, 0.6);
    cairo_stroke(cr);
}

// The LCD window: dark bezel with rounded corners (transparent outside) and
// a pale, slightly green glass from (2, 2) to (30, 15) for the digits and
// the volume wedge.
void PaintDisplay(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    const double w = canvas.Width();
    const double h = canvas.Height();

    draw::RoundedRect(cr, 0, 0, w, h, 3.5);
    PatternPtr bezel = draw::LinearGradient(0, 0, 0, h, {
        {0.0, Rgb(30, 44, 72)}, {1.0, Rgb(58, 78, 112)}});
    cairo_set_source(cr, bezel.get());
    cairo_fill(cr);

    cairo_rectangle(cr, 2, 2, w - 4, h - 4);
    PatternPtr glass = draw::LinearGradient(0, 2, 0, h - 2, {
        {0.0, palette::kLcdLight}, {1.0, palette::kLcdDark}});
    cairo_set_source(cr, glass.get());
    cairo_fill(cr);

    // Sunken glass: shadow along the top and left edge.
    draw::PixelLine(cr, 2, 2, int(w) - 3, 2, palette::kInk, 0.22);
    draw::PixelLine(cr, 2, 3, 2, int(h) - 3, palette::kInk, 0.14);
    // A soft reflection across the upper part.
    cairo_move_to(cr, 3, 3);
    cairo_line_to(cr, 17, 3);
    cairo_line_to(cr, 11, 8);
    cairo_line_to(cr, 3, 8);
    cairo_close_path(cr);
    draw::SetSource(cr, palette::kWhite, 0.16);
    cairo_fill(cr);
    // Light lower edge of the bezel.
    draw::RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    PatternPtr edge = draw::LinearGradient(0, 0, 0, h, {
        {0.0, palette::kInk, 0.9}, {1.0, palette::kLightBlue, 0.7}});
    cairo_set_source(cr, edge.get());
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A light triangle pointing down with a dark edge, its two-pixel tip in the
// middle of the bottom row. The ruler cuts the top row off. Drawn device
// pixel by device pixel from the triangle's edges (in logical pixels, taken
// at each device pixel's centre), so that it stays crisp at every density:
// inside where x - y >= 1.5 and x + y <= width - 1.5, with a dark band one
// logical pixel wide along the slopes and the top.
void PaintCursorArrow(Canvas& canvas)
{
    const double scale = canvas.Scale();
    const double width = canvas.Width();
    const double height = canvas.Height();
    for (int dy = 0; dy < canvas.DeviceHeight(); ++dy) {
        const double y = (dy + 0.5) / scale;
        for (int dx = 0; dx < canvas.DeviceWidth(); ++dx) {
            const double x = (dx + 0.5) / scale;
            const double left = x - y - 1.5;
            const double right = width - 1.5 - x - y;
            if (left >= 0 && right >= 0) {
                const bool edge = left < 1 || right < 1 || y < 1;
                const Colour colour = edge ? palette::kNavy : Mix(Rgb(255, 252, 236),
                    palette::kAmberLight, (y - 0.5) / 6.0);
                draw::BlendDevicePixel(canvas, dx, dy, colour, 1.0);
            } else if (left >= -1 && right >= -1 && y >= 1 && y < height - 1) {
                // Soft shading between the edge and the ground.
                draw::BlendDevicePixel(canvas, dx, dy, palette::kNavy, 0.35);
            }
        }
    }
}

// The handle at a row's left end: a shape round on the left and flat on the
// right, 18 pixels high like the instrument button beside it, with grip
// ridges. Lit amber while the pointer rests on it. One-bit alpha: the shape
// is drawn without anti-aliasing at its edge.
Painter SideGrip(bool lit)
{
    return [lit](Canvas& canvas) {
        cairo_t* cr = canvas.Context();
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        const double w = 13;
        const double h = 18;
        draw::RoundedRect(cr, 0, 0, w, h, 6, 2, 2, 6);
        draw::SetSource(cr, palette::kInk);
        cairo_fill(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);

        draw::RoundedRect(cr, 1, 1, w - 2, h - 2, 5, 1, 1, 5);
        PatternPtr body = lit
            ? draw::LinearGradient(0, 1, 0, h - 1, {{0.0, Rgb(255, 238, 180)},
                {0.5, palette::kAmber}, {1.0, palette::kAmberDark}})
            : draw::LinearGradient(0, 1, 0, h - 1, {{0.0, Rgb(176, 196, 224)},
                {0.5, Rgb(112, 138, 176)}, {1.0, Rgb(64, 88, 128)}});
        cairo_set_source(cr, body.get());
        cairo_fill(cr);

        const Colour groove = lit ? Rgb(120, 62, 0) : palette::kNavy;
        const Colour ridge = lit ? Rgb(255, 246, 214) : Rgb(196, 212, 236);
        for (int y = 5; y <= 12; y += 3) {
            draw::PixelLine(cr, 4, y, 10, y, groove, 0.85);
            draw::PixelLine(cr, 4, y + 1, 10, y + 1, ridge, 0.75);
        }
        // Light upper edge.
        draw::PixelLine(cr, 5, 1, 10, 1, palette::kWhite, lit ? 0.7 : 0.45);
    };
}

// The trash can, closed (lid on) or open (lid lifted off and tilted, the
// dark mouth showing).
// Drawn over the toolbar rows from row 4 on, where the button sits.
void PaintCanBody(cairo_t* cr)
{
    cairo_move_to(cr, 4.5, 7.5);
    cairo_line_to(cr, 15.5, 7.5);
    cairo_line_to(cr, 14.5, 17.5);
    cairo_curve_to(cr, 14.3, 18.6, 13.5, 18.8, 12.5, 18.8);
    cairo_line_to(cr, 7.5, 18.8);
    cairo_curve_to(cr, 6.5, 18.8, 5.7, 18.6, 5.5, 17.5);
    cairo_close_path(cr);
    PatternPtr metal = draw::LinearGradient(4, 0, 16, 0, {
        {0.0, Rgb(112, 126, 152)}, {0.28, Rgb(240, 244, 250)}, {0.55, Rgb(200, 209, 224)},
        {1.0, Rgb(96, 110, 138)}});
    cairo_set_source(cr, metal.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, Rgb(34, 46, 74));
    cairo_stroke(cr);
    for (double x : {7.5, 10.0, 12.5}) {
        cairo_move_to(cr, x, 9.5);
        cairo_line_to(cr, x, 16.5);
        draw::SetSource(cr, Rgb(88, 102, 130), 0.85);
        cairo_stroke(cr);
        cairo_move_to(cr, x + 1, 9.5);
        cairo_line_to(cr, x + 1, 16.5);
        draw::SetSource(cr, palette::kWhite, 0.55);
        cairo_stroke(cr);
    }
}

void PaintLid(cairo_t* cr, bool handle)
{
    draw::RoundedRect(cr, 3, 4.5, 14, 3, 1);
    PatternPtr metal = draw::LinearGradient(0, 4.5, 0, 7.5, {
        {0.0, Rgb(246, 248, 252)}, {1.0, Rgb(150, 162, 186)}});
    cairo_set_source(cr, metal.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, Rgb(34, 46, 74));
    cairo_stroke(cr);
    if (!handle)
        return;
    draw::RoundedRect(cr, 7.5, 2, 5, 3, 1);
    draw::SetSource(cr, Rgb(34, 46, 74));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

Painter TrashCan(bool open)
{
    return [open](Canvas& canvas) {
        ToolbarShading::PaintBackdrop(canvas, 4);
        cairo_t* cr = canvas.Context();
        PaintCanBody(cr);
        if (!open) {
            PaintLid(cr, true);
            return;
        }
        cairo_save(cr);
        cairo_translate(cr, 10, 8);
        cairo_scale(cr, 5.5, 1.6);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        draw::SetSource(cr, Rgb(20, 28, 48));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1);
        draw::SetSource(cr, Rgb(34, 46, 74));
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, 11, 2.6);
        cairo_rotate(cr, -0.3);
        cairo_translate(cr, -10, -6);
        PaintLid(cr, false);
        cairo_restore(cr);
    };
}

}  // namespace

void AddControlPictures(PainterRegistry& registry)
{
    registry.Add("knob", PaintKnob);
    registry.Add("display", PaintDisplay);
    registry.Add("cursor_pfeil", PaintCursorArrow);
    registry.Add("sidegrip0", SideGrip(false));
    registry.Add("sidegrip1", SideGrip(true));
    registry.Add("trash0", TrashCan(false));
    registry.Add("trash1", TrashCan(true));
}
