#pragma once
// The window an open menu is shown in: borderless, above the program's other
// windows, never active (the window the menu belongs to keeps the keyboard),
// placed anywhere on the screen, also beyond the edges of that window. It
// takes no input of its own: the menu's tracker holds the pointer while the
// menu is open.
//
// It shows a copy of the items made when the menu opened, so that drawing in
// its own thread never touches the menu, which belongs to another window's
// thread. Call its setters with the window locked.

#include <vector>

#include "MenuRenderer.h"
#include "Window.h"

class MenuItemsView;

class MenuWindow : public BWindow {
public:
    MenuWindow();
    ~MenuWindow() override;

    // What to show, in the given font.
    void SetItems(std::vector<MenuItemLook> items, const BFont& font);
    // The highlighted item, -1 for none.
    void SetSelected(int32 index);
    int32 Selected() const;

private:
    MenuItemsView* fView;   // owned by the window's view tree
};
