/*
 * Turns the calls a view gets into a list of events that a test can read back. The input and
 * message hooks have Make() take down what the events share, add their own details and put the
 * result into the log. Keys then go on to BView, while a message ends here. The switches, plain
 * fields without a lock, make the view hold the pointer, start a drag or answer a drop, so a test
 * sets them before it sends input.
 */
#pragma once
// A view that writes down what reaches it, for the tests to read after the
// program has settled. The log has its own lock: the window's thread writes,
// the test's thread reads.

#include <mutex>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Message.h"
#include "View.h"
#include "Window.h"

// One hook call. Fields that do not apply to a kind keep their defaults: a key event, for example,
// has an empty place and a transit of 0.
struct RecordedEvent {
    enum Kind { kDown, kUp, kMoved, kKeyDown, kKeyUp, kMessage };
    Kind kind = kMessage;
    BPoint where;                 // view coordinates
    uint32 transit = 0;
    uint32 buttons = 0;           // of the window's current message
    uint32 dragWhat = 0;          // of the dragged message, 0 without one
    uint32 what = 0;              // kMessage: the message's code
    bool dropped = false;
    bool isReply = false;
    BPoint dropPoint;
    BPoint dropOffset;
    BPoint mouse;                 // GetMouse(), with the queue
    uint32 mouseButtons = 0;
    std::string bytes;
    // Make() fills this for mouse events too, which lets a test read fields such as "clicks" from
    // a press.
    BMessage message;             // kMessage and keys: a copy
};

class EventLog {
public:
    void Add(RecordedEvent event)
    {
        std::lock_guard<std::mutex> guard(fLock);
        fEvents.push_back(std::move(event));
    }
    std::vector<RecordedEvent> Events() const
    {
        std::lock_guard<std::mutex> guard(fLock);
        return fEvents;
    }
    // Takes no lock itself, because Events() does: the mutex is not recursive, and locking it
    // twice in one thread would hang. The search runs on the copy.
    std::vector<RecordedEvent> OfKind(RecordedEvent::Kind kind) const
    {
        std::vector<RecordedEvent> matching;
        for (const RecordedEvent& event : Events())
            if (event.kind == kind)
                matching.push_back(event);
        return matching;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(fLock);
        fEvents.clear();
    }

private:
    // Mutable, so that the const readers can lock it.
    mutable std::mutex fLock;
    std::vector<RecordedEvent> fEvents;
};

class RecordingView : public BView {
public:
    RecordingView(BRect frame, const char* name, uint32 resizingMode = B_FOLLOW_NONE,
        uint32 flags = B_WILL_DRAW)
        : BView(frame, name, resizingMode, flags)
    {
    }

    EventLog log;
    // Behaviour switches, set before the events come.
    bool maskOnDown = false;           // SetMouseEventMask(B_POINTER_EVENTS) in MouseDown
    uint32 maskOptions = 0;
    // The same message serves both kinds of drag, with a rectangle or with an image. It is given
    // to DragMessage() by address.
    BMessage dragOnMove;               // started at the first move with a button held
    bool startsDrag = false;
    int32 dragImageSize = 0;           // 0: a rectangle outline drag
    color_space dragImageSpace = B_RGBA32;
    bool dragImageHalfClear = false;   // the left half with alpha 0
    uint32 replyToDrop = 0;            // a code to reply with to a dropped message

