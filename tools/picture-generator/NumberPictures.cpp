// The pattern numbers 1..12, plain (steel blue, white digits) and active
// (lit amber, navy digits), and the empty playlist slot in both forms. The
// numbers are opaque and appear both on the toolbar and in the white
// playlist well, so their corners carry a light grey that suits both.

#include "Drawing.h"
#include "Palette.h"
#include "PainterRegistry.h"
#include "PictureGroups.h"
#include "PixelFont.h"

#include <string>

namespace {

constexpr double kWidth = 16;
constexpr double kHeight = 18;
constexpr double kRadius = 3;

struct NumberLook {
    Colour top;
    Colour upper;
    Colour lower;
    Colour bottom;
    Colour rim;
    Colour sheen;
    Colour digits;
    Colour emboss;
    double embossAlpha;
};

const NumberLook kPlain{Rgb(142, 174, 214), Rgb(104, 138, 186), Rgb(66, 100, 150),
    Rgb(84, 120, 172), Rgb(22, 38, 74), Rgb(196, 216, 240), palette::kWhite, palette::kInk, 0.7};

const NumberLook kActive{Rgb(255, 240, 184), Rgb(255, 210, 104), Rgb(244, 166, 34),
    Rgb(252, 194, 82), Rgb(124, 66, 0), Rgb(255, 250, 226), palette::kNavy,
    Rgb(255, 246, 214), 0.8};

void PaintButtonFace(Canvas& canvas, const NumberLook& look)
{
    cairo_t* cr = canvas.Context();
    draw::SetSource(cr, Rgb(216, 222, 232));
    cairo_paint(cr);

    draw::RoundedRect(cr, 0, 0, kWidth, kHeight, kRadius);
    PatternPtr face = draw::LinearGradient(0, 0, 0, kHeight, {
        {0.0, look.top}, {0.46, look.upper}, {0.52, look.lower}, {1.0, look.bottom}});
    cairo_set_source(cr, face.get());
    cairo_fill(cr);

    cairo_set_line_width(cr, 1);
    draw::RoundedRect(cr, 1.5, 1.5, kWidth - 3, kHeight - 3, kRadius - 1);
    PatternPtr sheen = draw::LinearGradient(0, 1, 0, kHeight - 1, {
        {0.0, look.sheen, 0.9}, {0.5, look.sheen, 0.15}, {1.0, look.sheen, 0.35}});
    cairo_set_source(cr, sheen.get());
    cairo_stroke(cr);

    draw::RoundedRect(cr, 0.5, 0.5, kWidth - 1, kHeight - 1, kRadius - 0.5);
    draw::SetSource(cr, look.rim);
    cairo_stroke(cr);
}

Painter NumberButton(int number, const NumberLook& look)
{
    return [number, &look](Canvas& canvas) {
        PaintButtonFace(canvas, look);
        const std::string digits = std::to_string(number);
        const int x = (int(kWidth) - PixelFont::Width(digits) + 1) / 2;
        const int y = 4;
        PixelFont::Draw(canvas, digits, x, y + 1, look.emboss, look.embossAlpha);
        PixelFont::Draw(canvas, digits, x, y, look.digits);
    };
}

// An empty slot: a faint recessed outline, translucent so the well shows.
// Its corners stay clear, as the numbers' rounded corners do.
void PaintEmptySlot(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    draw::RoundedRect(cr, 0.5, 0.5, kWidth - 1, kHeight - 1, kRadius);
    PatternPtr fill = draw::LinearGradient(0, 0, 0, kHeight, {
        {0.0, Rgb(178, 190, 210), 0.55}, {1.0, Rgb(214, 222, 234), 0.35}});
    cairo_set_source(cr, fill.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, Rgb(150, 164, 188), 0.9);
    cairo_stroke(cr);
}

// The slot where an appended entry goes: amber outline and a plus sign.
void PaintEmptySlotActive(Canvas& canvas)
{
    cairo_t* cr = canvas.Context();
    draw::RoundedRect(cr, 0.5, 0.5, kWidth - 1, kHeight - 1, kRadius);
    PatternPtr fill = draw::LinearGradient(0, 0, 0, kHeight, {
        {0.0, palette::kAmberLight, 0.75}, {1.0, Rgb(255, 238, 200), 0.55}});
    cairo_set_source(cr, fill.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, palette::kAmberDark);
    cairo_stroke(cr);
    draw::FillPixels(canvas, 5, 8, 6, 2, palette::kAmberDark);
    draw::FillPixels(canvas, 7, 6, 2, 6, palette::kAmberDark);
}

}  // namespace

void AddNumberPictures(PainterRegistry& registry)
{
    for (int n = 1; n <= 12; ++n) {
        registry.Add(std::to_string(n) + "_normal", NumberButton(n, kPlain));
        registry.Add(std::to_string(n) + "_active", NumberButton(n, kActive));
    }
    registry.Add("nr_leer", PaintEmptySlot);
    registry.Add("nr_leer_active", PaintEmptySlotActive);
}
