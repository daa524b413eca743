#pragma once
// The button that stands for one percussion instrument: a dark bar framed
// in the instrument's colour, with its name. Pressing it sounds the
// instrument while it is held ('psnd' to the parent view, "be:value" true
// on the press and false on the release); dragging it carries the
// instrument away as a 'TbxM' drag with the single field "key".
//
// The palette's buttons (drag on exit) start the drag as soon as the held
// pointer leaves them. A pattern row's button starts it only when it is
// held still for 0.4 s, or left with Shift held; it also takes instruments
// dropped on it: it lights up under a dragged instrument, and a drop of
// another key makes that key its own and tells the parent with 'setk'.
//
// Value 1 is the held (or lit) look, 0 the released one. The three looks
// (released, held, and the translucent drag image with its soft shadow)
// are drawn again whenever the key changes.

#include <memory>

#include "Instruments.h"
#include "PictureButton.h"

class BBitmap;
class BMessageRunner;

class DrumsetButton : public BPictureButton {
public:
    // The key is taken as it is; it is checked when it is set later.
    DrumsetButton(BRect frame, int key, BMessage* message, bool dragOnExit, bool acceptsDrops);
    ~DrumsetButton() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    // Sends `message` (the model message when null) with one int8 "key" (the
    // button's key) and one bool "be:value" (held) in place of any fields
    // of those names, and nothing else added. B_ERROR without a message.
    status_t Invoke(BMessage* message = nullptr) override;

    // 0 or 27..87; any other key is reported on standard error and changes
    // nothing. kRenderAgain draws the looks again for the current key.
    void SetKey(int8 key);
    int8 Key() const { return fKey; }
    static constexpr int8 kRenderAgain = -1;

    // The looks: released, held, and the drag image.
    enum Look : long { kReleasedLook = 0, kHeldLook = 1, kDragLook = 2 };
    // Draws a look for a key into a view of the drag image's size, with the
    // button's label as the text.
    void CreateIt(BView* view, long state, int8 key);
    // Starts the instrument drag, the image held where the point grabs it.
    void StartDrag(BPoint point);

    // The drag image: 100 x 20 pixels, B_RGBA32, the button with a shadow
    // two pixels right and below. It stays the button's.
    const BBitmap* DragBitmap() const { return fDragImage.get(); }

    static constexpr bigtime_t kHoldDelay = 400000;

private:
    void RenderLooks();
    void StartHoldTimer();
    void TakeDroppedInstrument(BMessage* drop);
    void DragIfStillHeld();
    uint32 HeldButtons() const;

    std::unique_ptr<BBitmap> fDragImage;
    BView* fDragView = nullptr;   // owned by fDragImage
    int8 fKey;
    bool fDragOnExit;
    bool fAcceptsDrops;
    std::unique_ptr<BMessageRunner> fHoldTimer;
    std::unique_ptr<BBitmap> fFace;   // the "button_instr" picture
};
