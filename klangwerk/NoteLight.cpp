/*
 * Turns a running count of notes into flashes: ShowCount restarts the glow when the count differs
 * from the last one and redraws only when the lit state flips. It must be called again without new
 * notes too, or the light stays on.
 */
#include "NoteLight.h"

NoteLight::NoteLight(BRect frame)
    : BView(frame, "notelight", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW)
{
    SetViewColor(B_TRANSPARENT_COLOR);
}

void NoteLight::ShowCount(uint32 notes, bigtime_t now)
{
    if (notes != fNotes) {
        fNotes = notes;
        fLitUntil = now + kGlow;
    }
    // With a glow of 120 ms, a change seen at 0 is still lit at 90 ms and dark at 120 ms.
    bool lit = now < fLitUntil;
    if (lit != fLit) {
        fLit = lit;
        Invalidate();
    }
}

void NoteLight::Draw(BRect)
{
    BRect bounds = Bounds();
    SetDrawingMode(B_OP_ALPHA);
    SetHighColor(make_color(0, 0, 0, 90));
    FillEllipse(bounds);
    BRect face = bounds.InsetByCopy(2, 2);
    SetHighColor(fLit ? make_color(120, 255, 90) : make_color(30, 70, 40));
    FillEllipse(face);
    if (fLit) {
        SetHighColor(make_color(230, 255, 220, 200));
        FillEllipse(BRect(face.left + 3, face.top + 2, face.left + 7, face.top + 5));
    }
    SetHighColor(make_color(10, 20, 30));
    StrokeEllipse(face);
    SetDrawingMode(B_OP_COPY);
}
