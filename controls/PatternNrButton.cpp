/*
 * Keeps a row of numbered pictures in step with one selected value and turns mouse actions on it
 * into messages. A press selects through SetValue, which reports the change, and arms fPressed;
 * the next move with a button held goes to StartDrag. From then on the same move handler gets the
 * drag message back and only moves the highlight. Drops and trash replies return through
 * MessageReceived. Numbers count from 1, with 0 for none, while indices count from 0 with -1 for
 * none, so calls between the two shift by one.
 */
#include "PatternNrButton.h"

#include <string>

#include "Alert.h"
#include "App.h"
#include "AppDefs.h"
#include "Bitmap.h"
#include "MessageCodes.h"
#include "ScopedLock.h"
#include "Song.h"
#include "SongLock.h"
#include "Window.h"

namespace {

constexpr rgb_color kHoverFrameColor = {30, 30, 30, 150};
constexpr rgb_color kHoverFillColor = {128, 128, 128, 90};
constexpr float kHoverRadius = 3;
// The dragged number is drawn at this constant opacity.
constexpr rgb_color kDragOpacity = {255, 0, 0, 150};
constexpr rgb_color kShadowColor = {0, 0, 0, 30};
constexpr rgb_color kOuterShadowColor = {0, 0, 0, 10};

// Builds the resource name of a face, for example "7_active" or "7_normal".
std::string image_name(int32 number, bool active)
{
    return std::to_string(number) + (active ? "_active" : "_normal");
}

}   // namespace

PatternNrButton::PatternNrButton(BRect frame, BMessage* message)
    : BControl(frame, "patternnrbutton", nullptr, message, 0, B_WILL_DRAW)
{
    for (int32 number = 1; number <= kButtonCount; number++) {
        for (Face face : {kNormal, kActive}) {
            fImages[number - 1][face] = App::FetchResourceBitmap(image_name(number, face == kActive).c_str());
        }
    }
    BControl::SetEnabled(false);
    // This gets through although the row was just disabled, because the value is still 0; SetValue
    // refuses changes in a disabled row only once a number is selected.
    SetValue(1);
}

PatternNrButton::~PatternNrButton() = default;

// The number must be 1..12, since it is not checked here: 0 would index before the array. The
// result is null when the picture could not be loaded, and the image stays owned by fImages.
const BBitmap* PatternNrButton::Image(int32 number, Face face) const
{
    return fImages[number - 1][face].get();
}

// Without a picture it falls back to 16 x 18 pixels, as a BRect includes its last column and row.
// Index 2 starts at x = 34.
BRect PatternNrButton::ButtonFrame(int32 index) const
{
    const BBitmap* image = Image(index + 1, kNormal);
    BRect frame = image != nullptr ? image->Bounds() : BRect(0, 0, 15, 17);
    return frame.OffsetByCopy(kButtonSpacing * index, 0);
}

void PatternNrButton::AttachedToWindow()
{
    BControl::AttachedToWindow();
    // The gaps between the numbers show the toolbar.
    SetViewColor(B_TRANSPARENT_COLOR);
    SetDrawingMode(B_OP_ALPHA);
}

void PatternNrButton::Draw(BRect)
{
    for (int32 index = 0; index < kButtonCount; index++)
        DrawButton(index);
}

void PatternNrButton::DrawButton(int32 index)
{
    // A disabled row draws the selected number plain too, though Value() still holds it.
    bool active = IsEnabled() && index + 1 == Value();
    const BBitmap* image = Image(index + 1, active ? kActive : kNormal);
    if (image != nullptr)
        DrawBitmap(image, BPoint(kButtonSpacing * index, 0));
}

int8 PatternNrButton::FindButtonNr(BPoint where) const
{
    if (!Bounds().Contains(where))
        return 0;
    // Each number owns its 16 pixels and the gap after them: x = 16 gives 1, x = 17 gives 2, and x
    // = 204 gives 13, which is past the row and becomes 0.
    int32 number = static_cast<int32>(where.x / kButtonSpacing + 1);
    return number <= kButtonCount ? static_cast<int8>(number) : 0;
}

