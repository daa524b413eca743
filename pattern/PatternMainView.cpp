/*
 * Shows one row view for each row of the song's pattern, stacked downward, and resizes the window
 * as rows come and go. fRows and the model share their indexes, so each addition, removal or move
 * has to reach both; an added row enters the model first, because its view is filled from there. A
 * timer drives the ruler and the pattern number during playback. A drag shows a copy of the row in
 * its own window, and fSavedRow holds the data of a row pulled out of the view until it goes back
 * or is given up.
 */
#include "PatternMainView.h"

#include <algorithm>
#include <cmath>

#include "Alert.h"
#include "App.h"
#include "Bitmap.h"
#include "DrumsetDropField.h"
#include "Instruments.h"
#include "MessageCodes.h"
#include "MessageRunner.h"
#include "OS.h"
#include "PatternNrButton.h"
#include "PatternRowView.h"
#include "PatternToolBar.h"
#include "RowDragWindow.h"
#include "ScopedLock.h"
#include "Skala.h"
#include "Song.h"
#include "SongLock.h"
#include "Window.h"

namespace {

constexpr int8 kDefaultVelocity = 100;

}   // namespace

PatternMainView::PatternMainView(BRect frame)
    : BView(frame, "main", B_FOLLOW_ALL, B_WILL_DRAW | B_FRAME_EVENTS | B_DRAW_ON_CHILDREN)
{
    fRows.reserve(20);
}

PatternMainView::~PatternMainView()
{
    // The timer goes first, so that it sends no more updates to a view being destroyed. The drag
    // window runs its own thread: Quit() needs its lock and also deletes it.
    fUpdateTimer.reset();
    if (fDragWindow != nullptr && fDragWindow->Lock())
        fDragWindow->Quit();
    fDragWindow = nullptr;
}

void PatternMainView::AttachedToWindow()
{
    if (App* app = App::Get(); app != nullptr && app->Background() != nullptr)
        SetViewBitmap(app->Background(), B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
    SetDrawingMode(B_OP_ALPHA);
    BFont font(be_plain_font);
    font.SetFamilyAndStyle("Swis721 BT", "Roman");
    font.SetSize(10);
    SetFont(&font, B_FONT_ALL);
    fVelocityPicture = App::FetchResourceBitmap("velocity");

    const float h = Bounds().bottom;
    auto* dropField = new DrumsetDropField(kDrumsetButtonBounds.OffsetToCopy(16, h - 22), nullptr,
        new BMessage(kMsgDropInstrument), B_FOLLOW_BOTTOM, B_WILL_DRAW);
    AddChild(dropField);
    // A target must already belong to a looper, which this view does once it is attached.
    dropField->SetTarget(this);
}

// #pragma mark - Drawing

void PatternMainView::Draw(BRect)
{
    const BRect b = Bounds();
    const float r = b.right;
    const float h = b.bottom;
    SetLowColor(55, 96, 139);
    SetHighColor(255, 255, 255);
    DrawString("instrument", BPoint(21, 12));
    if (fVelocityPicture != nullptr)
        DrawBitmap(fVelocityPicture.get(), BPoint(121, 4));

    // The ghost row echoes a row's columns: a tab for the grip, a disc for
    // the knob and a bar under the step grids.
    SetHighColor(0, 0, 0, 50);
    FillArc(BRect(4, h - 21, 20, h - 5), 90, 180);
    FillRect(BRect(13, h - 21, 13, h - 5));
    FillEllipse(BRect(117, h - 22, 134, h - 5));
    FillRoundRect(BRect(137, h - 21, r - 5, h - 5), 2, 2);
    StrokeArc(BRect(4, h - 21, 20, h - 5), 85, 200);
    StrokeLine(BPoint(13, h - 20), BPoint(13, h - 6));
    StrokeEllipse(BRect(117, h - 22, 134, h - 5));
    StrokeRoundRect(BRect(137, h - 21, r - 5, h - 5), 2, 2);
}

// #pragma mark - Messages

void PatternMainView::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgDropInstrument:
            AddDroppedInstrument(message);
            break;
        case kMsgDragRow: {
            void* pointer = nullptr;
            if (message->FindPointer("instrumentRow", &pointer) != B_OK)
                break;
            // The pointer is compared with the rows on show before it is used; one that matches
            // none of them is dropped.
            auto found = std::find(fRows.begin(), fRows.end(), static_cast<PatternRowView*>(pointer));
            if (found != fRows.end())
                DragRow(*found);
            break;
        }
        case kMsgUpdatePlayback:
            UpdateChildren();
            break;
        default:
            BView::MessageReceived(message);
    }
}

