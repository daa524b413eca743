// The transport buttons play, stop and pause, each released (0) and
// pressed (1). They sit at the top of a toolbar and carry its rows around
// their rounded corners. Pressed faces are sunken, with the symbol one pixel
// right and down.

#include "Drawing.h"
#include "Palette.h"
#include "PainterRegistry.h"
#include "PictureGroups.h"
#include "ToolbarShading.h"

namespace {

enum class Symbol { kPlay, kStop, kPause };

struct SymbolColours {
    Colour light;
    Colour dark;
    Colour outline;
};

// PaintSymbol runs a gradient from light at the top to dark at the bottom and strokes the edge
// with outline.
SymbolColours ColoursOf(Symbol symbol)
{
    switch (symbol) {
    case Symbol::kPlay:
        return {Rgb(120, 226, 136), palette::kPlayGreen, Rgb(16, 78, 34)};
    case Symbol::kStop:
        return {Rgb(246, 118, 98), palette::kStopRed, Rgb(96, 16, 10)};
    case Symbol::kPause:
        return {Rgb(132, 172, 236), palette::kDeepBlue, palette::kInk};
    }
    return {};
}

// Only the inside of the rounded shape is painted, so the backdrop stays visible at the corners.
// The half-pixel inset lets the one-pixel outline fill whole pixels: its centre runs from 0.5 to
// 24.5 across, its ink from 0 to 25.
void PaintFace(cairo_t* cr, bool pressed)
{
    const double w = 25;
    const double h = 26;
    draw::RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4.5);
    PatternPtr face = pressed
        ? draw::LinearGradient(0, 0, 0, h, {{0.0, Rgb(158, 172, 196)}, {0.35, Rgb(182, 194, 214)},
            {1.0, Rgb(218, 226, 238)}})
        : draw::LinearGradient(0, 0, 0, h, {{0.0, palette::kWhite}, {0.45, Rgb(232, 237, 245)},
            {0.55, Rgb(214, 221, 233)}, {1.0, Rgb(182, 193, 212)}});
    cairo_set_source(cr, face.get());
    // Keeps the path, so that the outline below follows the same shape.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, Rgb(38, 54, 88));
    cairo_stroke(cr);

    // A second ring directly inside the outline, its radius smaller by one to keep the corners
    // parallel. It is dark at the top when pressed and white when released, fading out downwards.
    draw::RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 3.5);
    if (pressed) {
        PatternPtr shadow = draw::LinearGradient(0, 1, 0, h - 1, {
            {0.0, palette::kInk, 0.45}, {0.4, palette::kInk, 0.05}, {1.0, palette::kInk, 0.0}});
        cairo_set_source(cr, shadow.get());
    } else {
        PatternPtr light = draw::LinearGradient(0, 1, 0, h - 1, {
            {0.0, palette::kWhite, 0.95}, {0.6, palette::kWhite, 0.3}, {1.0, palette::kWhite, 0.0}});
        cairo_set_source(cr, light.get());
    }
    cairo_stroke(cr);
}

// Only builds the path; PaintSymbol calls it twice, with different shifts, and does the filling.
void SymbolPath(cairo_t* cr, Symbol symbol, double dx, double dy)
{
    switch (symbol) {
    case Symbol::kPlay:
        cairo_move_to(cr, 9 + dx, 7 + dy);
        cairo_line_to(cr, 18.5 + dx, 13 + dy);
        cairo_line_to(cr, 9 + dx, 19 + dy);
        cairo_close_path(cr);
        break;
    case Symbol::kStop:
        draw::RoundedRect(cr, 8 + dx, 8.5 + dy, 9, 9, 1.5);
        break;
    case Symbol::kPause:
        // Both bars go into one path, 8 to 11.5 and 13.5 to 17 across, so one fill and one stroke
        // serve them.
        draw::RoundedRect(cr, 8 + dx, 8 + dy, 3.5, 10, 1);
        draw::RoundedRect(cr, 13.5 + dx, 8 + dy, 3.5, 10, 1);
        break;
    }
}

void PaintSymbol(cairo_t* cr, Symbol symbol, bool pressed)
{
    const double offset = pressed ? 1 : 0;
    const SymbolColours colours = ColoursOf(symbol);

    // Engraved look: a light edge below the symbol.
    SymbolPath(cr, symbol, offset, offset + 1);
    draw::SetSource(cr, palette::kWhite, pressed ? 0.35 : 0.8);
    cairo_fill(cr);

    // Painted over the white copy, which lies one pixel lower, so that only its lower edge shows.
    SymbolPath(cr, symbol, offset, offset);
    // The gradient spans the triangle's height, 7 to 19, and moves with the symbol. The stop
    // square, 8.5 to 17.5, therefore shows only the part from 0.125 to 0.875.
    PatternPtr fill = draw::LinearGradient(0, 7 + offset, 0, 19 + offset, {
        {0.0, pressed ? Shade(colours.light, 0.25) : colours.light},
        {1.0, pressed ? Shade(colours.dark, 0.15) : colours.dark}});
    cairo_set_source(cr, fill.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    draw::SetSource(cr, colours.outline, 0.9);
    cairo_stroke(cr);
}

// The returned painter runs later, so it captures its two values by copy. The backdrop must come
// first because it sets every pixel of the canvas.
Painter TransportButton(Symbol symbol, bool pressed)
{
    return [symbol, pressed](Canvas& canvas) {
        ToolbarShading::PaintBackdrop(canvas, 0);
        PaintFace(canvas.Context(), pressed);
        PaintSymbol(canvas.Context(), symbol, pressed);
    };
}

}  // namespace

void AddTransportPictures(PainterRegistry& registry)
{
    registry.Add("play0", TransportButton(Symbol::kPlay, false));
    registry.Add("play1", TransportButton(Symbol::kPlay, true));
    registry.Add("stop0", TransportButton(Symbol::kStop, false));
    registry.Add("stop1", TransportButton(Symbol::kStop, true));
    registry.Add("pause0", TransportButton(Symbol::kPause, false));
    registry.Add("pause1", TransportButton(Symbol::kPause, true));
}
