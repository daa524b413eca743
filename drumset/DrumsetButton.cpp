/*
 * Renders a percussion button's looks and turns mouse events into sound messages and instrument
 * drags. SetKey is the way to a new look: it sets the label, then RenderLooks draws through
 * CreateIt into the view of the drag bitmap. Value records whether a press is sounding, and the
 * mouse methods, the hold timer and the drop code use it to decide whether a release still has to
 * be sent. StartDrag may be reached from MouseMoved or from the timer, and cancels the timer in
 * either case.
 */
#include "DrumsetButton.h"

#include <algorithm>
#include <cstdio>

#include "App.h"
#include "Bitmap.h"
#include "Font.h"
#include "MessageCodes.h"
#include "MessageRunner.h"
#include "Picture.h"
#include "ScopedLock.h"
#include "Window.h"

namespace {

constexpr rgb_color kViewColor = {57, 101, 140, 255};
constexpr rgb_color kBackgroundColor = {60, 90, 140, 255};
constexpr rgb_color kTextBackground = {20, 20, 30, 255};
constexpr BPoint kTextStart(5, 11);
constexpr BPoint kHeldTextStart(6, 12);
constexpr uint8 kDragFaceAlpha = 200;
constexpr uint8 kHeldShade = 60;

// The part of the grab point that keeps the pointer on the image's face.
constexpr float kGrabMargin = 3;

BFont label_font()
{
    BFont font;
    font.SetFamilyAndStyle("Swis721 BT", "Roman");
    font.SetSize(9.5f);
    return font;
}

bool is_inside(uint32 transit)
{
    return transit == B_ENTERED_VIEW || transit == B_INSIDE_VIEW;
}

}   // namespace

DrumsetButton::DrumsetButton(BRect frame, int key, BMessage* message, bool dragOnExit,
    bool acceptsDrops)
    : BPictureButton(frame, nullptr, nullptr, nullptr, message, B_ONE_STATE_BUTTON,
          B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE),
      fKey(static_cast<int8>(key)),
      fDragOnExit(dragOnExit),
      fAcceptsDrops(acceptsDrops)
{
    BPicture empty;
    SetEnabledOff(&empty);
    SetEnabledOn(&empty);
    BRect bounds = Bounds();
    // The image is two pixels larger each way than the button, which leaves room for the shadow.
    BRect imageBounds(0, 0, bounds.Width() + 2, bounds.Height() + 2);
    fDragImage = std::make_unique<BBitmap>(imageBounds, B_BITMAP_ACCEPTS_VIEWS, B_RGBA32);
    fDragView = new BView(imageBounds, "drag image", B_FOLLOW_NONE, B_WILL_DRAW);
    fDragImage->AddChild(fDragView);
    SetViewColor(kViewColor);
}

DrumsetButton::~DrumsetButton()
{
    fHoldTimer.reset();
}

void DrumsetButton::AttachedToWindow()
{
    BPictureButton::AttachedToWindow();
    // The control takes its parent's colour; the button keeps its own blue.
    SetViewColor(kViewColor);
    // SetKey returns early for an unchanged key, so kRenderAgain is what gets the first looks
    // drawn for the key given at construction.
    SetKey(kRenderAgain);
    if (Parent() != nullptr)
        SetTarget(Parent());
}

void DrumsetButton::SetKey(int8 key)
{
    if (key == fKey)
        return;
    if (key != kRenderAgain) {
        if (!is_instrument_key(key)) {
            std::fputs("DrumsetButton: Key out of range\n", stderr);
            return;
        }
        // Reached only with a checked key, so a refused one leaves fKey, label and looks as they
        // were. TakeDroppedInstrument relies on this to tell whether the key was accepted.
        fKey = key;
    }
    // The label is set before rendering because CreateIt takes its text from Label(), not from the
    // key.
    SetLabel(instrument_name(fKey));
    RenderLooks();
    Invalidate();
}

void DrumsetButton::RenderLooks()
{
    if (fFace == nullptr)
        fFace = App::FetchResourceBitmap("button_instr");
    // The view belongs to the bitmap, which has to be locked while anything is drawn or recorded
    // in it.
    ScopedLock hold(fDragImage.get());
    if (!hold)
        return;
    BFont font = label_font();
    fDragView->SetFont(&font, B_FONT_ALL);

    BPicture released;
    // Between BeginPicture and EndPicture the drawing is recorded and does not reach the bitmap.
    // The released and held looks are made this way, so the bitmap carries only the drag look
    // drawn at the end.
    fDragView->BeginPicture(&released);
    CreateIt(fDragView, kReleasedLook, fKey);
    fDragView->EndPicture();
    SetEnabledOff(&released);
    SetDisabledOff(&released);

    BPicture held;
    fDragView->BeginPicture(&held);
    CreateIt(fDragView, kHeldLook, fKey);
    fDragView->EndPicture();
    SetEnabledOn(&held);
    SetDisabledOn(&held);

    CreateIt(fDragView, kDragLook, fKey);
    fDragView->Flush();
}