void PatternMainView::AddDroppedInstrument(BMessage* message)
{
    int32 key = 0;
    if (message->FindInt32("be:value", &key) != B_OK)
        return;
    // The dropped message itself becomes the row's record, so its int32 key is added again as an
    // int8 "key".
    message->AddInt8("key", static_cast<int8>(key));
    int32 index = -1;
    {
        SongLock lock;
        if (!lock.IsLocked())
            return;
        MakeRowRecord(*message, -1);
        index = gSong->fPattern->AddPatternRow(*message, -1);
    }
    // A pattern that holds all the rows it can takes no more.
    if (index >= 0)
        AddPatternRowView(index);
}

// Fills in just what is absent: an int8 "velocity" or an int32 "index" already in the record
// stays, and the index argument is then not stored.
void PatternMainView::MakeRowRecord(BMessage& record, int32 index)
{
    record.what = kMsgNewRow;
    int8 velocity = 0;
    if (record.FindInt8("velocity", &velocity) != B_OK)
        record.AddInt8("velocity", kDefaultVelocity);
    int32 existing = 0;
    if (record.FindInt32("index", &existing) != B_OK)
        record.AddInt32("index", index);
}

// The result is the index the model reports, or -1 when the song can't be locked; callers take a
// negative one as "not added" and make no view.
int32 PatternMainView::AddPatternRowToSong(BMessage& record, int32 index)
{
    MakeRowRecord(record, index);
    SongLock lock;
    if (!lock.IsLocked())
        return -1;
    return gSong->fPattern->AddPatternRow(record, index);
}

// #pragma mark - Rows

PatternRowView* PatternMainView::RowAt(int32 index) const
{
    if (index < 0 || index >= CountRows())
        return nullptr;
    return fRows[index];
}

int32 PatternMainView::IndexOf(const PatternRowView* row) const
{
    auto found = std::find(fRows.begin(), fRows.end(), row);
    return found == fRows.end() ? -1 : static_cast<int32>(found - fRows.begin());
}

// Both ends are cut to the existing rows, so an empty range is fine: removing the last of three
// rows asks for 3..2 and nothing moves.
void PatternMainView::MoveRowsBy(int32 first, int32 last, float dy)
{
    for (int32 i = std::max(first, int32(0)); i <= last && i < CountRows(); i++)
        fRows[i]->MoveBy(0, dy);
}

void PatternMainView::SetToolBarEnabled(bool enabled)
{
    if (Window() == nullptr)
        return;
    if (auto* toolbar = dynamic_cast<PatternToolBar*>(Window()->FindView("toolbar")))
        toolbar->SetEnabled(enabled);
}

