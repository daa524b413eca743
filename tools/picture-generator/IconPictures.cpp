/*
 * Draws a drum and a page as vector shapes laid out on a fixed 256-unit square. Prepare maps that
 * square onto the target area and leaves a saved Cairo state, which its caller must restore. The
 * size in pixels travels along beside the scaled context, because it sets the outline width, the
 * drum's proportions and which details are drawn. Parts are painted back to front, so later ones
 * hide the edges of earlier ones. The page icon reuses the whole drum as its badge.
 */
#include "IconPictures.h"

#include "Drawing.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace {

// The icons are designed on a 256-unit square.
constexpr double kDesign = 256;

// Adds an ellipse to the current path without clearing what is there. The unit circle is laid down
// under a stretched matrix, and the matrix is restored before the caller strokes, so the pen keeps
// an even width. The path survives cairo_restore because it isn't part of the saved state. Both
// radii must be non-zero, or the matrix cannot be inverted and the context goes into an error
// state.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path, an existing current point would be joined to the start of the arc by
    // a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Line width in design units that stays at least one device pixel.
double Outline(double pixels)
{
    // At 32 pixels one pixel is 256 / 32 = 8 units. From 64 pixels up the floor of 4 units takes
    // over, so the line then grows with the icon.
    return std::max(4.0, kDesign / pixels);
}

// Strokes the same line twice, first dark and wide, then in wood. With width 14 and outline 4 the
// dark stroke is 22 wide and shows 4 units on each side. The tip goes at (x1, y1), so the order of
// the end points matters.
void PaintStick(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
    double outline)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width + 2 * outline);
    draw::SetSource(cr, Rgb(70, 40, 10));
    cairo_stroke(cr);
    // cairo_stroke has consumed the path, so the line has to be laid again.
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width);
    PatternPtr wood = draw::LinearGradient(x0, y0, x1, y1, {
        {0.0, Rgb(250, 226, 170)}, {1.0, Rgb(214, 160, 84)}});
    cairo_set_source(cr, wood.get());
    cairo_stroke(cr);
    // The tip.
    cairo_arc(cr, x1, y1, width * 0.75, 0, 2 * M_PI);
    draw::SetSource(cr, Rgb(250, 234, 196));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, outline);
    draw::SetSource(cr, Rgb(70, 40, 10));
    cairo_stroke(cr);
}

// Where the drum lies in the design square. Small icons look at it from
// higher up, so that the head stays a readable oval.
struct DrumShape {
    double cx;
    double top;     // centre of the head
    double bottom;  // centre of the lower edge of the shell
    // Half the width and half the height of the head; the shell's lower edge uses the same radii.
    double rx;
    double ry;
};

// Below 32 pixels the ratio of ry to rx is 48 / 108, about 0.44, instead of 0.36.
DrumShape ShapeFor(double pixels)
{
    if (pixels < 32)
        return DrumShape{128, 104, 184, 108, 48};
    return DrumShape{128, 112, 196, 100, 36};
}

// The lower half of the ellipse of the drum's width around (cx, y), drawn
// from the left end to the right end (or back, when reverse is set).
void LowerArc(cairo_t* cr, const DrumShape& drum, double y, double grow, bool reverse)
{
    cairo_save(cr);
    cairo_translate(cr, drum.cx, y);
    // The vertical radius grows in proportion, which keeps the shape of the ellipse: radii 100 and
    // 36 with grow 4 become 104 and 37.44.
    cairo_scale(cr, drum.rx + grow, drum.ry + grow * drum.ry / drum.rx);
    // Cairo's y axis points down, so both directions pass through the lowest point at angle pi /
    // 2. The arc also joins itself to the current point with a line, so the direction must match
    // the side where the path stands.
    if (reverse)
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
    else
        cairo_arc_negative(cr, 0, 0, 1, M_PI, 0);
    cairo_restore(cr);
}

