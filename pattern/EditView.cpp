/*
 * Turns mouse presses into step values, keeps them in the background view and in the song's active
 * part, and paints the grid. A press, its moves and its release form one gesture, tied together by
 * fButtonsAtPress, which is non-zero while it lasts. An edit goes first to the background view
 * under its bitmap's lock, then to the song. Drawing copies the background and the pointer's
 * symbol into the compose bitmap, and that to the window. A size change replaces both bitmaps, so
 * the step values are carried across.
 */
#include "EditView.h"

#include <algorithm>

#include "App.h"
#include "Bitmap.h"
#include "EditViewBgBuffer.h"
#include "MessageCodes.h"
#include "PatternRowView.h"
#include "PatternWindow.h"
#include "ScopedLock.h"
#include "Song.h"
#include "SongLock.h"

namespace {

}   // namespace

EditView::EditView(BRect frame)
    : BControl(frame, "EditView", nullptr, new BMessage(kMsgSetNote), B_FOLLOW_LEFT_RIGHT,
          B_WILL_DRAW | B_FRAME_EVENTS),
      fNoteOn(App::FetchResourceBitmap("note_on")),
      fNoteOff(App::FetchResourceBitmap("note_off")),
      fRubber(App::FetchResourceBitmap("rubber"))
{
    Init();
}

EditView::~EditView()
{
    DeleteBuffer();
}

void EditView::Init()
{
    fLastClearedStep = -1;
    fButtonsAtPress = 0;
    CreateBuffer();
}