// The model must already hold the row at this index. The view is built from it, the rows from
// index on move down by its height, and the window grows by the same amount. An index equal to the
// row count appends.
void PatternMainView::AddPatternRowView(int32 index)
{
    const int32 n = CountRows();
    if (index < 0 || index > n)
        return;
    BMessage record;
    {
        SongLock lock;
        PatternRow* modelRow = lock.IsLocked() ? gSong->fPattern->ItemAt(index) : nullptr;
        if (modelRow == nullptr)
            return;
        // Copied under the lock, so that the view can be built and filled without keeping the song
        // from other threads.
        modelRow->SavePartToMessage(record, gSong->fPattern->fActivePart);
    }
    auto* row = new PatternRowView(kNoInstrumentKey, kDefaultVelocity);
    row->LoadFromMessage(record);
    if (n == 0) {
        SetToolBarEnabled(true);
        AddSkala();
    }
    // Taken before the insertion, while index - 1 is still the row above. Neighbours share a line:
    // a row from 18 to 38 is followed by one starting at 38.
    const float y = index == 0 ? kFirstRowTop : fRows[index - 1]->Frame().bottom;
    row->MoveTo(kRowLeft, y);
    const float h = row->Bounds().Height();
    MoveRowsBy(index, n - 1, h);
    fRows.insert(fRows.begin() + index, row);
    AddChild(row);
    if (Window() != nullptr)
        Window()->ResizeBy(0, h);
    Invalidate();
}

// Takes the view out of the list and the window but neither deletes it nor touches the model.
// Callers fetch the pointer beforehand and delete the view afterwards.
void PatternMainView::RemovePatternRowView(int32 index)
{
    const int32 n = CountRows();
    if (index < 0 || index >= n)
        return;
    PatternRowView* row = fRows[index];
    MoveRowsBy(index + 1, n - 1, -row->Frame().Height());
    fRows.erase(fRows.begin() + index);
    if (n == 1) {
        SetToolBarEnabled(false);
        RemoveSkala();
    }
    // The caller may delete the view next, so the drag must not keep pointing at it.
    if (row == fDraggedRow)
        fDraggedRow = nullptr;
    RemoveChild(row);
    if (Window() != nullptr)
        Window()->ResizeBy(0, -row->Bounds().Height());
    Invalidate();
}

void PatternMainView::UpdateRowViews()
{
    for (int32 i = 0; i < CountRows(); i++) {
        BMessage record;
        {
            SongLock lock;
            PatternRow* modelRow = lock.IsLocked() ? gSong->fPattern->ItemAt(i) : nullptr;
            // The song can't be locked or has fewer rows than are shown; the remaining views keep
            // what they display.
            if (modelRow == nullptr)
                break;
            modelRow->SavePartToMessage(record, gSong->fPattern->fActivePart);
        }
        BWindow* window = Window();
        if (ScopedLock hold(window); hold) {
            // Holding back updates lets the reloaded row appear in one go. Without a window to
            // lock, the row is loaded all the same.
            window->DisableUpdates();
            fRows[i]->LoadFromMessage(record);
            window->EnableUpdates();
        } else {
            fRows[i]->LoadFromMessage(record);
        }
    }
}

void PatternMainView::FullUpdate()
{
    Stop();
    // A drag has to end before the rows are deleted, since it points at one of them. It may also
    // put its saved row back into the song, so the count is read after this.
    if (fDragWindow != nullptr)
        EndDrag();
    while (!fRows.empty()) {
        PatternRowView* row = fRows.front();
        RemovePatternRowView(0);
        delete row;
    }
    int32 count = 0;
    {
        SongLock lock;
        if (lock.IsLocked())
            count = gSong->fPattern->CountItems();
    }
    for (int32 i = 0; i < count; i++)
        AddPatternRowView(i);
    UpdateRowViews();
}

void PatternMainView::AddSkala()
{
    if (fSkala != nullptr)
        return;
    fSkala = new Skala(BRect(137, 7, Bounds().right - 5, 14));
    AddChild(fSkala);
    // -2 equals neither a step (0..255) nor the -1 for "no position", so the next
    // DrawRulerIfMoved() draws the new ruler whatever the song is doing.
    fRulerCursor = -2;
}

void PatternMainView::RemoveSkala()
{
    if (fSkala == nullptr)
        return;
    RemoveChild(fSkala);
    delete fSkala;
    fSkala = nullptr;
}

// #pragma mark - Playback display

