/*
 * Holds 256 step values and paints them with their lines onto the bitmap the view is attached to.
 * Attaching paints once; after that a store repaints everything unless it is quiet, in which case
 * an explicit Draw() must follow, so that a bulk load paints a single time.
 */
#include "EditViewBgBuffer.h"

#include "Bitmap.h"

EditViewBgBuffer::EditViewBgBuffer(BRect frame, const BBitmap* noteOn, const BBitmap* noteOff)
    : BView(frame, nullptr, 0, B_WILL_DRAW),
      fNoteOn(noteOn),
      fNoteOff(noteOff)
{
}

EditViewBgBuffer::~EditViewBgBuffer() = default;

void EditViewBgBuffer::AttachedToWindow()
{
    Draw();
}

void EditViewBgBuffer::SetNote(uint8 step, uint8 value, bool quiet)
{
    fNotes[step] = value;
    if (!quiet)
        Draw();
}

void EditViewBgBuffer::Draw()
{
    const BRect b = Bounds();
    const float r = b.right;
    const float bottom = b.bottom;

    SetDrawingMode(B_OP_COPY);
    SetHighColor(255, 255, 255);
    FillRect(b);
    // A two-pixel sunken edge along the top and the left.
    SetHighColor(225, 225, 225);
    StrokeLine(BPoint(0, 1), BPoint(r, 1));
    StrokeLine(BPoint(1, 0), BPoint(1, bottom));
    SetHighColor(195, 195, 195);
    StrokeLine(BPoint(0, 0), BPoint(r, 0));
    StrokeLine(BPoint(0, 0), BPoint(0, bottom));

    // A line every 8 steps, stronger every 32 and strongest every 64.
    SetDrawingMode(B_OP_ALPHA);
    for (int32 i = 0; i < 32; i++) {
        // With r = 511 the lines fall at 16 * i - 1, thus at 15, 31 and so on; the first, at -1,
        // lies outside the picture.
        const float x = i * (r + 1) / 32 - 1;
        const uint8 alpha = i % 8 == 0 ? 175 : (i % 4 == 0 ? 100 : 30);
        SetHighColor(0, 0, 0, alpha);
        StrokeLine(BPoint(x, 0), BPoint(x, bottom));
    }

    for (int32 step = 0; step < 256; step += 4) {
        const BBitmap* symbol = fNotes[step] == 1 ? fNoteOn : (fNotes[step] == 2 ? fNoteOff : nullptr);
        if (symbol != nullptr)
            DrawBitmapAsync(symbol, BPoint(step * (r + 1) / 256, 2));
    }
    Sync();
}