void DrumsetButton::CreateIt(BView* view, long state, int8 key)
{
    const BRect outline = kDrumsetButtonBounds;
    BRect face = view->Bounds();
    face.InsetBy(2, 2);
    // For a 100 x 20 image the bounds (0, 0, 99, 19) shrink to (2, 2, 97, 17) and move to (1, 1,
    // 96, 16), just inside the button's outline.
    face.OffsetTo(1, 1);

    view->SetDrawingMode(B_OP_COPY);
    if (state == kDragLook) {
        // Clear, and a soft shadow that shows two pixels right of and below
        // the button.
        BRect whole = view->Bounds();
        // B_OP_COPY writes the zero alpha itself, which wipes the previous drag image; under
        // B_OP_ALPHA this fill would change nothing.
        view->SetHighColor(0, 0, 0, 0);
        view->FillRect(whole);
        view->SetHighColor(0, 0, 0, 30);
        view->FillRoundRect(whole, 3, 3);
        view->SetHighColor(0, 0, 0, 50);
        view->FillRoundRect(BRect(1, 1, whole.right - 1, whole.bottom - 1), 2, 2);
    } else {
        view->SetHighColor(kBackgroundColor);
        view->FillRect(view->Bounds());
    }

    view->SetDrawingMode(B_OP_ALPHA);
    if (state == kDragLook) {
        // The face at 200/255 over the shadow, which the image then carries
        // in its own alpha.
        view->SetHighColor(255, 255, 255, kDragFaceAlpha);
        view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE);
    } else {
        view->SetHighColor(255, 255, 255);
        // The looks share one view, so the blending mode is set in both branches and does not
        // carry over from the look drawn before.
        view->SetBlendingMode(B_PIXEL_ALPHA, B_ALPHA_OVERLAY);
    }
    if (fFace != nullptr)
        view->DrawBitmap(fFace.get(), BPoint(1, 1));

    view->SetHighColor(0, 0, 0);
    view->StrokeRoundRect(outline, 2, 2);
    view->SetHighColor(instrument_color(key));
    view->StrokeRect(face);
    if (state == kHeldLook) {
        view->SetHighColor(0, 0, 0, kHeldShade);
        view->FillRect(face);
    }

    view->SetDrawingMode(B_OP_COPY);
    view->SetLowColor(kTextBackground);
    view->SetHighColor(255, 255, 255);
    int32 index = key - kFirstInstrumentKey;
    // Key 0 is accepted by SetKey but lies below the first palette key, so its index is negative
    // and the button is drawn without text.
    if (index >= 0 && index < kPaletteCount && Label() != nullptr)
        view->DrawString(Label(), state == kHeldLook ? kHeldTextStart : kTextStart);
}

status_t DrumsetButton::Invoke(BMessage* message)
{
    BMessage* sent = message != nullptr ? message : Message();
    if (sent == nullptr)
        return B_ERROR;
    // The message is reused, and a dropped one already carries a "key". Adding without removing
    // would append a second value, and receivers reading the first would get the old one.
    sent->RemoveName("key");
    sent->AddInt8("key", fKey);
    sent->RemoveName("be:value");
    sent->AddBool("be:value", Value() != 0);
    return BInvoker::Invoke(sent);
}

void DrumsetButton::MouseDown(BPoint)
{
    // Keys typed while the button is held do not reach the focus view.
    SetMouseEventMask(0, B_SUSPEND_VIEW_FOCUS);
    SetValue(1);
    Invoke();
    if (!fDragOnExit)
        StartHoldTimer();
}

void DrumsetButton::StartHoldTimer()
{
    fHoldTimer.reset();
    BMessage delayedDrag(kMsgDelayedDrag);
    // Fires once, 0.4 s after the press. The answer comes back as kMsgDelayedDrag in
    // MessageReceived.
    fHoldTimer = std::make_unique<BMessageRunner>(BMessenger(this), delayedDrag, kHoldDelay, 1);
}

