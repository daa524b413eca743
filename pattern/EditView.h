#pragma once
// The step grid of one pattern row: all 256 steps of the shown pattern
// across the grid's width, edited in cells of four steps (64 cells; a click
// always addresses the first step of its cell).
//
// Each mouse button edits in the mode the Pattern window gives it (0 erase,
// 1 note on, 2 note off; the mode is the value it writes). A press on a cell
// that already holds the mode's value clears it at once; otherwise the mark
// is written where the button is released, its symbol following the pointer
// meanwhile, and a note-on press sounds the instrument until the release
// ('psnd' with "be:value" to the parent row). In erase mode every cell the
// pointer is reported over is erased. Every write goes to the song at once,
// under its lock, and marks it modified.
//
// The values are drawn into an off-screen background; each frame of the
// grid is composed off screen (background plus the symbol under the
// pointer) and reaches the window in one copy. Disabled, the grid draws as
// usual and ignores the mouse.

#include <array>
#include <memory>

#include "Control.h"

class BBitmap;
class EditViewBgBuffer;
class PatternWindow;

class EditView : public BControl {
public:
    explicit EditView(BRect frame);
    ~EditView() override;

    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void FrameResized(float newWidth, float newHeight) override;

    // Repaints the background first when asked, then has the grid drawn
    // with the window's next update.
    void Draw(bool repaintBackground);

    uint8 Note(uint8 step) const;
    void SetNote(uint8 step, uint8 value, bool quiet);
    // 256 int8 "note" items; missing ones load as 0.
    void LoadFromMessage(const BMessage& message);
    void SaveToMessage(BMessage& message) const;

    // Pointer x in grid coordinates to the first step of its cell.
    uint8 StepAt(float x) const { return GetXCoordinate(CutCoordinate(x)); }
    // Where the symbol of a step lies in the grid's coordinates.
    BPoint SymbolPosition(int32 step) const { return BPoint(1 + step * StepWidth(), 3); }

private:
    void Init();
    void CreateBuffer();
    void DeleteBuffer();
    bool BufferFitsBounds() const;
    // New buffers at the present size, keeping the step values.
    void RebuildBuffer();
    void UpdatePatternRow(int32 step, int32 value);
    void PlaySound(bool on);
    float CutCoordinate(float x) const;
    uint8 GetXCoordinate(float x) const;
    float StepWidth() const { return (Bounds().right - 1) / 256.0f; }
    int32 DrawMode(uint32 buttons) const;
    const BBitmap* ModeSymbol(int32 mode) const;

    // Fetched once for the grid's life.
    std::unique_ptr<BBitmap> fNoteOn;
    std::unique_ptr<BBitmap> fNoteOff;
    std::unique_ptr<BBitmap> fRubber;

    std::unique_ptr<BBitmap> fBackground;
    EditViewBgBuffer* fBackgroundView = nullptr;   // owned by fBackground
    std::unique_ptr<BBitmap> fCompose;
    BView* fComposeView = nullptr;                 // owned by fCompose
    int32 fLastClearedStep = -1;
    PatternWindow* fWindow = nullptr;
    uint32 fButtonsAtPress = 0;
};
