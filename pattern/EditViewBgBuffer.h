#pragma once
// The background picture of a step grid and the grid's step values. The
// view lives on an off-screen bitmap (never on a window) and draws at once,
// under the bitmap's lock: the sunken edge, the beat lines and the symbol of
// every fourth step. Values other than note on and note off are kept as
// they are but drawn as empty; so are the values of steps between the
// fourth ones.

#include <array>

#include "View.h"

class BBitmap;

class EditViewBgBuffer : public BView {
public:
    // The symbols stay the caller's and must outlive the view; null ones
    // are simply not drawn.
    EditViewBgBuffer(BRect frame, const BBitmap* noteOn, const BBitmap* noteOff);
    ~EditViewBgBuffer() override;

    void AttachedToWindow() override;

    uint8 Note(uint8 step) const { return fNotes[step]; }
    // Stores the value and, unless quiet, repaints the background.
    void SetNote(uint8 step, uint8 value, bool quiet);
    // Repaints the whole background.
    using BView::Draw;
    void Draw();

private:
    std::array<uint8, 256> fNotes{};
    const BBitmap* fNoteOn;
    const BBitmap* fNoteOff;
};