void PatternMainView::StartMessageRunner()
{
    // A new start cancels a stop still waiting for the song; otherwise the next update that found
    // the song not yet playing would end the new timer.
    fStopping = false;
    fUpdateTimer.reset();
    BMessage update(kMsgUpdatePlayback);
    fUpdateTimer = std::make_unique<BMessageRunner>(BMessenger(this), &update, fUpdateInterval);
}

void PatternMainView::PlayPattern()
{
    StartMessageRunner();
}

void PatternMainView::PlaySong()
{
    {
        SongLock lock;
        // An empty playlist entry names no pattern; the shown one stays.
        if (lock.IsLocked() && gSong->fActiveNr >= 0 && gSong->fActiveNr < kPlayListSize) {
            const int32 entry = gSong->fPlayList[gSong->fActiveNr];
            // UpdateChildren() shows the play position just while the cursor's part is the active
            // one, so the part is set before the timer starts.
            if (IsPlayablePart(entry))
                gSong->fPattern->fActivePart = static_cast<int8>(entry);
        }
    }
    StartMessageRunner();
}

void PatternMainView::Stop()
{
    // The song may handle the same 'stop' after this window: until it has,
    // the timer goes on, so that the last picture is the stopped one.
    fStopping = fUpdateTimer != nullptr && SongIsPlaying();
    if (!fStopping)
        fUpdateTimer.reset();
    // Needed without a timer too, so that the ruler loses its play position when the song has
    // already stopped.
    UpdateChildren();
}

bool PatternMainView::SongIsPlaying()
{
    SongLock lock;
    return lock.IsLocked() && gSong->fPlaying;
}

void PatternMainView::UpdateChildren()
{
    // One look at the song for everything this update needs.
    bool playing = false;
    int32 shown = -1;
    int32 mode = 0;
    {
        SongLock lock;
        if (lock.IsLocked()) {
            playing = gSong->fPlaying;
            mode = gSong->fPlayMode;
            // The cursor holds the part above its low 8 bits and the step in them: 560 is part 2,
            // step 48. While another part is on show, shown stays -1 and the ruler has no position
            // to mark.
            if (playing && (gSong->fCursor >> 8) == gSong->fPattern->fActivePart)
                shown = gSong->fCursor & 0xff;
        }
    }
    // The song has now handled the stop, so this is the last timed update; the ruler below is
    // drawn without a position.
    if (fStopping && !playing) {
        fStopping = false;
        fUpdateTimer.reset();
    }
    DrawRulerIfMoved(shown);
    if (mode == kSongMode)
        FollowSongPattern();
}

void PatternMainView::DrawRulerIfMoved(int32 shown)
{
    if (fSkala == nullptr)
        return;
    // Timer messages far outnumber the steps, and the steps the frames the
    // screen shows: the same picture is not drawn twice, and a moving play
    // position at most once per display frame.
    if (shown == fRulerCursor)
        return;
    const bigtime_t now = system_time();
    // The limit applies between two visible positions; one appearing or vanishing is drawn at
    // once. A skipped position leaves fRulerCursor alone, so a later timer message can still draw
    // it.
    if (shown >= 0 && fRulerCursor >= 0 && now - fLastRulerDraw < kDisplayFrame)
        return;
    fRulerCursor = shown;
    fLastRulerDraw = now;
    fRulerDraws++;
    fSkala->Draw(fSkala->Bounds());
}

void PatternMainView::FollowSongPattern()
{
    BWindow* window = Window();
    auto* numbers = window != nullptr
        ? dynamic_cast<PatternNrButton*>(window->FindView("patternnrbutton")) : nullptr;
    if (numbers == nullptr)
        return;
    BPoint pointer;
    uint32 buttons = 0;
    // False asks for the present mouse state without looking through the window's queued messages.
    GetMouse(&pointer, &buttons, false);
    // While a button is held over the number control, its value is left to the user.
    if (buttons != 0 && numbers->ConvertToScreen(numbers->Bounds()).Contains(ConvertToScreen(pointer)))
        return;
    int32 entry = kEmptyEntry;
    {
        SongLock lock;
        if (lock.IsLocked() && gSong->fActiveNr >= 0 && gSong->fActiveNr < kPlayListSize)
            entry = gSong->fPlayList[gSong->fActiveNr];
    }
    if (!IsPlayablePart(entry))
        return;
    // The playlist counts patterns from 0 and the control from 1, so entry 4 shows as 5. Comparing
    // first keeps the timer from setting the same value at every tick.
    if (numbers->Value() != entry + 1)
        numbers->SetValue(entry + 1);
}