    // The event is recorded before the mask is set, so the log shows the state at the press.
    void MouseDown(BPoint where) override
    {
        Record(RecordedEvent::kDown, where);
        if (maskOnDown)
            SetMouseEventMask(B_POINTER_EVENTS, maskOptions);
        fPressed = true;
    }
    void MouseUp(BPoint where) override
    {
        Record(RecordedEvent::kUp, where);
        fPressed = false;
    }
    void MouseMoved(BPoint where, uint32 transit, const BMessage* drag) override
    {
        RecordedEvent event = Make(RecordedEvent::kMoved, where);
        event.transit = transit;
        event.dragWhat = drag != nullptr ? drag->what : 0;
        log.Add(event);
        // A drag starts only if this view had the press, the current message still shows a button
        // held, and no drag is under way. The switch is cleared first, so one setting gives one
        // drag.
        if (startsDrag && fPressed && event.buttons != 0 && drag == nullptr) {
            startsDrag = false;
            StartDrag(where);
        }
    }
    void KeyDown(const char* bytes, int32 numBytes) override
    {
        RecordedEvent event = Make(RecordedEvent::kKeyDown, BPoint());
        // The length is passed along, so bytes after a zero byte would be kept.
        event.bytes.assign(bytes, static_cast<size_t>(numBytes));
        log.Add(event);
        // The base class passes the key on to the window, and KeyboardTest counts on finding it
        // there.
        BView::KeyDown(bytes, numBytes);
    }
    void KeyUp(const char* bytes, int32 numBytes) override
    {
        RecordedEvent event = Make(RecordedEvent::kKeyUp, BPoint());
        event.bytes.assign(bytes, static_cast<size_t>(numBytes));
        log.Add(event);
        BView::KeyUp(bytes, numBytes);
    }
    void MessageReceived(BMessage* message) override
    {
        RecordedEvent event = Make(RecordedEvent::kMessage, BPoint());
        event.what = message->what;
        event.dropped = message->WasDropped();
        event.isReply = message->IsReply();
        // The drop point is asked for only when the message was dropped; otherwise both points
        // keep their defaults.
        if (event.dropped)
            event.dropPoint = message->DropPoint(&event.dropOffset);
        log.Add(event);
        // The reply goes out after the event is in the log, so whoever waits for the reply will
        // find the drop recorded.
        if (event.dropped && replyToDrop != 0)
            message->SendReply(replyToDrop);
    }

private:
    // Has to run inside a hook, in the window's thread, because it reads the message being
    // handled. Without a window or a current message the buttons stay 0 and the message empty.
    RecordedEvent Make(RecordedEvent::Kind kind, BPoint where)
    {
        RecordedEvent event;
        event.kind = kind;
        event.where = where;
        if (BWindow* window = Window()) {
            if (BMessage* current = window->CurrentMessage()) {
                event.buttons = static_cast<uint32>(current->GetInt32("buttons", 0));
                event.message = *current;
            }
        }
        // With true, GetMouse() looks at the queued mouse messages first, so a press is seen as a
        // press even when its release is already waiting.
        GetMouse(&event.mouse, &event.mouseButtons, true);
        return event;
    }
    void Record(RecordedEvent::Kind kind, BPoint where) { log.Add(Make(kind, where)); }

    void StartDrag(BPoint where)
    {
        if (dragImageSize <= 0) {
            DragMessage(&dragOnMove, BRect(0, 0, 9, 9));
            return;
        }
        // Not deleted here: DragMessage() takes over the bitmap.
        auto* image = new BBitmap(BRect(0, 0, dragImageSize - 1, dragImageSize - 1),
            dragImageSpace);
        // The loop writes 32-bit pixels in rows of exactly dragImageSize, so the colour space must
        // have four bytes to a pixel. With a size of 8 and the left half clear, x 0 to 3 get alpha
        // 0 and x 4 to 7 are opaque red.
        uint32* pixels = static_cast<uint32*>(image->Bits());
        for (int32 y = 0; y < dragImageSize; y++)
            for (int32 x = 0; x < dragImageSize; x++)
                pixels[y * dragImageSize + x]
                    = dragImageHalfClear && x < dragImageSize / 2 ? 0x00ff0000 : 0xffff0000;
        DragMessage(&dragOnMove, image, B_OP_ALPHA, BPoint(where.x, where.y));
    }

    // Set by a press in this view and cleared by a release in it. A release that goes to another
    // view leaves it set, and the check of the buttons in MouseMoved() covers that.
    bool fPressed = false;
};