uint32 DrumsetButton::HeldButtons() const
{
    BWindow* window = Window();
    BMessage* current = window != nullptr ? window->CurrentMessage() : nullptr;
    // Reads the buttons as they were when the event being handled was sent, not as they are now.
    // Without a window, a message or the field the answer is 0, meaning not held.
    return current != nullptr ? static_cast<uint32>(current->GetInt32("buttons", 0)) : 0;
}

void DrumsetButton::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    if (dragMessage != nullptr) {
        if (dragMessage->what == kMsgInstrument && fAcceptsDrops)
            SetValue(is_inside(transit) ? 1 : 0);
        return;
    }

    bool held = HeldButtons() != 0;
    bool pressed = Value() != 0;
    if (pressed && held && transit == B_INSIDE_VIEW)
        return;
    if (!pressed && !held && transit == B_OUTSIDE_VIEW)
        return;
    // Once released, the button ignores the pointer crossing its edge. A pointer pressed elsewhere
    // and pulled over it sounds nothing, and neither does one that left and comes back.
    if (!pressed && (transit == B_ENTERED_VIEW || transit == B_EXITED_VIEW))
        return;
    if (!held) {
        SetValue(0);
        return;
    }
    if (transit == B_ENTERED_VIEW) {
        SetValue(1);
        Invoke();
    } else if (transit == B_EXITED_VIEW) {
        // The value drops before Invoke so that the message carries "be:value" false and the sound
        // ends before a drag begins.
        SetValue(0);
        Invoke();
        if (fDragOnExit || (modifiers() & B_SHIFT_KEY) != 0)
            StartDrag(where);
    }
}

void DrumsetButton::MouseUp(BPoint)
{
    // Value 0 means the release was already sent, when the pointer left or a drag began.
    if (Value() == 0)
        return;
    fHoldTimer.reset();
    SetValue(0);
    Invoke();
}

void DrumsetButton::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgInstrument:
            if (fAcceptsDrops)
                TakeDroppedInstrument(message);
            break;
        case kMsgDelayedDrag:
            DragIfStillHeld();
            break;
        default:
            break;
    }
}

void DrumsetButton::TakeDroppedInstrument(BMessage* drop)
{
    int8 key = 0;
    if (drop->FindInt8("key", &key) == B_OK && key != fKey) {
        SetKey(key);
        // A key the button refused is no change of the row's instrument.
        if (fKey == key) {
            // The drop itself is sent on under a new code. Invoke rewrites its "key" and
            // "be:value"; other fields travel along.
            drop->what = kMsgSetKey;
            Invoke(drop);
        }
    }
    // The drag is over: the light under it goes out.
    SetValue(0);
}

void DrumsetButton::DragIfStillHeld()
{
    fHoldTimer.reset();
    BPoint where;
    uint32 buttons = 0;
    GetMouse(&where, &buttons, true);
    // Only the pointer's place at this moment counts, so movement within the button during the
    // delay does not prevent the drag. If the pointer left and came back, Value is already 0 and
    // no second release is sent.
    if (buttons == 0 || !Bounds().Contains(where))
        return;
    // The drag takes over from the press: the sound ends, as it does when
    // the pointer leaves the button.
    if (Value() != 0) {
        SetValue(0);
        Invoke();
    }
    StartDrag(where);
}

void DrumsetButton::StartDrag(BPoint point)
{
    // A drag begun by leaving with Shift held can come before the delay is over; the pending timer
    // must not start another.
    fHoldTimer.reset();
    BRect bounds = Bounds();
    // The pointer is often outside by now, so the grab point is pulled back onto the button. With
    // bounds of 97 x 17, (120, 20) becomes (97, 14), and the shift by one, matching the face's
    // offset in the image, makes it (98, 15).
    point.x = std::clamp(point.x, 0.0f, bounds.right);
    if (point.y < kGrabMargin)
        point.y = kGrabMargin;
    else if (point.y > bounds.bottom)
        point.y = bounds.bottom - kGrabMargin;
    point += BPoint(1, 1);

    BMessage drag(kMsgInstrument);
    drag.AddInt8("key", fKey);
    BBitmap* image = nullptr;
    // DragMessage takes ownership of the bitmap it is given, so it gets a copy and fDragImage
    // stays for the next drag.
    if (ScopedLock hold(fDragImage.get()); hold)
        image = new BBitmap(fDragImage.get());
    DragMessage(&drag, image, B_OP_ALPHA, point);
}
