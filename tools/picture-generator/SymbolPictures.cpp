// The step symbols (note on, note off, the eraser) and the small column
// symbols. The step symbols are drawn 16 x 15 at the left of their cell, on
// the white grid, and overlap the cells to their right: the solid part of
// each sits in the first eight pixels, so that a row of them reads as beads;
// what reaches further right is translucent.

#include "Drawing.h"
#include "Palette.h"
#include "PainterRegistry.h"
#include "PictureGroups.h"

#include <cmath>

namespace {

// A glossy navy bead where the instrument is struck, with a fading trail
// to the right for the sound that goes on.
void PaintNoteOn(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    PatternPtr trail = draw::LinearGradient(6, 0, 16, 0, {
        {0.0, palette::kMidBlue, 0.7}, {1.0, palette::kMidBlue, 0.0}});
    cairo_rectangle(cr, 6, 6, 10, 3);
    cairo_set_source(cr, trail.get());
    cairo_fill(cr);

    cairo_arc(cr, 4.5, 7.5, 4.5, 0, 2 * M_PI);
    draw::SetSource(cr, palette::kInk);
    cairo_fill(cr);
    cairo_arc(cr, 4.5, 7.5, 3.6, 0, 2 * M_PI);
    PatternPtr bead = draw::RadialGradient(3.3, 5.8, 0.3, 4.5, 7.5, 4.2, {
        {0.0, Rgb(170, 204, 250)}, {0.45, Rgb(60, 110, 196)}, {1.0, Rgb(24, 50, 118)}});
    cairo_set_source(cr, bead.get());
    cairo_fill(cr);
    cairo_arc(cr, 3.4, 5.9, 1.1, 0, 2 * M_PI);
    draw::SetSource(cr, palette::kWhite, 0.9);
    cairo_fill(cr);
}

// A red square stop mark where the note ends, hollow so that a trail
// running into it stays visible.
void PaintNoteOff(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    draw::RoundedRect(cr, 0.5, 3.5, 8, 8, 1.5);
    draw::SetSource(cr, palette::kWhite, 0.75);
    cairo_fill_preserve(cr);
    draw::SetSource(cr, Rgb(110, 14, 8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    draw::RoundedRect(cr, 2, 5, 5, 5, 0.5);
    draw::SetSource(cr, palette::kStopRed);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A pink eraser in a blue sleeve, tilted, its rubbing edge at the lower left.
void PaintRubber(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    cairo_save(cr);
    cairo_translate(cr, 7.8, 7.6);
    cairo_rotate(cr, -0.55);
    const double length = 14.5;
    const double thick = 6.5;
    const double left = -length / 2;
    const double top = -thick / 2;

    // Shadow on the paper.
    draw::RoundedRect(cr, left + 0.8, top + 1.4, length, thick, 1.2);
    draw::SetSource(cr, palette::kInk, 0.18);
    cairo_fill(cr);

    draw::RoundedRect(cr, left, top, length * 0.45, thick, 1.2, 0, 0, 1.2);
    PatternPtr rubber = draw::LinearGradient(0, top, 0, top + thick, {
        {0.0, Rgb(255, 196, 206)}, {1.0, Rgb(226, 112, 134)}});
    cairo_set_source(cr, rubber.get());
    cairo_fill(cr);

    draw::RoundedRect(cr, left + length * 0.45, top, length * 0.55, thick, 0, 1.2, 1.2, 0);
    PatternPtr sleeve = draw::LinearGradient(0, top, 0, top + thick, {
        {0.0, Rgb(140, 178, 230)}, {1.0, palette::kDeepBlue}});
    cairo_set_source(cr, sleeve.get());
    cairo_fill(cr);

    draw::RoundedRect(cr, left + 0.5, top + 0.5, length - 1, thick - 1, 1);
    draw::SetSource(cr, palette::kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, left + length * 0.45, top + 0.5);
    cairo_line_to(cr, left + length * 0.45, top + thick - 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Column symbols: white on the blue window texture, with a dark shadow one
// pixel below and right so that they stand out on its lighter patches. A
// shape draws itself in the current source colour.
void WithShadow(Canvas& canvas, void (*shape)(cairo_t*))
{
    cairo_t* cr = canvas.Context();
    cairo_save(cr);
    cairo_translate(cr, 1, 1);
    draw::SetSource(cr, palette::kInk, 0.55);
    shape(cr);
    cairo_restore(cr);
    draw::SetSource(cr, palette::kWhite);
    shape(cr);
}

// Velocity: three bars of growing height.
void VelocityShape(cairo_t* cr)
{
    cairo_rectangle(cr, 0, 6, 2, 3);
    cairo_rectangle(cr, 3, 4, 2, 5);
    cairo_rectangle(cr, 6, 1, 2, 8);
    cairo_fill(cr);
}

// Transpose: an arrow up beside an arrow down.
void TransposeShape(cairo_t* cr)
{
    for (int row = 0; row < 3; ++row) {
        cairo_rectangle(cr, 2 - row, row, 1 + 2 * row, 1);
        cairo_rectangle(cr, 7 - row, 8 - row, 1 + 2 * row, 1);
    }
    cairo_rectangle(cr, 2, 3, 1, 6);
    cairo_rectangle(cr, 7, 0, 1, 6);
    cairo_fill(cr);
}

// Stereo: a triangle pointing left beside one pointing right.
void StereoShape(cairo_t* cr)
{
    for (int column = 0; column < 4; ++column) {
        cairo_rectangle(cr, column, 4 - column, 1, 2 + 2 * column);
        cairo_rectangle(cr, 8 - column, 4 - column, 1, 2 + 2 * column);
    }
    cairo_fill(cr);
}

}  // namespace

void AddSymbolPictures(PainterRegistry& registry)
{
    registry.Add("note_on", PaintNoteOn);
    registry.Add("note_off", PaintNoteOff);
    registry.Add("rubber", PaintRubber);
    registry.Add("velocity", [](Canvas& canvas) { WithShadow(canvas, VelocityShape); });
    registry.Add("transpose", [](Canvas& canvas) { WithShadow(canvas, TransposeShape); });
    registry.Add("stereo", [](Canvas& canvas) { WithShadow(canvas, StereoShape); });
}
