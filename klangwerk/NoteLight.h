#pragma once
// A round light that flashes when notes come in: lit for a moment after
// each change of the note count it is shown.

#include "View.h"

class NoteLight : public BView {
public:
    explicit NoteLight(BRect frame);

    void Draw(BRect updateRect) override;
    // The count of notes received so far; a new count lights it.
    void ShowCount(uint32 notes, bigtime_t now);
    bool IsLit() const { return fLit; }

    static constexpr bigtime_t kGlow = 120000;

private:
    uint32 fNotes = 0;
    bigtime_t fLitUntil = 0;
    bool fLit = false;
};
