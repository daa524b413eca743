#pragma once
// The playlist editor of the Song window: the song's 64 playlist entries as
// four rows of sixteen small number buttons, the active entry highlighted
// and the first free slot marked as the place where an appended entry goes.
//
// Gestures, all editing the song under its lock, live while they move:
// - a pattern number dragged in from the Pattern window ('drpt') is
//   inserted at the slot under the pointer (a pointer past the end
//   appends); following entries move one slot on;
// - an entry dragged within the field moves; dragged out of it, it is
//   removed and the following entries close up; brought back, it is
//   inserted again ('remp' is the drag's message, nobody handles its drop);
// - a click without any movement makes the entry the active one, where song
//   playback starts (and jumps to while the song plays).
// A full playlist refuses insertion with a beep. Removing the entry being
// played, or the last entry, stops playback through the application.
//
// While the song plays (PlaySong .. Stop) a timer redraws the field every
// 50 ms so that the highlight follows playback. The grid is kept in an
// off-screen picture; a redraw repaints only the slots whose highlight
// changed.

#include <array>
#include <memory>

#include "Control.h"

class BBitmap;
class BMessageRunner;

class PlayListField : public BControl {
public:
    static constexpr int32 kColumns = 16;
    static constexpr int32 kRows = 4;
    static constexpr float kSlotSpacingX = 17;
    static constexpr float kSlotSpacingY = 20;
    static constexpr float kMargin = 4;
    static constexpr bigtime_t kUpdateInterval = 50000;

    // `message` is the control's model message; the field never sends it.
    PlayListField(BRect frame, BMessage* message);
    ~PlayListField() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;

    // The filled entry whose slot holds `where`, -1 where there is none.
    // The margins left of and above the grid count to the first column and
    // row; the last pixel row of every 20-pixel band belongs to no slot.
    int32 FindButtonAt(BPoint where) const;
    // The top-left corner of slot `index`'s image.
    static BPoint SlotPosition(int32 index);

    // Redraws the grid from the song after it was loaded or created.
    void FullUpdate() { Update(true); }
    // Song playback started / stopped: the redraw timer runs in between.
    void PlaySong() { StartMessageRunner(); }
    void Stop();

private:
    enum Face { kPlain = 0, kActive = 1 };

    // The playlist index a drag at `where` points to, -1 outside the grid;
    // true when it differs from the last one.
    bool UpdateMousePosition(BPoint where);
    void Update(bool full);
    void DrawWell(BView* view) const;
    void DrawSlot(BView* view, int32 index, int32 entry, bool highlighted) const;
    void StartMessageRunner();

    void HandleDragOver(BPoint where, const BMessage& drag);
    void InsertEntry(int32 position, int32 part);
    void RemoveEntry(int32 slot);
    void MoveEntry(int32 position, int32 part);
    void StartEntryDrag();
    std::unique_ptr<BBitmap> MakeDragImage(int32 entry) const;
    void SetToolBarEnabled(bool enabled);
    void EndGesture();

    const BBitmap* Image(int32 entry, Face face) const;

    BView* fOffscreenView = nullptr;          // owned by fOffscreen
    std::unique_ptr<BBitmap> fOffscreen;      // the finished grid
    // [0]: the empty slot, [n]: pattern n (entry n - 1).
    std::array<std::array<std::unique_ptr<BBitmap>, 2>, 13> fImages;
    int32 fInsertPosition = -1;
    bool fArmed = false;
    // The slot the last press hit; the entry an entry drag takes.
    int32 fPressedSlot = -1;
    int32 fDragSlot = -1;
    std::unique_ptr<BMessageRunner> fRunner;
    bool fMoved = false;

    // What the off-screen picture shows now.
    int32 fDrawnInsertPosition = -1;
    int32 fDrawnActive = -1;
    int32 fDrawnLastEntry = -1;
    bool fDrawn = false;
    BPoint fLastPoint;
};
