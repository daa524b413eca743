#include "PlayListField.h"

#include <algorithm>
#include <string>

#include "App.h"
#include "Application.h"
#include "Bitmap.h"
#include "Input.h"
#include "MessageCodes.h"
#include "MessageRunner.h"
#include "Messenger.h"
#include "ScopedLock.h"
#include "Song.h"
#include "SongLock.h"
#include "SongToolBar.h"
#include "Window.h"

namespace {

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kOuterShade = {195, 195, 195, 255};
constexpr rgb_color kInnerShade = {225, 225, 225, 255};
// The dragged entry is drawn at this constant opacity.
constexpr rgb_color kDragOpacity = {255, 0, 0, 180};
constexpr rgb_color kShadowColor = {0, 0, 0, 30};
constexpr rgb_color kOuterShadowColor = {0, 0, 0, 10};
const BRect kSlotBounds(0, 0, 15, 17);
const BRect kDragImageBounds(0, 0, 16, 19);
constexpr int32 kLastIndex = kPlayListSize - 1;
constexpr int32 kHighestNumber = kPartCount;

std::string image_name(int32 number, bool active)
{
    if (number == 0)
        return active ? "nr_leer_active" : "nr_leer";
    return std::to_string(number) + (active ? "_active" : "_normal");
}

// The image index for a playlist value: 0 for an empty entry (and for any
// value that names no pattern), n for pattern n - 1.
int32 image_index(int32 entry)
{
    return IsPlayablePart(entry) ? entry + 1 : 0;
}

}   // namespace

PlayListField::PlayListField(BRect frame, BMessage* message)
    : BControl(frame, "playlistfield", nullptr, message, 0, B_WILL_DRAW)
{
    BRect bounds = frame.OffsetToCopy(B_ORIGIN);
    fOffscreen = std::make_unique<BBitmap>(bounds, B_RGBA32, true);
    fOffscreenView = new BView(bounds, nullptr, 0, 0);
    if (ScopedLock hold(fOffscreen.get()); hold)
        fOffscreen->AddChild(fOffscreenView);
    for (int32 number = 0; number <= kHighestNumber; number++)
        for (Face face : {kPlain, kActive})
            fImages[number][face] = App::FetchResourceBitmap(image_name(number, face == kActive).c_str());
    SetDrawingMode(B_OP_ALPHA);
}

PlayListField::~PlayListField()
{
    // The timer goes first: no update may arrive for a field half gone.
    fRunner.reset();
}

const BBitmap* PlayListField::Image(int32 entry, Face face) const
{
    return fImages[image_index(entry)][face].get();
}

BPoint PlayListField::SlotPosition(int32 index)
{
    return BPoint(kSlotSpacingX * (index % kColumns) + kMargin,
        kSlotSpacingY * (index / kColumns) + kMargin);
}

// #pragma mark - Hooks

void PlayListField::AttachedToWindow()
{
    BControl::AttachedToWindow();
    Update(true);
    SetViewColor(B_TRANSPARENT_COLOR);
}

void PlayListField::Draw(BRect)
{
    DrawBitmap(fOffscreen.get(), B_ORIGIN);
}

void PlayListField::MessageReceived(BMessage* message)
{
    if (message->what == kMsgUpdatePlayback)
        Update(false);
    else if (message->WasDropped()
        && (message->what == kMsgDragPattern || message->what == kMsgDragPlaylistEntry))
        EndGesture();   // the playlist already changed while the drag moved
    BControl::MessageReceived(message);
}

// #pragma mark - Geometry

int32 PlayListField::FindButtonAt(BPoint where) const
{
    const int32 x = static_cast<int32>(where.x - kMargin);
    const int32 y = static_cast<int32>(where.y - kMargin);
    const int32 column = x / static_cast<int32>(kSlotSpacingX);
    const int32 columnRest = x % static_cast<int32>(kSlotSpacingX);
    const int32 row = y / static_cast<int32>(kSlotSpacingY);
    const int32 rowRest = y % static_cast<int32>(kSlotSpacingY);
    const int32 index = row * kColumns + column;
    int32 lastEntry = -1;
    if (SongLock lock; lock)
        lastEntry = gSong->fLastEntry;
    if (index > lastEntry || row < 0 || row >= kRows || rowRest > 18 || column < 0
        || column >= kColumns || columnRest > 16)
        return -1;
    return index;
}

