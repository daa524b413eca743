#pragma once
// The "?" menu of every window: "Help" goes to the window, which adds its
// page number ("helppage") and passes it on; "Documentation" and "About..."
// go to the application.

#include "Menu.h"

class HelpMenu : public BMenu {
public:
    HelpMenu();
};
