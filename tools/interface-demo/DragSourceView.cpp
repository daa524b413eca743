/*
 * Turns a press followed by a pointer move into one drag, and counts the replies that come back.
 * MouseDown only arms fPressed; the next MouseMoved builds the message and image and hands both to
 * DragMessage. A B_COPY_TARGET reply later raises the number in the label.
 */
#include "DragSourceView.h"

#include <cstdio>

#include "Bitmap.h"

DragSourceView::DragSourceView(BRect frame, rgb_color color)
    : BView(frame, "source", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
      fColor(color)
{
    SetViewColor(B_TRANSPARENT_COLOR);
}

void DragSourceView::Draw(BRect)
{
    BRect bounds = Bounds();
    SetDrawingMode(B_OP_COPY);
    SetHighColor(fHover ? tint_color(fColor, B_LIGHTEN_1_TINT) : fColor);
    FillRoundRect(bounds, 8, 8);
    SetHighColor(20, 20, 30);
    StrokeRoundRect(bounds, 8, 8);
    SetDrawingMode(B_OP_OVER);
    SetHighColor(255, 255, 255);
    char text[32];
    snprintf(text, sizeof(text), "Drag me (%d)", static_cast<int>(fDelivered));
    DrawString(text, BPoint(10, bounds.bottom / 2 + 4));
}

void DragSourceView::MouseDown(BPoint)
{
    fPressed = true;
    // Pointer events keep coming while the button is held, even outside the tile, so a quick move
    // off it still starts the drag.
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

void DragSourceView::MouseUp(BPoint)
{
    fPressed = false;
}

void DragSourceView::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    bool hover = transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW;
    if (hover != fHover) {
        fHover = hover;
        Invalidate();
    }
    if (!fPressed || dragMessage != nullptr)
        return;
    // Disarmed before the drag starts, so one press gives at most one drag.
    fPressed = false;
    BMessage drag(kDemoDrag);
    drag.AddInt32("red", fColor.red);
    drag.AddInt32("green", fColor.green);
    drag.AddInt32("blue", fColor.blue);
    DragMessage(&drag, MakeImage(), B_OP_ALPHA, where);
}

void DragSourceView::MessageReceived(BMessage* message)
{
    // The drop target answers B_COPY_TARGET: count the deliveries.
    if (message->what == B_COPY_TARGET && message->IsReply()) {
        fDelivered++;
        Invalidate();
        return;
    }
    BView::MessageReceived(message);
}

BBitmap* DragSourceView::MakeImage() const
{
    BRect bounds = Bounds();
    auto* image = new BBitmap(bounds, B_RGBA32, true);
    auto* view = new BView(bounds, "", 0, 0);
    image->Lock();
    image->AddChild(view);
    // This fill must come before the switch to B_OP_ALPHA: in the initial copy mode it stores
    // alpha 0, which keeps the corners outside the round rectangle clear.
    view->SetHighColor(0, 0, 0, 0);
    view->FillRect(bounds);
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE);
    view->SetHighColor(fColor.red, fColor.green, fColor.blue, 160);
    view->FillRoundRect(bounds, 8, 8);
    view->SetHighColor(20, 20, 30, 200);
    view->StrokeRoundRect(bounds, 8, 8);
    // Detached first, so the bitmap does not keep a pointer to the deleted view.
    view->RemoveSelf();
    delete view;
    image->Unlock();
    return image;
}