// The gradient varies only with x. Both hoops pass the same left and right edges, so their
// highlights line up.
PatternPtr Chrome(double left, double right)
{
    return draw::LinearGradient(left, 0, right, 0, {
        {0.0, Rgb(112, 122, 144)}, {0.32, palette::kWhite}, {0.7, Rgb(176, 186, 204)},
        {1.0, Rgb(92, 102, 124)}});
}

// The path runs down the left side, along the lower arc and up the right side. Its straight
// closing edge crosses the middle of the head, where PaintHead later covers it.
void PaintShell(cairo_t* cr, const DrumShape& drum, double outline)
{
    cairo_new_path(cr);
    cairo_move_to(cr, drum.cx - drum.rx, drum.top);
    cairo_line_to(cr, drum.cx - drum.rx, drum.bottom);
    LowerArc(cr, drum, drum.bottom, 0, false);
    cairo_line_to(cr, drum.cx + drum.rx, drum.top);
    cairo_close_path(cr);
    PatternPtr shell = draw::LinearGradient(drum.cx - drum.rx, 0, drum.cx + drum.rx, 0, {
        {0.0, Rgb(18, 34, 74)}, {0.3, Rgb(86, 136, 210)}, {0.42, Rgb(130, 176, 236)},
        {0.6, Rgb(50, 92, 160)}, {1.0, Rgb(16, 30, 66)}});
    cairo_set_source(cr, shell.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, outline);
    draw::SetSource(cr, palette::kInk);
    cairo_stroke(cr);
}

// The bottom hoop: a chrome band of constant height along the shell's edge.
void PaintBottomHoop(cairo_t* cr, const DrumShape& drum, double outline)
{
    const double band = 16;
    const double grow = 4;
    // Both edges use the same arc, moved vertically by the band height: with bottom at 196 they
    // lie at 182 and 198.
    const double upper = drum.bottom - band + 2;
    const double lower = drum.bottom + 2;
    cairo_new_path(cr);
    cairo_move_to(cr, drum.cx - drum.rx - grow, upper);
    cairo_line_to(cr, drum.cx - drum.rx - grow, lower);
    LowerArc(cr, drum, lower, grow, false);
    cairo_line_to(cr, drum.cx + drum.rx + grow, upper);
    // The upper edge is traced backwards from the right end, so that the path encloses the band
    // instead of cutting across it.
    LowerArc(cr, drum, upper, grow, true);
    cairo_close_path(cr);
    PatternPtr chrome = Chrome(drum.cx - drum.rx, drum.cx + drum.rx);
    cairo_set_source(cr, chrome.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    draw::SetSource(cr, palette::kInk);
    cairo_stroke(cr);
}

// Places the lugs at fixed positions that are symmetrical only around a centre of 128.
void PaintLugs(cairo_t* cr, const DrumShape& drum, double outline)
{
    for (double x : {48.0, 128.0, 208.0}) {
        // Narrows the outer lugs as if they turned away around the shell. With rx 100 the middle
        // one is 14 wide and those at 48 and 208 about 9.6.
        const double squeeze = 1 - std::pow((x - drum.cx) / (drum.rx + 10), 2) * 0.6;
        const double w = 14 * squeeze;
        // Raises the outer lugs to follow the curve of the head: 152 in the middle and about 134
        // at the sides.
        const double top = drum.top + drum.ry + 4 - std::pow((x - drum.cx) / drum.rx, 2) * 28;
        draw::RoundedRect(cr, x - w / 2, top, w, 22, w / 2.5);
        PatternPtr chrome = draw::LinearGradient(x - w / 2, 0, x + w / 2, 0, {
            {0.0, Rgb(150, 160, 180)}, {0.4, palette::kWhite}, {1.0, Rgb(120, 130, 152)}});
        cairo_set_source(cr, chrome.get());
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, outline * 0.75);
        draw::SetSource(cr, palette::kInk);
        cairo_stroke(cr);
    }
}

