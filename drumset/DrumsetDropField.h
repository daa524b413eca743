#pragma once
// The "Drop instrument here!" target of the Pattern window: an instrument
// (a 'TbxM' drag) dropped on it asks the parent view for a new pattern row,
// with the model message ('drop') carrying the instrument's key in
// "be:value". It darkens, its text one pixel lower and to the right, while
// an instrument is dragged over it; it has the size of an instrument button.
//
// The value is 1 while an instrument is over the field, 0 otherwise, and
// holds the dropped key while the drop is being sent.

#include <memory>

#include "Control.h"
#include "Picture.h"

class DrumsetDropField : public BControl {
public:
    // The name is not used: the field is found by its place, not by name.
    DrumsetDropField(BRect frame, const char* name, BMessage* message, uint32 resizingMode,
        uint32 flags);
    ~DrumsetDropField() override;

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;

private:
    void RecordPictures();
    void TakeDroppedInstrument(const BMessage* drop);

    std::unique_ptr<BPicture> fNormal;
    std::unique_ptr<BPicture> fHighlighted;
};
