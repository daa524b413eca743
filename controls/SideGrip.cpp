/*
 * Draws one of two bitmaps depending on where the pointer is, and reports a press to the parent
 * view. No lit state is stored: MouseMoved and WindowActivated only cause a redraw, and Draw asks
 * IsHighlighted afresh.
 */
#include "SideGrip.h"

#include "App.h"
#include "Bitmap.h"
#include "Window.h"

SideGrip::SideGrip(BRect frame, BMessage* message)
    : BControl(frame, "SideGrip", nullptr, message, 0, B_WILL_DRAW),
      fNormal(App::FetchResourceBitmap("sidegrip0")),
      fHighlighted(App::FetchResourceBitmap("sidegrip1"))
{
}

SideGrip::~SideGrip() = default;

void SideGrip::AttachedToWindow()
{
    BControl::AttachedToWindow();
    // Without a view colour the background is not erased before Draw, so the redraws on pointer
    // moves do not flicker.
    SetViewColor(B_TRANSPARENT_COLOR);
    SetDrawingMode(B_OP_ALPHA);
    SetTarget(Parent());
}

void SideGrip::MouseMoved(BPoint, uint32, const BMessage* dragMessage)
{
    // Something dragged over the grip is not the user reaching for it.
    if (!IsEnabled() || dragMessage != nullptr)
        return;
    if (Window()->IsActive())
        Draw(Bounds());
}

void SideGrip::WindowActivated(bool active)
{
    Invalidate();
    BControl::WindowActivated(active);
}

bool SideGrip::IsHighlighted()
{
    BView* row = Parent();
    if (row != nullptr && row->Parent() == nullptr)
        return true;
    BPoint where;
    uint32 buttons = 0;
    GetMouse(&where, &buttons, false);
    BWindow* window = Window();
    // A held button turns the light off, even with the pointer still over the grip.
    return buttons == 0 && window != nullptr && window->IsActive() && Bounds().Contains(where);
}

void SideGrip::Draw(BRect)
{
    // The two pictures have the same one-bit mask, so one drawn straight
    // over the other replaces it completely.
    const BBitmap* picture = IsHighlighted() ? fHighlighted.get() : fNormal.get();
    if (picture != nullptr)
        DrawBitmap(picture, B_ORIGIN);
}

void SideGrip::MouseDown(BPoint)
{
    if (!IsEnabled())
        return;
    BMessage* message = Message();
    // The model message is reused for later presses, and adding the pointer again would append a
    // second value under the same name.
    if (message != nullptr && !message->HasPointer("instrumentRow"))
        message->AddPointer("instrumentRow", Parent());
    Invoke();
}
