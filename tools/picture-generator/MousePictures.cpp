// The mouse-button selectors: a mouse seen from above with the button the
// selector stands for lit amber, and to its right a small white card on
// which the control draws the mode symbol (at 16, 6). The opaque pictures
// carry the toolbar rows from row 1 on, where the selectors sit; the others
// are transparent around the mouse and the card.

#include "Drawing.h"
#include "Palette.h"
#include "PainterRegistry.h"
#include "PictureGroups.h"
#include "ToolbarShading.h"

namespace {

constexpr double kLeft = 1;
constexpr double kTop = 1;
constexpr double kWidth = 14;
constexpr double kHeight = 23;
constexpr double kButtonsBottom = 10;

void BodyPath(cairo_t* cr, double inset)
{
    draw::RoundedRect(cr, kLeft + inset, kTop + inset, kWidth - 2 * inset, kHeight - 2 * inset,
        6.5 - inset, 6.5 - inset, 5 - inset, 5 - inset);
}

void PaintBody(cairo_t* cr)
{
    BodyPath(cr, 0);
    PatternPtr plastic = draw::LinearGradient(kLeft, 0, kLeft + kWidth, 0, {
        {0.0, Rgb(206, 214, 228)}, {0.35, Rgb(250, 251, 253)}, {1.0, Rgb(170, 180, 200)}});
    cairo_set_source(cr, plastic.get());
    cairo_fill(cr);
}

// The button area between the dividers left..right, lit when selected.
void PaintButton(cairo_t* cr, double left, double right, bool selected)
{
    cairo_save(cr);
    BodyPath(cr, 0);
    cairo_clip(cr);
    cairo_rectangle(cr, left, kTop, right - left, kButtonsBottom - kTop);
    PatternPtr face = selected
        ? draw::LinearGradient(0, kTop, 0, kButtonsBottom, {
            {0.0, Rgb(255, 236, 170)}, {1.0, palette::kAmber}})
        : draw::LinearGradient(0, kTop, 0, kButtonsBottom, {
            {0.0, palette::kWhite, 0.9}, {1.0, palette::kSteel, 0.6}});
    cairo_set_source(cr, face.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

void PaintDividers(cairo_t* cr, int buttons)
{
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, Rgb(70, 84, 112));
    cairo_move_to(cr, kLeft + 0.5, kButtonsBottom + 0.5);
    cairo_line_to(cr, kLeft + kWidth - 0.5, kButtonsBottom + 0.5);
    cairo_stroke(cr);
    for (int i = 1; i < buttons; ++i) {
        const double x = buttons == 2 ? 7.5 : (i == 1 ? 5.5 : 10.5);
        cairo_move_to(cr, x, kTop + 0.5);
        cairo_line_to(cr, x, kButtonsBottom);
        cairo_stroke(cr);
    }
}

void PaintOutline(cairo_t* cr)
{
    BodyPath(cr, 0.5);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, Rgb(30, 42, 70));
    cairo_stroke(cr);
}

// The card the mode symbol is drawn on, like a cell of the step grid.
void PaintCard(cairo_t* cr)
{
    draw::RoundedRect(cr, 16, 5, 18, 17, 2.5);
    draw::SetSource(cr, palette::kInk, 0.25);
    cairo_fill(cr);
    draw::RoundedRect(cr, 15.5, 4.5, 18, 17, 2.5);
    draw::SetSource(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    draw::SetSource(cr, Rgb(108, 122, 150));
    cairo_stroke(cr);
}

// buttons: how many the mouse has; selected: 1 = left ... 3 = right.
Painter MousePicture(int buttons, int selected, bool opaque)
{
    return [buttons, selected, opaque](Canvas& canvas) {
        if (opaque)
            ToolbarShading::PaintBackdrop(canvas, 1);
        cairo_t* cr = canvas.Context();
        PaintBody(cr);
        const double right = kLeft + kWidth;
        if (buttons == 1) {
            PaintButton(cr, kLeft, right, true);
        } else if (buttons == 2) {
            PaintButton(cr, kLeft, 7.5, selected == 1);
            PaintButton(cr, 7.5, right, selected == 2);
        } else {
            PaintButton(cr, kLeft, 5.5, selected == 1);
            PaintButton(cr, 5.5, 10.5, selected == 2);
            PaintButton(cr, 10.5, right, selected == 3);
        }
        PaintDividers(cr, buttons);
        PaintOutline(cr);
        PaintCard(cr);
    };
}

}  // namespace

void AddMousePictures(PainterRegistry& registry)
{
    registry.Add("1mousebutton", MousePicture(1, 1, false));
    registry.Add("2mousebuttons1", MousePicture(2, 1, true));
    registry.Add("2mousebuttons2", MousePicture(2, 2, true));
    registry.Add("3mousebuttons1", MousePicture(3, 1, true));
    registry.Add("3mousebuttons2", MousePicture(3, 2, false));
    registry.Add("3mousebuttons3", MousePicture(3, 3, true));
}
