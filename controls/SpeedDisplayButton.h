#pragma once
// The song's speed, 40 to 600 beats per minute, as a right-aligned number in
// the LCD window, with the knob beside it.

#include "DisplayButton.h"

class SpeedDisplayButton : public DisplayButton {
public:
    SpeedDisplayButton(BRect frame, const char* name, BMessage* message);
    ~SpeedDisplayButton() override;

    void Draw(BRect updateRect) override;

    static constexpr int32 kMinimum = 40;
    static constexpr int32 kMaximum = 600;
};