bool PlayListField::UpdateMousePosition(BPoint where)
{
    int32 position = -1;
    if (Bounds().InsetByCopy(0, 3).Contains(where)) {
        // The slots' own columns and rows: a pointer over an entry's image
        // points at that entry. Past the sixteenth column it points at the
        // first slot of the next row, after the row's last one.
        position = static_cast<int32>(where.x - kMargin) / static_cast<int32>(kSlotSpacingX)
            + static_cast<int32>(where.y - kMargin) / static_cast<int32>(kSlotSpacingY) * kColumns;
        if (position < 0 || position > kLastIndex)
            position = -1;
    }
    if (position == fInsertPosition)
        return false;
    fInsertPosition = position;
    return true;
}

// #pragma mark - Drawing

void PlayListField::Update(bool full)
{
    std::array<int32, kPlayListSize> playList;
    int32 active = 0;
    int32 lastEntry = -1;
    {
        SongLock lock;
        if (!lock)
            return;
        playList = gSong->fPlayList;
        active = gSong->fActiveNr;
        lastEntry = gSong->fLastEntry;
    }
    full = full || !fDrawn || lastEntry != fDrawnLastEntry;
    const bool activeMoved = active != fDrawnActive;
    if (!full && !activeMoved && fInsertPosition == fDrawnInsertPosition)
        return;   // the picture shows the song as it is

    BRegion changed;
    ScopedLock hold(fOffscreen.get());
    if (!hold)
        return;
    if (full)
        DrawWell(fOffscreenView);
    for (int32 i = 0; i < kPlayListSize; i++) {
        const bool redraw = full || (activeMoved && (i == active || i == fDrawnActive))
            || (fInsertPosition != fDrawnInsertPosition && i == fDrawnInsertPosition);
        if (!redraw)
            continue;
        DrawSlot(fOffscreenView, i, playList[i], i == active || i == lastEntry + 1);
        changed.Include(kSlotBounds.OffsetToCopy(SlotPosition(i)));
    }
    fOffscreenView->Sync();
    hold.Unlock();
    fDrawnInsertPosition = fInsertPosition;
    fDrawnActive = active;
    fDrawnLastEntry = lastEntry;
    fDrawn = true;

    if (Window() == nullptr)
        return;
    if (full) {
        DrawBitmap(fOffscreen.get(), B_ORIGIN);
        return;
    }
    for (int32 i = 0; i < changed.CountRects(); i++) {
        BRect rect = changed.RectAt(i);
        DrawBitmap(fOffscreen.get(), rect, rect);
    }
}

void PlayListField::DrawWell(BView* view) const
{
    BRect bounds = view->Bounds();
    // Every colour of the well is opaque and written as it is, so the
    // picture's own alpha is opaque inside the rim and clear outside it.
    view->SetDrawingMode(B_OP_COPY);
    view->SetHighColor(B_TRANSPARENT_COLOR);
    view->FillRect(bounds);
    view->SetHighColor(kBlack);
    view->StrokeRoundRect(bounds, 2, 2);
    BRect r = bounds.InsetByCopy(1, 1);
    view->SetHighColor(kWhite);
    view->FillRect(r);
    // A two-pixel shade along the top and left edges of the well.
    for (rgb_color shade : {kOuterShade, kInnerShade}) {
        view->SetHighColor(shade);
        view->StrokeLine(BPoint(r.right, r.top), BPoint(r.left, r.top));
        view->StrokeLine(BPoint(r.left, r.top), BPoint(r.left, r.bottom));
        r.InsetBy(1, 1);
    }
}

void PlayListField::DrawSlot(BView* view, int32 index, int32 entry, bool highlighted) const
{
    BPoint where = SlotPosition(index);
    // The images have transparent corners: the well comes first, so that no
    // earlier image shows through.
    view->SetDrawingMode(B_OP_COPY);
    view->SetHighColor(kWhite);
    view->FillRect(kSlotBounds.OffsetToCopy(where));
    view->SetDrawingMode(B_OP_ALPHA);
    if (const BBitmap* image = Image(entry, highlighted ? kActive : kPlain))
        view->DrawBitmap(image, where);
}

// #pragma mark - Timer

void PlayListField::StartMessageRunner()
{
    fRunner.reset();
    BMessage update(kMsgUpdatePlayback);
    fRunner = std::make_unique<BMessageRunner>(BMessenger(this), &update, kUpdateInterval, -1);
}

void PlayListField::Stop()
{
    fRunner.reset();
    Update(false);
}