// #pragma mark - Row dragging

void PatternMainView::DragRow(PatternRowView* row)
{
    const BRect frame = row->ConvertToScreen(row->Bounds());
    auto* copy = new PatternRowView(*row, true);
    // Must come before the drag fields change: it uses the previous drag's index and saved row to
    // decide how that window leaves.
    DeleteDragWindow();
    fDraggedIndex = IndexOf(row);
    fDraggedRow = row;
    fSavedRow.reset();
    fDragWindow = new RowDragWindow(frame, copy);
    fDragWindow->Show();
    SetMouseEventMask(B_POINTER_EVENTS, B_LOCK_WINDOW_FOCUS);
}

// Gives the row under the point, 0 above the zone and -1 below it. With a row height of 20, three
// rows from 18 to 78 give a zone from 29 to 67. A single row from 18 to 38 gives 29 to 27, which
// contains nothing, so the answer is then 0 above 29 and -1 otherwise.
int32 PatternMainView::DragTarget(BPoint where) const
{
    if (fRows.empty())
        return -1;
    const float height = std::ceil(PatternRowView::kHeight);
    const float half = std::floor(height / 2);
    const BRect b = Bounds();
    const BRect zone(0, fRows.front()->Frame().top + half + 1, b.right - b.left,
        fRows.back()->Frame().bottom - half - 1);
    if (zone.Contains(where)) {
        for (int32 i = 0; i < CountRows(); i++)
            if (fRows[i]->Frame().Contains(where))
                return i;
        return -1;
    }
    return where.y < zone.top ? 0 : -1;
}

void PatternMainView::MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage)
{
    if (fDragWindow == nullptr || fAsking) {
        BView::MouseMoved(where, transit, dragMessage);
        return;
    }
    BPoint p = where;
    if (Bounds().Contains(p)) {
        // Fixing x in the row column makes the copy slide straight up and down, and lets the
        // height alone decide which row is hit.
        p.x = kRowLeft;
        const int32 target = DragTarget(p);
        // A row that is out of the song returns as soon as the pointer is back inside. One still
        // in its place moves only when the point has left its own frame and lies over another row.
        if (fSavedRow != nullptr)
            ReturnDraggedRow(target);
        else if (target != -1 && fDraggedIndex != -1 && target != fDraggedIndex
            && fDraggedRow != nullptr && !fDraggedRow->Frame().Contains(p))
            MoveDraggedRow(target);
    } else if (fSavedRow == nullptr) {
        TakeOutDraggedRow();
        p.x -= 8;
    }
    // Centres the copy on the pointer's height.
    p.y -= PatternRowView::kHeight / 2;
    const BPoint screen = ConvertToScreen(p);
    if (ScopedLock hold(fDragWindow); hold)
        fDragWindow->MoveTo(screen);
}

void PatternMainView::ReturnDraggedRow(int32 target)
{
    // If the song doesn't take the row, fSavedRow stays filled, so the data is kept and the next
    // move inside the view tries again.
    const int32 index = AddPatternRowToSong(*fSavedRow, target);
    if (index < 0)
        return;
    AddPatternRowView(index);
    fSavedRow.reset();
    // The model's answer is used here, since target can be -1.
    fDraggedIndex = index;
    fDraggedRow = RowAt(index);
}

