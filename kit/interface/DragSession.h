#pragma once
// Drag and drop: the message a view started dragging, with its image and
// reply target, from the press that started it to the release that drops
// it; and files dropped on a window from outside the program.
//
// While a drag runs, every B_MOUSE_MOVED carries the dragged message in
// "be:drag_message" (AddTo()), the screen shows the image under the pointer
// (Overlay()), and releasing the last button drops a copy on the window
// under the pointer (WasDropped, DropPoint, DropOffset; replies go to the
// drag's reply target).
//
// Threads and locks: every call is made with the server's model lock held;
// Start() from the dragging window's thread, the rest from the server's
// thread (Overlay() also from a thread composing the screen).

#include <memory>
#include <string>
#include <vector>

#include "Backend.h"
#include "DragImage.h"
#include "Message.h"
#include "Messenger.h"

class Compositor;
struct ServerWindow;

class DragSession {
public:
    explicit DragSession(Compositor& compositor);
    ~DragSession();

    void Start(const BMessage& message, DragImage image, const BMessenger& replyTo,
        BPoint pointer);
    bool IsActive() const { return fDrag != nullptr; }
    // The pointer moved or the windows under the image changed: the screen
    // shows the image where the pointer is now.
    void MarkArea(BPoint pointer);
    // Adds the dragged message to a B_MOUSE_MOVED.
    void AddTo(BMessage& moved) const;
    // Ends the drag; the window under the pointer (null: none) gets the
    // message.
    void Drop(const ServerWindow* target, BPoint pointer);
    // The image as the screen shows it over pixels whose left top is
    // `origin` (screen coordinates) and that count `scale` device pixels to
    // a logical one; false when no drag runs. The overlay's pixels stay
    // valid until the drag ends or Overlay() is asked for another scale.
    bool Overlay(BPoint pointer, BPoint origin, int32 scale, DragOverlay* overlay) const;

    // Files dropped from outside the program, as B_SIMPLE_DATA with "refs".
    static void DropFiles(const ServerWindow& target, BPoint where,
        const std::vector<std::string>& paths);

private:
    struct Drag {
        BMessage message;
        DragImage image;
        BMessenger replyTo;
        BRect shownArea;   // screen rectangle of the image as last marked
        // The image at another scale than its own, as last asked for.
        mutable DragImage rescaled;
    };

    Compositor& fCompositor;
    std::unique_ptr<Drag> fDrag;
};