// #pragma mark - Mouse

void PlayListField::MouseDown(BPoint where)
{
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS | B_SUSPEND_VIEW_FOCUS);
    fPressedSlot = FindButtonAt(where);
    fArmed = fPressedSlot != -1;
    fMoved = false;
    // Movement counts from the press on.
    fLastPoint = where;
}

void PlayListField::MouseUp(BPoint where)
{
    if (!fMoved) {
        const int32 index = FindButtonAt(where);
        SongLock lock;
        if (lock && index != -1 && index != gSong->fActiveNr)
            gSong->SetActiveNr(index);
    }
    EndGesture();
}

void PlayListField::EndGesture()
{
    fInsertPosition = -1;
    fArmed = false;
    fPressedSlot = -1;
    fDragSlot = -1;
    Update(false);
}

void PlayListField::MouseMoved(BPoint where, uint32, const BMessage* dragMessage)
{
    if (where == fLastPoint)
        return;
    fMoved = true;
    fLastPoint = where;

    uint32 buttons = 0;
    if (BMessage* current = Window()->CurrentMessage())
        buttons = static_cast<uint32>(current->GetInt32("buttons", 0));
    if (buttons == 0) {
        // The gesture ended where this field did not see the release.
        if (fInsertPosition != -1 || fDragSlot != -1 || fArmed)
            MouseUp(where);
        return;
    }
    if (dragMessage != nullptr
        && (dragMessage->what == kMsgDragPattern || dragMessage->what == kMsgDragPlaylistEntry)) {
        HandleDragOver(where, *dragMessage);
        return;
    }
    if (fArmed)
        StartEntryDrag();
}

// #pragma mark - Editing by dragging

void PlayListField::HandleDragOver(BPoint where, const BMessage& drag)
{
    // Keeps the moves coming when the pointer leaves the field, so that
    // leaving removes the dragged entry.
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS | B_SUSPEND_VIEW_FOCUS);
    if (!UpdateMousePosition(where))
        return;
    const int32 position = fInsertPosition;
    if (position == fDragSlot)
        return;
    const char* field = drag.what == kMsgDragPattern ? "source" : "nr";
    int32 number = 0;
    if (drag.FindInt32(field, &number) != B_OK || number < 1 || number > kHighestNumber)
        return;
    const int32 part = number - 1;
    if (fDragSlot == -1)
        InsertEntry(position, part);
    else if (position == -1)
        RemoveEntry(fDragSlot);
    else
        MoveEntry(position, part);
}

void PlayListField::InsertEntry(int32 position, int32 part)
{
    int32 last = -1;
    {
        SongLock lock;
        if (!lock)
            return;
        last = gSong->fLastEntry;
        if (last < kLastIndex) {
            position = std::min(position, last + 1);
            for (int32 i = last; i >= position; i--)
                gSong->SetPlayListEntry(i + 1, gSong->fPlayList[i]);
            // The active entry stays the entry it was.
            if (last > -1 && gSong->fActiveNr >= position)
                gSong->SetActiveNr(gSong->fActiveNr + 1);
            gSong->fLastEntry = last + 1;
            gSong->SetPlayListEntry(position, part);
        }
    }
    if (last >= kLastIndex) {
        // Full: the dragged number is not in the playlist and stays out.
        beep();
        return;
    }
    if (last == -1)
        SetToolBarEnabled(true);
    fDragSlot = position;
    Update(false);
}

void PlayListField::RemoveEntry(int32 slot)
{
    bool empty = false;
    {
        SongLock lock;
        if (!lock)
            return;
        const int32 last = gSong->fLastEntry;
        for (int32 i = slot; i < last; i++)
            gSong->SetPlayListEntry(i, gSong->fPlayList[i + 1]);
        gSong->SetPlayListEntry(last, kEmptyEntry);
        gSong->fLastEntry = last - 1;
        empty = gSong->fLastEntry == -1;
        if (empty || slot == gSong->fActiveNr) {
            // Nothing left to play, or the entry being played is gone.
            if (be_app != nullptr)
                be_app->PostMessage(kMsgStop);
            gSong->SetActiveNr(0);
        } else if (gSong->fActiveNr > slot) {
            gSong->SetActiveNr(gSong->fActiveNr - 1);
        }
    }
    if (empty)
        SetToolBarEnabled(false);
    fDragSlot = -1;
    Update(false);
}

