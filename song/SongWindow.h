#pragma once
// The Song window. (A first frame: its views come with the window itself.)

#include "Window.h"

class SongWindow : public BWindow {
public:
    explicit SongWindow(BRect frame);
};