void PatternNrButton::SetValue(int32 value)
{
    // Any other value would name a picture the row does not have.
    if (value < 0 || value > kButtonCount)
        return;
    if (!IsEnabled() && Value() != 0)
        return;
    if (value == Value())
        return;
    // Stored before Invoke, which reports the control's current value.
    BControl::SetValue(value);
    Invoke();
}

void PatternNrButton::MouseDown(BPoint where)
{
    if (!IsEnabled())
        return;
    int8 number = FindButtonNr(where);
    if (number != 0)
        SetValue(number);
    fPressed = true;
    // Keeps pointer events coming here until the release, even when the pointer leaves the row.
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS | B_SUSPEND_VIEW_FOCUS);
}

void PatternNrButton::MouseUp(BPoint)
{
    if (Value() == 0)
        return;
    fHoverIndex = -1;
    fPressed = false;
}

void PatternNrButton::MouseMoved(BPoint where, uint32, const BMessage* dragMessage)
{
    uint32 buttons = 0;
    if (BMessage* current = Window()->CurrentMessage())
        buttons = static_cast<uint32>(current->GetInt32("buttons", 0));
    // Ends a press that MouseUp left standing, as it does when the value is 0.
    if (buttons == 0 && fPressed)
        fPressed = false;
    // Drags start, and hovering shows, only after a press on this row.
    if (Value() == 0 || buttons == 0 || !IsEnabled() || !fPressed)
        return;
    if (dragMessage != nullptr && dragMessage->what == kMsgDragPattern)
        ShowHover(FindButtonNr(where) - 1);
    else
        StartDrag(where);
}

void PatternNrButton::ShowHover(int32 index)
{
    // The highlight is translucent, so painting it again on every move over the same number would
    // make it darker and darker.
    if (index == fHoverIndex)
        return;
    // The dragged number itself is not highlighted.
    if (index >= 0 && index + 1 != Value()) {
        BRect frame = ButtonFrame(index);
        SetHighColor(kHoverFrameColor);
        StrokeRoundRect(frame, kHoverRadius, kHoverRadius);
        SetHighColor(kHoverFillColor);
        FillRoundRect(frame, kHoverRadius, kHoverRadius);
    }
    // The number just left gets its picture drawn again. An index of -1, off the row, highlights
    // nothing and so only does this step.
    if (fHoverIndex >= 0)
        DrawButton(fHoverIndex);
    fHoverIndex = static_cast<int8>(index);
}

void PatternNrButton::StartDrag(BPoint where)
{
    BMessage drag(kMsgDragPattern);
    drag.AddInt32("source", Value());
    drag.AddInt32("be:actions", B_TRASH_TARGET);
    // The image starts exactly over the selected number.
    BPoint offset(where.x - kButtonSpacing * (Value() - 1), where.y);
    // DragMessage takes over the bitmap, hence the release. Passing this as the reply target
    // brings the trash's answer to MessageReceived.
    DragMessage(&drag, MakeDragImage().release(), B_OP_ALPHA, offset, this);
}

