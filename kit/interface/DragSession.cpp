/*
 * Keeps the one running drag and carries it from press to release: Start() stores it, MarkArea()
 * has the compositor repaint as the image moves, AddTo() and Overlay() read it, and Drop() ends it
 * and posts the message. A null fDrag means no drag, and these calls then do nothing. DropFiles()
 * stands apart and touches no drag state.
 */
#include "DragSession.h"

#include "AppDefs.h"
#include "Compositor.h"
#include "DragImageBuilder.h"
#include "EntryRef.h"
#include "MessageDelivery.h"
#include "ServerWindow.h"

DragSession::DragSession(Compositor& compositor)
    : fCompositor(compositor)
{
}

DragSession::~DragSession() = default;

void DragSession::Start(const BMessage& message, DragImage image, const BMessenger& replyTo,
    BPoint pointer)
{
    fDrag = std::make_unique<Drag>();
    fDrag->message = message;
    fDrag->image = std::move(image);
    fDrag->replyTo = replyTo;
    // Comes last because the area is computed from the stored image.
    MarkArea(pointer);
}

void DragSession::MarkArea(BPoint pointer)
{
    if (!fDrag)
        return;
    BPoint leftTop = pointer - fDrag->image.offset;
    // The - 1 is there because both edges belong to the rectangle: pointer x 100, offset 10 and
    // width 32 cover 90 to 121. The old area is marked too, or the image would leave a trail.
    BRect now(leftTop.x, leftTop.y, leftTop.x + fDrag->image.LogicalWidth() - 1,
        leftTop.y + fDrag->image.LogicalHeight() - 1);
    BRect before = fDrag->shownArea;
    fDrag->shownArea = now;
    fCompositor.MarkScreenArea(before);
    fCompositor.MarkScreenArea(now);
}

void DragSession::AddTo(BMessage& moved) const
{
    if (fDrag)
        moved.AddMessage("be:drag_message", &fDrag->message);
}

void DragSession::Drop(const ServerWindow* target, BPoint pointer)
{
    if (!fDrag)
        return;
    // Taking the drag out first makes IsActive() false before anything is posted; the local copy
    // keeps message and image alive until the return.
    std::unique_ptr<Drag> drag = std::move(fDrag);
    // Repaint where the image was.
    fCompositor.MarkScreenArea(drag->shownArea);
    if (target == nullptr)
        return;
    BMessage::Delivery delivery = tbx::MessageDelivery::Outgoing(drag->replyTo.LooperToken(),
        drag->replyTo.HandlerToken());
    delivery.wasDropped = true;
    delivery.dropPoint = pointer;
    delivery.dropOffset = drag->image.offset;
    tbx::MessageDelivery::Post(target->target.LooperToken(), target->target.HandlerToken(),
        drag->message, delivery);
}

bool DragSession::Overlay(BPoint pointer, BPoint origin, int32 scale, DragOverlay* overlay) const
{
    if (!fDrag)
        return false;
    const DragImage* image = &fDrag->image;
    if (image->scale != scale) {
        // The empty test is needed because a fresh DragImage already has scale 1 and would pass
        // for a finished copy. Only one other scale is cached, so alternating between two rebuilds
        // it each time.
        if (fDrag->rescaled.scale != scale || fDrag->rescaled.pixels.empty())
            fDrag->rescaled = DragImageBuilder::Rescaled(fDrag->image, scale);
        image = &fDrag->rescaled;
    }
    overlay->pixels = image->pixels.data();
    overlay->width = image->width;
    overlay->height = image->height;
    overlay->mode = image->mode;
    // Logical units until here, then device pixels: pointer 100, offset 10, origin 50 and scale 2
    // give 80.
    BPoint leftTop = pointer - image->offset - origin;
    overlay->leftTop = BPoint(leftTop.x * scale, leftTop.y * scale);
    return true;
}

void DragSession::DropFiles(const ServerWindow& target, BPoint where,
    const std::vector<std::string>& paths)
{
    BMessage drop(B_SIMPLE_DATA);
    for (const std::string& path : paths) {
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            continue;
        // "/home/a.txt" splits into "/home" and "a.txt"; for "/a" the folder part would be empty,
        // so "/" is used. Paths without a slash are skipped.
        entry_ref ref(slash == 0 ? "/" : path.substr(0, slash).c_str(),
            path.substr(slash + 1).c_str());
        drop.AddRef("refs", &ref);
    }
    BMessage::Delivery delivery = tbx::MessageDelivery::Outgoing(-1, -1);
    delivery.wasDropped = true;
    delivery.dropPoint = where;
    tbx::MessageDelivery::Post(target.target.LooperToken(), target.target.HandlerToken(), drop,
        delivery);
}