// Four step lights across the front of the shell: the drum computer's mark.
void PaintStepLights(cairo_t* cr, const DrumShape& drum, double outline)
{
    const double xs[] = {80, 112, 144, 176};
    // With bottom at 196 this is 174, exactly where the middle lug ends (152 + 22).
    const double y = drum.bottom - 22;
    for (int i = 0; i < 4; ++i) {
        const bool lit = i == 0 || i == 2;
        draw::RoundedRect(cr, xs[i] - 11, y, 22, 16, 4);
        PatternPtr light = lit
            ? draw::LinearGradient(0, y, 0, y + 16, {{0.0, palette::kAmberLight},
                {1.0, palette::kAmberDark}})
            : draw::LinearGradient(0, y, 0, y + 16, {{0.0, Rgb(70, 100, 150)},
                {1.0, Rgb(28, 48, 92)}});
        cairo_set_source(cr, light.get());
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, outline * 0.75);
        draw::SetSource(cr, palette::kInk);
        cairo_stroke(cr);
    }
}

// Keeps one ellipse as the path for the fill, the chrome hoop and a thin line along the hoop's
// middle. The hoop's stroke lies half inside and half outside that ellipse, so the outer rim needs
// a second ellipse larger by hoop / 2.
void PaintHead(cairo_t* cr, const DrumShape& drum, double outline, bool detailed)
{
    const double hoop = detailed ? 12 : 16;
    Ellipse(cr, drum.cx, drum.top, drum.rx, drum.ry);
    PatternPtr head = draw::RadialGradient(drum.cx - 24, drum.top - 12, 4, drum.cx, drum.top,
        drum.rx + 4, {{0.0, palette::kWhite}, {0.7, Rgb(226, 234, 246)},
                      {1.0, Rgb(176, 190, 214)}});
    cairo_set_source(cr, head.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, hoop);
    PatternPtr chrome = Chrome(drum.cx - drum.rx, drum.cx + drum.rx);
    cairo_set_source(cr, chrome.get());
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, outline);
    draw::SetSource(cr, palette::kInk);
    cairo_stroke(cr);
    Ellipse(cr, drum.cx, drum.top, drum.rx + hoop / 2, drum.ry + hoop / 2);
    cairo_set_line_width(cr, outline);
    draw::SetSource(cr, palette::kInk);
    cairo_stroke(cr);
}

// The order gives the overlaps: the bottom hoop covers the shell's lower edge, and the sticks lie
// on the head. Lugs and lights appear from 48 pixels, outlined crossed sticks from 32.
void PaintDrum(cairo_t* cr, double pixels, bool sticks)
{
    const double outline = Outline(pixels);
    const DrumShape drum = ShapeFor(pixels);
    PaintShell(cr, drum, outline);
    if (pixels >= 48) {
        PaintLugs(cr, drum, outline);
        PaintStepLights(cr, drum, outline);
    }
    PaintBottomHoop(cr, drum, outline);
    PaintHead(cr, drum, outline, pixels >= 32);
    if (pixels >= 32 && sticks) {
        PaintStick(cr, 24, 20, 150, 100, 14, outline);
        PaintStick(cr, 236, 28, 104, 98, 14, outline);
    } else if (sticks) {
        // Too small to cross or to carry outlines: two plain strokes of wood
        // that rest on the head side by side.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // At 16 pixels this is 20 / 16 = 1.25 pixels wide.
        cairo_set_line_width(cr, 20);
        draw::SetSource(cr, Rgb(176, 112, 40));
        cairo_move_to(cr, 40, 14);
        cairo_line_to(cr, 104, 76);
        cairo_move_to(cr, 216, 14);
        cairo_line_to(cr, 152, 76);
        cairo_stroke(cr);
    }
}

