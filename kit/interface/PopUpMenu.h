#pragma once
// A menu that opens where the program asks, for instance under a button, and
// is tracked in the thread of the window that opens it.
//
// Go() opens it and returns at once (null); choosing an item sends the
// item's message (to its target, or to the window that opened the menu).
// If a mouse button is held when it opens, releasing on an item chooses it;
// a release that does not leave the press's place (or that stays within
// `clickToOpen`) leaves the menu open for a click. Chosen() tells which item
// was chosen the last time, until the menu opens again.

#include <memory>

#include "Menu.h"

class MenuTracker;

class BPopUpMenu : public BMenu {
public:
    explicit BPopUpMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
    ~BPopUpMenu() override;

    // Call from the thread of a running window. `where` is the screen point
    // of the menu's left-top corner; `clickToOpen` a screen rectangle. An
    // empty menu opens only with openAnyway.
    BMenuItem* Go(BPoint where, bool deliversMessage = true, bool openAnyway = false);
    BMenuItem* Go(BPoint where, bool deliversMessage, bool openAnyway, BRect clickToOpen);

    bool IsOpen() const;
    void Close();
    BMenuItem* Chosen() const;

private:
    std::unique_ptr<MenuTracker> fPopUpTracker;
};
