#pragma once
// The body of the Pattern window: one row view per instrument row of the
// song, 19 pixels apart from y = 14 down, in the order of the model's rows,
// under the column headings and the step ruler; below the last row a shaded
// ghost row around the drop field that turns a dropped instrument into a
// new row. The window grows and shrinks by one row height with every row
// added or removed. The ruler and the toolbar's play, pattern-number and
// trash controls exist (are enabled) exactly while there is a row.
//
// Invariant: row view i shows model row i in the shown pattern; every
// change of the rows changes the model and the views alike.
//
// While playback runs the view updates the ruler from a 2.5 ms timer
// ('upda'); the ruler is drawn only when the play position it shows has
// changed, at most once per display frame (the window presents at most
// that often anyway). In song mode the pattern-number row follows the played pattern.
// After Stop the timer runs on until the song has stopped too, for the
// last picture.
//
// Rows are reordered and deleted by dragging them by their side grip: the
// row's picture floats with the pointer, the rows make room as it passes,
// dragged out of the view the row leaves the song (and comes back when the
// pointer returns); released outside, the user is asked before it is gone.

#include <memory>
#include <vector>

#include "View.h"

class BBitmap;
class BMessageRunner;
class PatternRowView;
class RowDragWindow;
class Skala;

class PatternMainView : public BView {
public:
    static constexpr float kFirstRowTop = 14;
    static constexpr float kRowLeft = 2;
    static constexpr bigtime_t kUpdateInterval = 2500;
    // What the screen shows at most: one picture every 1/60 s.
    static constexpr bigtime_t kDisplayFrame = 16667;

    explicit PatternMainView(BRect frame);
    ~PatternMainView() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;

    // Rows. AddPatternRowView shows model row `index`, which was just
    // created; RemovePatternRowView takes the view out (the caller destroys
    // it). Indices out of range change nothing.
    void AddPatternRowView(int32 index);
    void RemovePatternRowView(int32 index);
    void UpdateRowViews();
    void FullUpdate();
    // Inserts a row record into the model at `index` (-1 appends); the
    // new row's index, or -1 when the pattern cannot take another row.
    int32 AddPatternRowToSong(BMessage& record, int32 index);

    int32 CountRows() const { return static_cast<int32>(fRows.size()); }
    PatternRowView* RowAt(int32 index) const;
    int32 IndexOf(const PatternRowView* row) const;

    void AddSkala();
    void RemoveSkala();
    Skala* Ruler() const { return fSkala; }

    // Playback display.
    void PlayPattern();
    void PlaySong();
    void Stop();
    void StartMessageRunner();
    void UpdateChildren();
    bool IsShowingPlayback() const { return fUpdateTimer != nullptr; }
    // The timer's interval from the next start on (kUpdateInterval unless
    // changed); the display never draws more than a frame's worth anyway.
    void SetUpdateInterval(bigtime_t interval) { fUpdateInterval = interval; }
    int64 RulerDraws() const { return fRulerDraws; }

    // Row dragging.
    void DragRow(PatternRowView* row);
    void DeleteDragWindow();
    bool IsDragging() const { return fDragWindow != nullptr; }
    RowDragWindow* DragWindow() const { return fDragWindow; }

private:
    void AddDroppedInstrument(BMessage* message);
    static void MakeRowRecord(BMessage& record, int32 index);
    void MoveRowsBy(int32 first, int32 last, float dy);
    void SetToolBarEnabled(bool enabled);
    void FollowSongPattern();
    // `shown`: the step the ruler is to point at, -1 for none.
    void DrawRulerIfMoved(int32 shown);
    static bool SongIsPlaying();

    // Drag steps.
    int32 DragTarget(BPoint where) const;
    void ReturnDraggedRow(int32 target);
    void MoveDraggedRow(int32 target);

    void TakeOutDraggedRow();
    void EndDrag();

    // Row views, children of this view.
    std::vector<PatternRowView*> fRows;
    Skala* fSkala = nullptr;   // a child while it exists
    RowDragWindow* fDragWindow = nullptr;
    PatternRowView* fDraggedRow = nullptr;
    std::unique_ptr<BMessage> fSavedRow;
    int32 fDraggedIndex = -1;
    // The deletion question is up: the pointer moves nothing meanwhile.
    bool fAsking = false;
    std::unique_ptr<BMessageRunner> fUpdateTimer;
    bigtime_t fUpdateInterval = kUpdateInterval;
    // Stopped here, but the song has not stopped yet.
    bool fStopping = false;
    std::unique_ptr<BBitmap> fVelocityPicture;
    // What the ruler last showed: the play cursor, or -1 for none.
    int32 fRulerCursor = -2;
    bigtime_t fLastRulerDraw = 0;
    int64 fRulerDraws = 0;
};
