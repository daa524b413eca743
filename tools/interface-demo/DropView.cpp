/*
 * Keeps the latest drop's colour and position and redraws from them. MouseMoved decides the
 * highlight, MessageReceived records a drop and replies to its sender, and both call Invalidate so
 * that Draw shows the new state.
 */
#include "DropView.h"

#include <cstdio>

#include "DragSourceView.h"

DropView::DropView(BRect frame)
    : BView(frame, "drop", B_FOLLOW_ALL, B_WILL_DRAW)
{
    SetViewColor(232, 238, 245);
}

void DropView::Draw(BRect)
{
    BRect bounds = Bounds();
    SetHighColor(fHighlighted ? make_color(40, 120, 200) : make_color(150, 160, 175));
    SetPenSize(fHighlighted ? 3 : 1);
    StrokeRect(bounds.InsetByCopy(4, 4));
    SetPenSize(1);
    SetDrawingMode(B_OP_OVER);
    SetHighColor(30, 40, 60);
    DrawString(fHasDrop ? "Dropped!" : "Drop the tile here", BPoint(14, 24));
    if (!fHasDrop)
        return;
    char text[64];
    snprintf(text, sizeof(text), "at %.0f, %.0f (drop %d)", fWhere.x, fWhere.y,
        static_cast<int>(fDrops));
    DrawString(text, BPoint(14, 40));
    SetDrawingMode(B_OP_COPY);
    SetHighColor(fDropped);
    FillEllipse(BRect(fWhere.x - 12, fWhere.y - 12, fWhere.x + 12, fWhere.y + 12));
}

void DropView::MouseMoved(BPoint, uint32 transit, const BMessage* dragMessage)
{
    // Leaving the view or moving without a 'demo' drag makes this false, which removes the
    // highlight.
    bool highlighted = dragMessage != nullptr && dragMessage->what == kDemoDrag
        && (transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW);
    if (highlighted != fHighlighted) {
        fHighlighted = highlighted;
        Invalidate();
    }
}

void DropView::MessageReceived(BMessage* message)
{
    if (message->what != kDemoDrag || !message->WasDropped()) {
        BView::MessageReceived(message);
        return;
    }
    fDropped = make_color(static_cast<uint8>(message->GetInt32("red", 0)),
        static_cast<uint8>(message->GetInt32("green", 0)),
        static_cast<uint8>(message->GetInt32("blue", 0)));
    // The drop point arrives in screen coordinates, while Draw centres the ellipse on fWhere in
    // the view's own.
    fWhere = ConvertFromScreen(message->DropPoint());
    fHasDrop = true;
    // Cleared here so that the thin frame returns without waiting for another MouseMoved.
    fHighlighted = false;
    // DemoScript passes only if this count is exactly 1.
    fDrops++;
    message->SendReply(B_COPY_TARGET);
    Invalidate();
}