void PaintPage(cairo_t* cr, double outline)
{
    const double left = 40;
    const double right = 216;
    const double top = 12;
    const double bottom = 244;
    const double fold = 52;
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, right - fold, top);
    cairo_line_to(cr, right, top + fold);
    cairo_line_to(cr, right, bottom);
    cairo_line_to(cr, left, bottom);
    cairo_close_path(cr);
    PatternPtr paper = draw::LinearGradient(0, top, 0, bottom, {
        {0.0, palette::kWhite}, {1.0, Rgb(222, 230, 242)}});
    cairo_set_source(cr, paper.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    draw::SetSource(cr, palette::kInk);
    cairo_stroke(cr);
    // The flap fills the cut corner with the triangle (164, 12), (164, 64), (216, 64). Its outline
    // reuses the line width and join set for the page.
    cairo_move_to(cr, right - fold, top);
    cairo_line_to(cr, right - fold, top + fold);
    cairo_line_to(cr, right, top + fold);
    cairo_close_path(cr);
    draw::SetSource(cr, palette::kSteel);
    cairo_fill_preserve(cr);
    draw::SetSource(cr, palette::kInk);
    cairo_stroke(cr);
}

// A little step grid: rows of cells, some struck.
void PaintGrid(cairo_t* cr, double pixels)
{
    const int rows = pixels >= 32 ? 4 : 3;
    const int columns = pixels >= 32 ? 6 : 3;
    const double left = 62;
    const double top = 74;
    // The columns share 132 units: six cells of 22 or three of 44.
    const double cell = 132.0 / columns;
    const double pitch = (pixels >= 32 ? 26 : 36);
    // One mask per row, with the lowest bit as the leftmost column: 0b100101 strikes columns 0, 2
    // and 5. A three-column grid reads only the low three bits, here columns 0 and 2.
    const int hits[4] = {0b100101, 0b010010, 0b101011, 0b000110};
    for (int r = 0; r < rows; ++r) {
        const double y = top + r * pitch;
        cairo_rectangle(cr, left, y, cell * columns, pitch * 0.7);
        draw::SetSource(cr, palette::kPaleBlue);
        cairo_fill(cr);
        for (int c = 0; c < columns; ++c) {
            if ((hits[r] >> c & 1) == 0)
                continue;
            const double cx = left + (c + 0.5) * cell;
            const double cy = y + pitch * 0.35;
            const double radius = pixels >= 32 ? pitch * 0.3 : 16;
            cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
            PatternPtr bead = draw::RadialGradient(cx - 3, cy - 3, 1, cx, cy, radius, {
                {0.0, Rgb(150, 190, 246)}, {1.0, Rgb(24, 50, 118)}});
            cairo_set_source(cr, bead.get());
            cairo_fill(cr);
        }
    }
}

// Saves the state but does not restore it. Translating before scaling keeps x and y in canvas
// units. The size must not be zero, since a zero scale puts the context into an error state.
void Prepare(Canvas& canvas, double x, double y, double size)
{
    cairo_t* cr = canvas.Context();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / kDesign, size / kDesign);
}

}  // namespace

// The size sets both the scale and the level of detail, so a small drum on a large canvas is still
// simplified.
void PaintApplicationIconAt(Canvas& canvas, double x, double y, double size, bool sticks)
{
    Prepare(canvas, x, y, size);
    PaintDrum(canvas.Context(), size, sticks);
    cairo_restore(canvas.Context());
}

void PaintApplicationIcon(Canvas& canvas)
{
    PaintApplicationIconAt(canvas, 0, 0, canvas.Width(), true);
}

void PaintSongIcon(Canvas& canvas)
{
    const double size = canvas.Width();
    Prepare(canvas, 0, 0, size);
    cairo_t* cr = canvas.Context();
    PaintPage(cr, Outline(size));
    PaintGrid(cr, size);
    // The page's scaling must end here, because the badge is placed in canvas units and scales
    // itself. At size 64 the badge is 35.84 wide: it gets sticks but no lugs or lights.
    cairo_restore(cr);
    // The drum as a badge at the lower right, where it can still be read;
    // small badges leave the sticks out.
    if (size >= 32)
        PaintApplicationIconAt(canvas, size * 0.42, size * 0.5, size * 0.56, size >= 64);
}
