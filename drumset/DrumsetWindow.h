#pragma once
// The Drumset window. (A first frame: its views come with the window itself.)

#include "Window.h"

class DrumsetWindow : public BWindow {
public:
    explicit DrumsetWindow(BRect frame);
};
