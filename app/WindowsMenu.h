#pragma once
// The Windows menu: one item per window (the holder's own disabled) and
// "Move all to this workspace", which goes to the window; the window adds
// its workspaces ("workspaces") and passes it on to the application.

#include "Menu.h"

class WindowsMenu : public BMenu {
public:
    // which: the holder, 0 Pattern, 1 Song, 2 Drumset window.
    explicit WindowsMenu(long which);
};