void PlayListField::MoveEntry(int32 position, int32 part)
{
    const int32 from = fDragSlot;
    {
        SongLock lock;
        if (!lock)
            return;
        position = std::min(position, gSong->fLastEntry);
        if (position == from)
            return;
        // The entries between the two places shift by one; the active
        // entry, when it is one of them, shifts with them.
        const int32 active = gSong->fActiveNr;
        if (position < from) {
            for (int32 i = from; i > position; i--)
                gSong->SetPlayListEntry(i, gSong->fPlayList[i - 1]);
            if (active >= position && active < from)
                gSong->SetActiveNr(active + 1);
        } else {
            for (int32 i = from; i < position; i++)
                gSong->SetPlayListEntry(i, gSong->fPlayList[i + 1]);
            if (active > from && active <= position)
                gSong->SetActiveNr(active - 1);
        }
        gSong->SetPlayListEntry(position, part);
    }
    Update(true);
    fDragSlot = position;
    Update(false);
}

void PlayListField::StartEntryDrag()
{
    fArmed = false;
    const int32 index = fPressedSlot;
    int32 entry = kEmptyEntry;
    {
        SongLock lock;
        if (!lock || index < 0 || index > gSong->fLastEntry)
            return;
        entry = gSong->fPlayList[index];
    }
    if (!IsPlayablePart(entry))
        return;
    BMessage drag(kMsgDragPlaylistEntry);
    drag.AddInt32("nr", entry + 1);
    drag.AddMessenger("be:sender", BMessenger(this));
    // The image lies one pixel left of and above the slot it came from.
    BPoint offset = fLastPoint - (SlotPosition(index) - BPoint(1, 1));
    DragMessage(&drag, MakeDragImage(entry).release(), B_OP_ALPHA, offset, this);
    // The entry sits where the drag starts, so the first move out of the
    // field already takes it out.
    fDragSlot = index;
    fInsertPosition = index;
}

std::unique_ptr<BBitmap> PlayListField::MakeDragImage(int32 entry) const
{
    auto image = std::make_unique<BBitmap>(kDragImageBounds, B_RGBA32, true);
    if (!image->IsValid())
        return image;
    ScopedLock hold(image.get());
    if (!hold)
        return image;
    auto* view = new BView(kDragImageBounds, "drag image", B_FOLLOW_NONE, 0);
    image->AddChild(view);

    view->SetHighColor(B_TRANSPARENT_COLOR);
    view->FillRect(kDragImageBounds);
    view->SetDrawingMode(B_OP_ALPHA);
    view->SetHighColor(kDragOpacity);
    view->SetBlendingMode(B_CONSTANT_ALPHA, B_ALPHA_COMPOSITE);
    if (const BBitmap* number = Image(entry, kPlain))
        view->DrawBitmap(number, B_ORIGIN);

    // Round corners; the diagonal line clears the last pixel the round
    // stroke leaves at the bottom right.
    view->SetDrawingMode(B_OP_COPY);
    view->SetHighColor(B_TRANSPARENT_COLOR);
    BRect r(0, 0, 14, 17);
    view->SetPenSize(2);
    view->StrokeRoundRect(r.InsetByCopy(-2, -2), 5, 5);
    r.InsetBy(-1, -1);
    view->StrokeLine(BPoint(15, 18), BPoint(14, 17));

    // A soft shadow along the right and bottom edges, written as it is so
    // that the image carries its translucency.
    view->SetPenSize(1);
    view->SetHighColor(kShadowColor);
    view->StrokeLine(BPoint(15, 4), BPoint(15, 15));
    view->StrokeLine(BPoint(15, 15), BPoint(12, 18));
    view->StrokeLine(BPoint(12, 18), BPoint(4, 18));
    view->SetHighColor(kOuterShadowColor);
    view->StrokeLine(BPoint(16, 4), BPoint(16, 15));
    view->StrokeLine(BPoint(16, 15), BPoint(12, 19));
    view->StrokeLine(BPoint(12, 19), BPoint(4, 19));
    view->StrokeLine(BPoint(16, 17), BPoint(14, 19));

    image->RemoveChild(view);
    delete view;
    hold.Unlock();
    return image;
}

void PlayListField::SetToolBarEnabled(bool enabled)
{
    if (Window() == nullptr)
        return;
    if (auto* toolBar = dynamic_cast<SongToolBar*>(Window()->FindView("toolbar")))
        toolBar->SetEnabled(enabled);
}
