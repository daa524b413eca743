#pragma once
// The Pattern window. (A first frame: its views come with the window itself.)

#include "Window.h"

class PatternWindow : public BWindow {
public:
    explicit PatternWindow(BRect frame);
};