void EditView::CreateBuffer()
{
    const BRect b = Bounds();
    // Two less than the bounds each way leaves room for the frame line when Draw() places the
    // picture at (1, 1). Bounds ending at 513 give a buffer of 0..511, 512 pixels or two per step.
    // The clamp keeps a tiny view from asking for a bitmap of negative size.
    const BRect rect(0, 0, std::max(0.0f, b.right - 2), std::max(0.0f, b.bottom - 2));
    fBackgroundView = new EditViewBgBuffer(rect, fNoteOn.get(), fNoteOff.get());
    fBackground = std::make_unique<BBitmap>(rect, B_RGB32, true, false);
    {
        // Adding the child attaches it to the bitmap's off-screen window, which must be locked for
        // that; AttachedToWindow() then paints the first background.
        ScopedLock lock(fBackground.get());
        fBackground->AddChild(fBackgroundView);
    }
    fComposeView = new BView(rect, nullptr, B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    fCompose = std::make_unique<BBitmap>(rect, B_RGB32, true, false);
    ScopedLock lock(fCompose.get());
    fComposeView->SetDrawingMode(B_OP_ALPHA);
    fCompose->AddChild(fComposeView);
}

void EditView::DeleteBuffer()
{
    // The views belong to their bitmaps and go with them.
    fBackground.reset();
    fBackgroundView = nullptr;
    fCompose.reset();
    fComposeView = nullptr;
}

void EditView::AttachedToWindow()
{
    BControl::AttachedToWindow();
    fWindow = dynamic_cast<PatternWindow*>(Window());
    SetViewColor(B_TRANSPARENT_COLOR);
    SetTarget(Parent());
    // A row sizes itself as it is attached, before its children hear of it.
    if (!BufferFitsBounds())
        FrameResized(Bounds().Width(), Bounds().Height());
}

void EditView::RebuildBuffer()
{
    // The view holding the values dies with its bitmap, so they are copied out first, put back
    // quietly and painted once instead of 256 times.
    std::array<uint8, 256> notes{};
    {
        ScopedLock lock(fBackground.get());
        for (int32 step = 0; step < 256; step++)
            notes[step] = fBackgroundView->Note(static_cast<uint8>(step));
    }
    DeleteBuffer();
    CreateBuffer();
    ScopedLock lock(fBackground.get());
    for (int32 step = 0; step < 256; step++)
        fBackgroundView->SetNote(static_cast<uint8>(step), notes[step], true);
    fBackgroundView->Draw();
}

bool EditView::BufferFitsBounds() const
{
    const BRect b = Bounds();
    const BRect buffer = fBackground->Bounds();
    // Must use the same formula as CreateBuffer(); if the two differed, every Draw() would rebuild
    // the buffers.
    return buffer.right == std::max(0.0f, b.right - 2) && buffer.bottom == std::max(0.0f, b.bottom - 2);
}

int32 EditView::DrawMode(uint32 buttons) const
{
    return fWindow != nullptr ? fWindow->DrawMode(buttons) : 1;
}

const BBitmap* EditView::ModeSymbol(int32 mode) const
{
    switch (mode) {
        case 0:
            return fRubber.get();
        case 1:
            return fNoteOn.get();
        case 2:
            return fNoteOff.get();
        default:
            return nullptr;
    }
}

// During a drag the pointer can lie outside the grid. With a right edge of 513, -40 becomes 1 and
// 900 becomes 512, which keeps the cell within 0..63.
float EditView::CutCoordinate(float x) const
{
    const float right = Bounds().right;
    if (x < 1)
        return 1;
    if (x > right - 1)
        return right - 1;
    return x;
}

// Expects x from CutCoordinate(). With a right edge of 513 a cell is 8 wide, so x = 100 gives (100
// - 4) / 8 = 12 and step 48. Truncation toward zero puts x = 1..3 into cell 0 as well.
uint8 EditView::GetXCoordinate(float x) const
{
    const float cellWidth = 4 * StepWidth();
    const int32 cell = static_cast<int32>((x - 4) / cellWidth);
    return static_cast<uint8>(cell * 4);
}

// #pragma mark - Drawing

void EditView::Draw(BRect)
{
    if (!BufferFitsBounds())
        RebuildBuffer();
    {
        ScopedLock lock(fCompose.get());
        fComposeView->DrawBitmap(fBackground.get(), BPoint(0, 0));
        if (fButtonsAtPress != 0) {
            BPoint pointer;
            GetMouse(&pointer, nullptr);
            const uint8 step = StepAt(pointer.x);
            if (const BBitmap* symbol = ModeSymbol(DrawMode(fButtonsAtPress)))
                fComposeView->DrawBitmapAsync(symbol, BPoint(StepWidth() * step, 2));
        }
        // The symbol is drawn asynchronously; the composed picture must be finished before it is
        // copied to the window.
        fComposeView->Sync();
        DrawBitmap(fCompose.get(), BPoint(1, 1));
    }
    StrokeRoundRect(Bounds(), 2, 2);
}

void EditView::Draw(bool repaintBackground)
{
    if (repaintBackground) {
        ScopedLock lock(fBackground.get());
        fBackgroundView->Draw();
    }
    // Drawn by the window's update at the end of the messages it is
    // handling, before it shows them: as soon as drawing at once, once for
    // a burst of pointer moves, and over a fresh background, so the
    // antialiased corners are never drawn over themselves.
    Invalidate();
}

// #pragma mark - Steps

uint8 EditView::Note(uint8 step) const
{
    ScopedLock lock(fBackground.get());
    return fBackgroundView->Note(step);
}

void EditView::SetNote(uint8 step, uint8 value, bool quiet)
{
    ScopedLock lock(fBackground.get());
    fBackgroundView->SetNote(step, value, quiet);
}

void EditView::LoadFromMessage(const BMessage& message)
{
    {
        ScopedLock lock(fBackground.get());
        for (int32 step = 0; step < 256; step++) {
            int8 value = 0;
            if (message.FindInt8("note", step, &value) != B_OK)
                value = 0;
            fBackgroundView->SetNote(static_cast<uint8>(step), static_cast<uint8>(value), true);
        }
    }
    Draw(true);
}

void EditView::SaveToMessage(BMessage& message) const
{
    ScopedLock lock(fBackground.get());
    for (int32 step = 0; step < 256; step++)
        message.AddInt8("note", static_cast<int8>(fBackgroundView->Note(static_cast<uint8>(step))));
}

// The model row keeps its parts one after another in fNotes: with 256 steps to a part, step 48 of
// part 2 is index 560. Without a parent row, the lock or a model row at that index, the song stays
// as it is.
void EditView::UpdatePatternRow(int32 step, int32 value)
{
    auto* row = dynamic_cast<PatternRowView*>(Parent());
    if (row == nullptr)
        return;
    SongLock lock;
    if (!lock)
        return;
    if (PatternRow* modelRow = gSong->fPattern->ItemAt(row->RowIndex())) {
        modelRow->fNotes[gSong->fPattern->fActivePart * kStepsPerPart + step] = static_cast<int8>(value);
        gSong->fModified = true;
    }
}

void EditView::PlaySound(bool on)
{
    BMessage message(kMsgPlayInstrument);
    message.AddBool("be:value", on);
    // A message passed to Invoke() is sent in place of the kMsgSetNote one given at construction.
    Invoke(&message);
}

// #pragma mark - Editing

void EditView::MouseDown(BPoint)
{
    if (!IsEnabled())
        return;
    BPoint where;
    uint32 buttons = 0;
    GetMouse(&where, &buttons);
    if (buttons == 0)
        return;
    fButtonsAtPress = buttons;
    const uint8 step = StepAt(where.x);
    const int32 mode = DrawMode(buttons);
    fLastClearedStep = -1;
    {
        // Held over the whole edit; SetNote() and Note() lock again inside it, which the same
        // thread may do.
        ScopedLock lock(fBackground.get());
        if (mode == 0) {
            SetNote(step, 0, false);
            UpdatePatternRow(step, 0);
        } else if (Note(step) == mode) {
            SetNote(step, 0, false);
            UpdatePatternRow(step, 0);
            // Remembered so that releasing on this cell does not write the mark straight back.
            fLastClearedStep = step;
        } else {
            PlaySound(mode == 1);
        }
        Draw(false);
    }
    // Moves and the release must arrive even when the pointer leaves the grid, or the gesture
    // would stay open.
    SetMouseEventMask(B_POINTER_EVENTS);
}

void EditView::MouseMoved(BPoint, uint32, const BMessage*)
{
    if (!IsEnabled())
        return;
    BPoint where;
    uint32 buttons = 0;
    GetMouse(&where, &buttons);
    if (buttons != 0 && fButtonsAtPress != 0) {
        const uint8 step = StepAt(where.x);
        // Leaving the cleared cell forgets it: clear step 48, drag to 52 and back, and the release
        // writes 48 again.
        if (fLastClearedStep >= 0 && step != fLastClearedStep)
            fLastClearedStep = -1;
        // The buttons of the press decide the mode, so pressing another one midway does not change
        // it.
        const int32 mode = DrawMode(fButtonsAtPress);
        ScopedLock lock(fBackground.get());
        if (mode == 0) {
            SetNote(step, 0, false);
            UpdatePatternRow(step, 0);
            PlaySound(false);
        }
        Draw(false);
    } else if (fButtonsAtPress != 0) {
        // No button is down but the gesture is still open, so it is finished here; a later
        // MouseUp() then finds fButtonsAtPress zero and does nothing.
        MouseUp(where);
    }
}

void EditView::MouseUp(BPoint where)
{
    if (!IsEnabled() || fButtonsAtPress == 0)
        return;
    const uint8 step = StepAt(where.x);
    const int32 mode = DrawMode(fButtonsAtPress);
    ScopedLock lock(fBackground.get());
    // A press that cleared its cell started no sound, so skipping the whole block leaves none
    // playing.
    if (step != fLastClearedStep) {
        PlaySound(false);
        SetNote(step, static_cast<uint8>(mode), false);
        UpdatePatternRow(step, mode);
    }
    fButtonsAtPress = 0;
    Draw(false);
}

void EditView::FrameResized(float, float)
{
    RebuildBuffer();
    Invalidate();
}