// The rows between the old and the new place shift by one height towards the gap. Moving A in A B
// C D from 0 to 2 raises B and C and gives B C A D. The target's frame is read before the shift,
// because the target row moves too.
void PatternMainView::MoveDraggedRow(int32 target)
{
    const float h = PatternRowView::kHeight;
    BPoint place;
    if (target < fDraggedIndex) {
        place = fRows[target]->Frame().LeftTop();
        MoveRowsBy(target, fDraggedIndex - 1, h);
    } else {
        const BRect frame = fRows[target]->Frame();
        place = BPoint(frame.left, frame.bottom - fDraggedRow->Frame().Height());
        MoveRowsBy(fDraggedIndex + 1, target, -h);
    }
    fDraggedRow->MoveTo(place);
    fRows.erase(fRows.begin() + fDraggedIndex);
    fRows.insert(fRows.begin() + target, fDraggedRow);
    {
        SongLock lock;
        if (lock.IsLocked())
            gSong->fPattern->MovePatternRow(fDraggedIndex, target);
    }
    fDraggedIndex = target;
}

// Moves the row from the song into fSavedRow. Saving and deleting happen under one lock, so no
// change by another thread can fall between them and be lost.
void PatternMainView::TakeOutDraggedRow()
{
    const int32 index = fDraggedRow != nullptr ? IndexOf(fDraggedRow) : fDraggedIndex;
    if (index < 0)
        return;
    auto saved = std::make_unique<BMessage>();
    {
        SongLock lock;
        PatternRow* modelRow = lock.IsLocked() ? gSong->fPattern->ItemAt(index) : nullptr;
        if (modelRow == nullptr)
            return;
        modelRow->SaveToMessage(*saved);
        gSong->fPattern->DeletePatternRow(index);
    }
    fSavedRow = std::move(saved);
    // Kept as the place to which EndDrag() restores the row.
    fDraggedIndex = index;
    PatternRowView* row = fRows[index];
    RemovePatternRowView(index);
    delete row;
    fDraggedRow = nullptr;
}

void PatternMainView::MouseUp(BPoint where)
{
    if (fDragWindow != nullptr && !fAsking)
        EndDrag();
    BView::MouseUp(where);
}

void PatternMainView::EndDrag()
{
    if (ScopedLock hold(fDragWindow); hold)
        fDragWindow->SetFeel(B_NORMAL_WINDOW_FEEL);
    if (fSavedRow != nullptr) {
        // While this is set, MouseMoved() and MouseUp() leave the drag alone, so neither can end
        // it a second time during the question.
        fAsking = true;
        auto* alert = new BAlert("", "Really delete that track?", "Sure.", "Ooops!", nullptr,
            B_WIDTH_AS_USUAL, B_INFO_ALERT);
        const int32 answer = alert->Go();
        fAsking = false;
        // Only the first button, answer 0, gives the row up; any other answer puts it back at the
        // index it was taken from.
        if (answer != 0) {
            const int32 index = AddPatternRowToSong(*fSavedRow, fDraggedIndex);
            if (index >= 0)
                AddPatternRowView(index);
        }
    }
    // Has to run while fSavedRow is still set: a row that was out gets no glide, even if it has
    // just been put back.
    DeleteDragWindow();
    fSavedRow.reset();
}

void PatternMainView::DeleteDragWindow()
{
    if (fDragWindow == nullptr)
        return;
    RowDragWindow* window = fDragWindow;
    // Cleared before the window goes, so that no later call reaches a window that is closing.
    fDragWindow = nullptr;
    PatternRowView* slot = fSavedRow == nullptr ? RowAt(fDraggedIndex) : nullptr;
    if (!window->Lock())
        return;
    if (slot != nullptr) {
        // A row still in its place has the copy glide to its slot, and the lock is given back
        // afterwards. Quit() in the other branch deletes the window together with its lock, so no
        // Unlock() may follow it.
        window->GlideAndQuit(ConvertToScreen(slot->Frame().LeftTop()));
        window->Unlock();
    } else {
        window->Quit();
    }
}
