#pragma once
// The windows that show a menu tracker's open menus. They are made when
// first needed and kept, hidden, for the next time; each runs in its own
// thread, so every change to one is made under its lock. Also where an open
// menu goes on the screen.

#include <vector>

#include "Messenger.h"
#include "Rect.h"

class BFont;
struct MenuItemLook;

class MenuWindowPool {
public:
    MenuWindowPool() = default;
    ~MenuWindowPool();   // quits the windows
    MenuWindowPool(const MenuWindowPool&) = delete;
    MenuWindowPool& operator=(const MenuWindowPool&) = delete;

    // A window no open menu uses, made when there is none.
    int32 Take();
    // Hides the window and lets the next Take() have it.
    void Give(int32 window);

    // Shows the items at `frame` (screen coordinates), drawn before the
    // window shows so that it never shows what it showed last.
    void Show(int32 window, std::vector<MenuItemLook> looks, const BFont& font, BRect frame);
    void ShowSelected(int32 window, int32 item);

    // Where a menu of the size of `bounds` opens: at leftTop, kept on the
    // screen of `avoid` (the title or the item it opens from). A submenu
    // (besides) that does not fit to the right goes to the left of its
    // menu; a menu that does not fit below its title goes above it when
    // there is more room there.
    static BRect Place(BRect bounds, BPoint leftTop, BRect avoid, bool besides);

private:
    std::vector<BMessenger> fWindows;
    std::vector<bool> fInUse;
};
