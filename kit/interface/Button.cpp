/*
 * Draws a push button and turns clicks and keys into Invoke(). The control's value is the pressed
 * state: MouseDown sets it to 1 and starts tracking, MouseMoved follows the pointer in and out of
 * the bounds, and MouseUp clears it and invokes only if the release is inside. Draw reads that
 * value, painting the default frame first, then the face, then the label over it.
 */
#include "Button.h"

#include <cmath>

#include "Keys.h"
#include "Window.h"

namespace {

constexpr float kHorizontalPadding = 12;
constexpr float kVerticalPadding = 6;
constexpr float kCornerRadius = 3;

rgb_color PanelColor()
{
    return ui_color(B_PANEL_BACKGROUND_COLOR);
}

}   // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
    uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags | B_WILL_DRAW)
{
}

BButton::~BButton() = default;

void BButton::MakeDefault(bool isDefault)
{
    if (isDefault == fDefault)
        return;
    fDefault = isDefault;
    Invalidate();
}

// Either pointer may be null. A label 50.4 wide gives 50.4 + 2 * 12 = 74.4, rounded up to 75.
void BButton::GetPreferredSize(float* width, float* height)
{
    font_height metrics;
    GetFontHeight(&metrics);
    float labelWidth = Label() != nullptr ? StringWidth(Label()) : 0;
    if (width != nullptr)
        *width = std::ceil(labelWidth + 2 * kHorizontalPadding);
    if (height != nullptr)
        *height = std::ceil(metrics.ascent + metrics.descent + 2 * kVerticalPadding);
}

BRect BButton::FaceRect() const
{
    BRect face = Bounds();
    if (fDefault)
        face.InsetBy(kDefaultFrameInset, kDefaultFrameInset);
    return face;
}

void BButton::Draw(BRect)
{
    if (fDefault)
        DrawDefaultFrame();
    BRect face = FaceRect();
    DrawFace(face);
    DrawLabel(face);
}

void BButton::DrawDefaultFrame()
{
    BRect bounds = Bounds();
    SetHighColor(tint_color(PanelColor(), B_DARKEN_1_TINT));
    FillRoundRect(bounds, kCornerRadius + 2, kCornerRadius + 2);
    SetHighColor(tint_color(PanelColor(), B_DARKEN_4_TINT));
    StrokeRoundRect(bounds, kCornerRadius + 2, kCornerRadius + 2);
}

void BButton::DrawFace(BRect face)
{
    bool pressed = Value() != 0;
    rgb_color base = PanelColor();
    rgb_color fill = pressed ? tint_color(base, B_DARKEN_2_TINT) : tint_color(base, 0.75f);
    // When pressed, the top and left edges get the darker tint and the bottom and right the
    // lighter one, so the face looks sunken.
    rgb_color light = pressed ? tint_color(base, B_DARKEN_3_TINT) : make_color(255, 255, 255);
    rgb_color shade = pressed ? tint_color(base, B_DARKEN_1_TINT) : tint_color(base, B_DARKEN_2_TINT);
    rgb_color border = IsEnabled() ? tint_color(base, B_DARKEN_MAX_TINT * 0.85f)
                                   : tint_color(base, B_DARKEN_2_TINT);

    SetHighColor(fill);
    FillRoundRect(face, kCornerRadius, kCornerRadius);
    BRect inner = face.InsetByCopy(1, 1);
    SetHighColor(light);
    StrokeLine(BPoint(inner.left + 1, inner.top), BPoint(inner.right - 1, inner.top));
    StrokeLine(BPoint(inner.left, inner.top + 1), BPoint(inner.left, inner.bottom - 1));
    SetHighColor(shade);
    StrokeLine(BPoint(inner.left + 1, inner.bottom), BPoint(inner.right - 1, inner.bottom));
    StrokeLine(BPoint(inner.right, inner.top + 1), BPoint(inner.right, inner.bottom - 1));
    // Stroked last, so that the border covers the outer edge of the fill.
    SetHighColor(border);
    StrokeRoundRect(face, kCornerRadius, kCornerRadius);
}

void BButton::DrawLabel(BRect face)
{
    if (Label() == nullptr)
        return;
    font_height metrics;
    GetFontHeight(&metrics);
    // Width() is one less than the number of pixels, hence the + 1: a face from 0 to 99 and a
    // label 40 wide give (99 + 1 - 40) / 2 = 30.
    float x = std::floor(face.left + (face.Width() + 1 - StringWidth(Label())) / 2);
    float y = std::floor(
        face.top + (face.Height() + 1 - (metrics.ascent + metrics.descent)) / 2 + metrics.ascent);
    if (Value() != 0) {
        x += 1;
        y += 1;
    }
    rgb_color text = ui_color(B_CONTROL_TEXT_COLOR);
    SetHighColor(IsEnabled() ? text : tint_color(PanelColor(), B_DISABLED_LABEL_TINT));
    SetDrawingMode(B_OP_OVER);
    DrawString(Label(), BPoint(x, y));
    SetDrawingMode(B_OP_COPY);
}

void BButton::MouseDown(BPoint)
{
    if (!IsEnabled())
        return;
    SetValue(1);
    // Keeps pointer events coming while the button is held, so MouseUp arrives even when the
    // pointer has left the bounds.
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    SetTracking(true);
}

void BButton::MouseMoved(BPoint where, uint32, const BMessage*)
{
    if (IsTracking())
        SetValue(Bounds().Contains(where) ? 1 : 0);
}

void BButton::MouseUp(BPoint where)
{
    if (!IsTracking())
        return;
    SetTracking(false);
    // Cleared before Invoke(), so the button is already up when its message goes out.
    SetValue(0);
    if (Bounds().Contains(where))
        Invoke();
}

void BButton::KeyDown(const char* bytes, int32 numBytes)
{
    if (IsEnabled() && numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
        // Draws the pressed state now; otherwise the SetValue(0) that follows could undo it before
        // any redraw.
        ShowPressed();
        SetValue(0);
        Invoke();
        return;
    }
    BControl::KeyDown(bytes, numBytes);
}

void BButton::ShowPressed()
{
    SetValue(1);
    if (BWindow* window = Window())
        window->UpdateIfNeeded();
}
