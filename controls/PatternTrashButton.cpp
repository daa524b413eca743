#include "PatternTrashButton.h"

#include "Alert.h"
#include "App.h"
#include "Bitmap.h"
#include "MessageCodes.h"
#include "Window.h"

PatternTrashButton::PatternTrashButton(BRect frame, BMessage* message)
    : BControl(frame, "patterntrashbutton", nullptr, message, 0, B_WILL_DRAW)
{
    // FetchResourceBitmap holds the application's lock for each picture.
    fImages[0] = App::FetchResourceBitmap("trash0");
    fImages[1] = App::FetchResourceBitmap("trash1");
    BControl::SetEnabled(false);
}

PatternTrashButton::~PatternTrashButton() = default;

void PatternTrashButton::DrawFace(int32 face)
{
    if (const BBitmap* image = fImages[face != 0 ? 1 : 0].get())
        DrawBitmap(image, B_ORIGIN);
}

void PatternTrashButton::Draw(BRect)
{
    DrawFace(IsEnabled() ? Value() : 0);
}

void PatternTrashButton::Update()
{
    if (!IsEnabled()) {
        // Closed, and the value says so: enabled again, it starts closed.
        DrawFace(0);
        SetValueNoUpdate(0);
        return;
    }
    BPoint where;
    GetMouse(&where, nullptr, true);
    int32 open = Bounds().Contains(where) && (fPressed || fDragOver) ? 1 : 0;
    if (open == Value())
        return;
    DrawFace(open);
    SetValue(open);
}

void PatternTrashButton::MouseDown(BPoint)
{
    if (!IsEnabled())
        return;
    fPressed = true;
    Update();
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS | B_SUSPEND_VIEW_FOCUS);
}

void PatternTrashButton::MouseMoved(BPoint, uint32, const BMessage* dragMessage)
{
    uint32 buttons = 0;
    if (BMessage* current = Window()->CurrentMessage())
        buttons = static_cast<uint32>(current->GetInt32("buttons", 0));
    fDragOver = dragMessage != nullptr && dragMessage->what == kMsgDragPattern;
    if (buttons != 0 && IsEnabled() && (fDragOver || fPressed))
        Update();
}

void PatternTrashButton::MouseUp(BPoint where)
{
    // A press that the can saw while it was enabled ends here even when it
    // has been disabled since, so that it cannot outlive the release.
    bool pressed = fPressed;
    fDragOver = false;
    fPressed = false;
    if (!IsEnabled())
        return;
    // The question is asked while the can is still shown open.
    if (pressed && Bounds().Contains(where))
        Invoke();
    Update();
}

void PatternTrashButton::MessageReceived(BMessage* message)
{
    if (!IsEnabled() || message->what != kMsgDragPattern)
        return;
    // What is cleared is the window's selected pattern, which is the dragged
    // one: a drag always starts from the selected number.
    Invoke();
    // The release that ended the drag went to the number row, which holds
    // the pointer; the can closes here.
    fDragOver = false;
    Update();
}

status_t PatternTrashButton::Invoke(BMessage* message)
{
    auto* alert = new BAlert("", "Are you sure, that you want to clear this pattern?", "Absolutely",
        "Oh, wrong button...", nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
    if (alert->Go() != 0)
        return B_CANCELED;
    return BControl::Invoke(message);
}
