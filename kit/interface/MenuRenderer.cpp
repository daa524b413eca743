/*
 * Draws bars, titles and menu rows in fixed colours on the view passed in, and keeps no state of
 * its own. The bar or menu frame has to be drawn first, because it fills the whole bounds; titles
 * and items go over it. These fill a band only when highlighted and otherwise rely on the
 * background already being there.
 */
#include "MenuRenderer.h"

#include <cctype>
#include <cmath>

#include "InterfaceDefs.h"
#include "View.h"

namespace {

constexpr rgb_color kBackground = {216, 216, 216, 255};
constexpr rgb_color kSelection = {160, 160, 160, 255};
constexpr rgb_color kText = {0, 0, 0, 255};
constexpr rgb_color kDisabledText = {136, 136, 136, 255};
constexpr rgb_color kFrame = {96, 96, 96, 255};
constexpr rgb_color kShine = {255, 255, 255, 255};
constexpr rgb_color kShadow = {152, 152, 152, 255};

void DrawText(BView* view, const char* text, BPoint where, rgb_color color, rgb_color background)
{
    view->SetHighColor(color);
    // The low colour matches what is already under the text, so that smoothed glyph edges blend
    // into it.
    view->SetLowColor(background);
    view->DrawString(text, where);
}

}   // namespace

rgb_color MenuRenderer::Background() { return kBackground; }
rgb_color MenuRenderer::Selection() { return kSelection; }

std::string MenuRenderer::ShortcutLabel(char shortcut, uint32 modifiers)
{
    if (shortcut == 0)
        return "";
    std::string label;
    if ((modifiers & B_SHIFT_KEY) != 0)
        label += "Shift+";
    if ((modifiers & B_OPTION_KEY) != 0)
        label += "Alt+";
    label += "Ctrl+";
    // toupper is undefined for negative values other than EOF, so a char that may be signed goes
    // through unsigned char first.
    label += static_cast<char>(std::toupper(static_cast<unsigned char>(shortcut)));
    return label;
}

// #pragma mark - The bar

void MenuRenderer::DrawBar(BView* view, BRect bounds)
{
    view->SetHighColor(kBackground);
    view->FillRect(bounds);
    view->SetHighColor(kShine);
    view->StrokeLine(bounds.LeftTop(), BPoint(bounds.right, bounds.top));
    view->StrokeLine(bounds.LeftTop(), BPoint(bounds.left, bounds.bottom - 1));
    view->SetHighColor(kShadow);
    view->StrokeLine(BPoint(bounds.left, bounds.bottom), bounds.RightBottom());
}

void MenuRenderer::DrawTitle(BView* view, const MenuMetrics& metrics, const char* label,
    BRect frame, bool enabled, bool selected)
{
    rgb_color background = kBackground;
    if (selected && enabled) {
        background = kSelection;
        view->SetHighColor(background);
        // The band spares the first and last pixel rows, where the bar's bevel runs if the title
        // is as high as the bar.
        view->FillRect(BRect(frame.left, frame.top + 1, frame.right, frame.bottom - 1));
    }
    // A BRect includes both its edges: a frame from 0 to 19 has Height() 19 but covers 20 rows,
    // hence the 1.
    float baseline = metrics.Baseline(frame.top, frame.Height() + 1);
    DrawText(view, label, BPoint(frame.left + metrics.titlePadding, baseline),
        enabled ? kText : kDisabledText, background);
}

// #pragma mark - Open menus

void MenuRenderer::DrawMenuFrame(BView* view, BRect bounds)
{
    view->SetHighColor(kBackground);
    view->FillRect(bounds);
    view->SetHighColor(kFrame);
    view->StrokeRect(bounds);
    BRect inner = bounds.InsetByCopy(1, 1);
    if (!inner.IsValid())
        return;
    view->SetHighColor(kShine);
    view->StrokeLine(inner.LeftTop(), BPoint(inner.right, inner.top));
    view->StrokeLine(inner.LeftTop(), BPoint(inner.left, inner.bottom));
    view->SetHighColor(kShadow);
    // The shadow lines start one pixel in, which leaves the bottom-left and top-right corners to
    // the shine.
    view->StrokeLine(BPoint(inner.left + 1, inner.bottom), inner.RightBottom());
    view->StrokeLine(BPoint(inner.right, inner.top + 1), inner.RightBottom());
}

void MenuRenderer::DrawItem(BView* view, const MenuMetrics& metrics, const MenuItemLook& item,
    bool selected)
{
    if (item.separator) {
        DrawSeparator(view, item.frame);
        return;
    }
    BRect frame = item.frame;
    rgb_color background = kBackground;
    if (selected && item.enabled) {
        background = kSelection;
        view->SetHighColor(background);
        view->FillRect(frame);
    }
    rgb_color text = item.enabled ? kText : kDisabledText;
    float baseline = metrics.Baseline(frame.top, frame.Height() + 1);
    if (item.marked)
        DrawMark(view, metrics, frame, text);
    // labelLeft and shortcutRight are used as view coordinates; frame.left is not added to either.
    DrawText(view, item.label.c_str(), BPoint(metrics.labelLeft, baseline), text, background);
    if (!item.shortcut.empty()) {
        float width = view->StringWidth(item.shortcut.c_str());
        DrawText(view, item.shortcut.c_str(),
            BPoint(std::round(item.shortcutRight - width), baseline), text, background);
    }
    if (item.submenu)
        DrawArrow(view, metrics, frame, text);
}

void MenuRenderer::DrawSeparator(BView* view, BRect frame)
{
    // For a frame from 10 to 19 the middle is 15, so the shadow runs at 14 and the shine at 15.
    float y = std::floor(frame.top + (frame.Height() + 1) / 2) - 1;
    float left = frame.left + 3;
    float right = frame.right - 3;
    view->SetHighColor(kShadow);
    view->StrokeLine(BPoint(left, y), BPoint(right, y));
    view->SetHighColor(kShine);
    view->StrokeLine(BPoint(left, y + 1), BPoint(right, y + 1));
}

void MenuRenderer::DrawMark(BView* view, const MenuMetrics& metrics, BRect frame,
    rgb_color color)
{
    float middle = std::floor(frame.top + (frame.Height() + 1) / 2);
    float left = std::floor(metrics.labelLeft / 2) - 4;
    view->SetHighColor(color);
    view->SetPenSize(2);
    view->StrokeLine(BPoint(left, middle), BPoint(left + 2, middle + 3));
    view->StrokeLine(BPoint(left + 2, middle + 3), BPoint(left + 7, middle - 3));
    // The pen size stays with the view, so it goes back to 1 for the lines drawn after the mark.
    view->SetPenSize(1);
}

void MenuRenderer::DrawArrow(BView* view, const MenuMetrics& metrics, BRect frame,
    rgb_color color)
{
    float middle = std::floor(frame.top + (frame.Height() + 1) / 2);
    // With frame.right 99 and arrowWidth 14 the arrow's base is at 99 - 7 - 2 = 90 and its tip at
    // 94.
    float left = frame.right - std::round(metrics.arrowWidth * 0.5f) - 2;
    view->SetHighColor(color);
    view->FillTriangle(BPoint(left, middle - 4), BPoint(left + 4, middle),
        BPoint(left, middle + 4));
}