std::unique_ptr<BBitmap> PatternNrButton::MakeDragImage() const
{
    // Needs a selected number; MouseMoved starts no drag while the value is 0.
    const BBitmap* number = Image(Value(), kActive);
    BRect imageBounds = number != nullptr ? number->Bounds() : BRect(0, 0, 15, 17);
    // One extra column and row hold the outer shadow: a 16 x 18 picture gives a 17 x 19 image.
    BRect bounds(0, 0, imageBounds.right + 1, imageBounds.bottom + 1);
    auto image = std::make_unique<BBitmap>(bounds, B_RGBA32, true);
    if (!image->IsValid())
        return image;
    ScopedLock hold(image.get());
    if (!hold)
        return image;
    auto* view = new BView(bounds, "drag image", B_FOLLOW_NONE, 0);
    image->AddChild(view);

    view->SetHighColor(B_TRANSPARENT_COLOR);
    view->FillRect(bounds);
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetHighColor(kDragOpacity);
    // Constant alpha takes the opacity from the high colour, so only the 150 of kDragOpacity
    // counts, about 59 percent, and its red does not show.
    view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE);
    if (number != nullptr)
        view->DrawBitmap(number, B_ORIGIN);

    // Cut the corners round; the diagonal line clears the last pixel the
    // round stroke leaves at the bottom right.
    view->SetDrawingMode(B_OP_COPY);
    view->SetHighColor(B_TRANSPARENT_COLOR);
    BRect r(0, 0, imageBounds.right - 1, imageBounds.bottom - 1);
    view->SetPenSize(2);
    view->StrokeRoundRect(r.InsetByCopy(-2, -2), 5, 5);
    // Grows r to the picture's own edge, right 15 and bottom 17 for a 16 x 18 picture. The second
    // growth below reaches 16 and 18, the extra column and row.
    r.InsetBy(-1, -1);
    view->StrokeLine(BPoint(r.right, r.bottom), BPoint(r.right - 1, r.bottom - 1));

    // A soft shadow along the right and bottom edges, written as it is
    // (copy mode) so that the image carries its translucency.
    view->SetPenSize(1);
    view->SetHighColor(kShadowColor);
    view->StrokeLine(BPoint(r.right, 4), BPoint(r.right, r.bottom - 3));
    view->StrokeLine(BPoint(r.right, r.bottom - 3), BPoint(r.right - 3, r.bottom));
    view->StrokeLine(BPoint(r.right - 3, r.bottom), BPoint(4, r.bottom));
    r.InsetBy(-1, -1);
    view->SetHighColor(kOuterShadowColor);
    view->StrokeLine(BPoint(r.right, 4), BPoint(r.right, r.bottom - 4));
    view->StrokeLine(BPoint(r.right, r.bottom - 4), BPoint(r.right - 4, r.bottom));
    view->StrokeLine(BPoint(r.right - 4, r.bottom), BPoint(4, r.bottom));
    view->StrokeLine(BPoint(r.right, r.bottom - 2), BPoint(r.right - 2, r.bottom));

    // The view must leave the bitmap before it is deleted, and while the lock is still held.
    image->RemoveChild(view);
    delete view;
    hold.Unlock();
    return image;
}

void PatternNrButton::MessageReceived(BMessage* message)
{
    if (!IsEnabled())
        return;
    switch (message->what) {
        case kMsgDragPattern:
            // Only a dropped drag message is a pattern to copy; one that arrives otherwise goes on
            // to BControl.
            if (message->WasDropped()) {
                HandleDrop(message);
                return;
            }
            break;
        case B_TRASH_TARGET:
            HandleTrashReply(message);
            return;
        default:
            break;
    }
    BControl::MessageReceived(message);
}

void PatternNrButton::HandleDrop(BMessage* message)
{
    BPoint where;
    GetMouse(&where, nullptr, true);
    int8 number = FindButtonNr(where);
    if (number == Value())
        return;
    if (number != 0 && ConfirmOverwrite(number)) {
        // Removing the name first leaves a single "destination". Dragging 3 onto 7 posts source 3
        // and destination 7.
        message->RemoveName("destination");
        message->AddInt32("destination", number);
        Window()->PostMessage(message);
    }
    // The drop is handled here completely: passed on, it would reach the
    // window a second time along the chain of handlers.
    Draw(Bounds());
}

bool PatternNrButton::ConfirmOverwrite(int32 number) const
{
    bool hasData = false;
    // The song lock lasts only for this if statement, so it is not held while the alert below
    // waits for the user. Parts count from 0, so number 7 asks about part 6.
    if (SongLock lock; lock)
        hasData = gSong->fPattern != nullptr && gSong->fPattern->PartContainsData(number - 1);
    if (!hasData)
        return true;
    auto* alert = new BAlert("", "This part already contains data!", "What shalls?",
        "Don't overwrite!", nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
    // Go waits for the answer and returns the button's index, 0 for the first one, which allows
    // the overwrite. The alert deletes itself.
    return alert->Go() == 0;
}

void PatternNrButton::HandleTrashReply(BMessage* message)
{
    if (!message->IsReply())
        return;
    // Invoke is virtual, so the call reaches the trash button's own version, which asks before it
    // sends anything. The name must match the one that button's constructor sets.
    if (auto* trash = dynamic_cast<BControl*>(Window()->FindView("patterntrashbutton")))
        trash->Invoke();
}
