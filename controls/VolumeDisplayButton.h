#pragma once
// The song's master volume, 0 to 127, as a wedge of short vertical strokes
// in the LCD window that grows to the right with the value, with the knob
// beside it.

#include "DisplayButton.h"

class VolumeDisplayButton : public DisplayButton {
public:
    VolumeDisplayButton(BRect frame, const char* name, BMessage* message);
    ~VolumeDisplayButton() override;

    void Draw(BRect updateRect) override;
};
