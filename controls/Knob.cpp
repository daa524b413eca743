#include "Knob.h"

#include <cmath>

#include "App.h"
#include "Application.h"
#include "Bitmap.h"
#include "Input.h"
#include "Window.h"

namespace {

// The dot travels clockwise over 1.7 pi, from lower left at the minimum to
// lower right at the maximum, leaving a gap at the bottom.
constexpr float kSweep = 1.7f * static_cast<float>(M_PI);
constexpr float kStartAngle = -0.5f;
constexpr float kDotRadius = 6.5f;
const BRect kDotAtCentre(8, 8, 9, 9);

// The pointer belongs to the application; without one there is none to hide.
void hide_pointer()
{
    if (be_app != nullptr)
        be_app->HideCursor();
}

void show_pointer()
{
    if (be_app != nullptr)
        be_app->ShowCursor();
}

}   // namespace

Knob::Knob(BRect frame, const char* name, BMessage* message, uint32 resizingMode, uint32 flags,
    int32 maximum)
    : BControl(frame, name, nullptr, message, resizingMode, flags),
      fPicture(App::FetchResourceBitmap("knob")),
      fMaximum(maximum)
{
}

Knob::~Knob() = default;

void Knob::AttachedToWindow()
{
    BControl::AttachedToWindow();
    // The picture covers every pixel the knob shows; its transparent corners
    // let the parent's background through.
    SetViewColor(B_TRANSPARENT_COLOR);
    SetTarget(Parent());
}

void Knob::DetachedFromWindow()
{
    // A knob taken away in the middle of a drag must not leave the pointer
    // hidden.
    if (fTracking)
        ReleasePointer();
    BControl::DetachedFromWindow();
}

BRect Knob::DotRect() const
{
    float range = static_cast<float>(fMaximum - fMinimum);
    float fraction = range != 0 ? static_cast<float>(Value() - fMinimum) / range : 0;
    float angle = -fraction * kSweep + kStartAngle;
    return kDotAtCentre.OffsetByCopy(kDotRadius * std::sin(angle), kDotRadius * std::cos(angle));
}

void Knob::Draw(BRect)
{
    SetDrawingMode(B_OP_ALPHA);
    if (fPicture != nullptr)
        DrawBitmap(fPicture.get(), B_ORIGIN);
    SetHighColor(255, 0, 0, 255);
    FillEllipse(DotRect());
}

void Knob::SetValue(int32 value)
{
    if (!IsEnabled())
        return;
    if (value < fMinimum)
        value = fMinimum;
    if (value > fMaximum)
        value = fMaximum;
    // BControl redraws through the update pass before the window next shows
    // its drawing, with the parent's background laid under the picture's
    // soft rim again; a direct Draw() as well would only draw twice.
    BControl::SetValue(value);
}

void Knob::MouseDown(BPoint where)
{
    if (!IsEnabled())
        return;
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
    fTracking = true;
    hide_pointer();
    fAnchor = ConvertToScreen(where);
    BControl::MouseDown(where);
}

bool Knob::IsCoarse() const
{
    int32 buttons = 0;
    if (BMessage* current = Window()->CurrentMessage())
        buttons = current->GetInt32("buttons", 0);
    return buttons == B_SECONDARY_MOUSE_BUTTON || (modifiers() & B_SHIFT_KEY) != 0;
}

void Knob::HoldPointerAtAnchor()
{
    set_mouse_position(static_cast<int32>(fAnchor.x), static_cast<int32>(fAnchor.y));
}

void Knob::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    if (!IsEnabled() || !fTracking)
        return;
    BPoint screen = ConvertToScreen(where);
    // The move that the warp back to the anchor causes comes here too; it,
    // and every purely sideways move, changes nothing.
    if (screen.y == fAnchor.y)
        return;
    // Warping may show the pointer on some systems; hiding is not counted,
    // so hiding it again costs nothing.
    hide_pointer();
    HoldPointerAtAnchor();
    int32 delta = static_cast<int32>(fAnchor.y - screen.y);
    if (delta < -kMaxStep || delta > kMaxStep)
        return;
    if (IsCoarse())
        delta *= kCoarseFactor;
    SetValue(Value() + delta);
    InvokeNotify(Message(), B_CONTROL_INVOKED);
    BControl::MouseMoved(where, transit, dragMessage);
}

void Knob::ReleasePointer()
{
    HoldPointerAtAnchor();
    show_pointer();
    fTracking = false;
}

void Knob::MouseUp(BPoint where)
{
    if (!fTracking)
        return;
    // The pointer comes back even when the knob was disabled during the
    // drag; only the closing report is left out then.
    ReleasePointer();
    if (!IsEnabled())
        return;
    InvokeNotify(Message(), B_CONTROL_INVOKED);
    BControl::MouseUp(where);
}
