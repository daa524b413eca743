#pragma once
// A row of menu titles at the top of a window. Pressing a title opens its
// menu; the menus are then tracked until an item is chosen or the menus are
// closed:
// - press, move to an item, release there: the item is chosen;
// - click a title (press and release on it): the menu stays open, moving
//   highlights, a click on an item chooses it, a click outside or on the
//   title again closes;
// - while open: Up/Down move the highlight, Right opens a submenu (or the
//   next title's menu), Left closes one (or goes to the previous title),
//   Enter or Space chooses, Escape closes the innermost menu; shortcuts
//   still work (the menus close first).
// Ctrl+Escape opens the first menu from the keyboard. Disabled items are
// never highlighted nor chosen. The menus close as well when the window
// stops being the active one.
//
// Size: the bar's height follows its font (the plain font) at construction;
// with resizeToFit, attaching it makes it as wide as its parent when it
// follows both the left and the right edge, or as wide as its titles
// otherwise. The first bar attached to a window becomes the window's key menu
// bar (the one whose shortcuts the window matches).

#include <memory>

#include "Menu.h"

class MenuTracker;

class BMenuBar : public BMenu {
public:
    BMenuBar(BRect frame, const char* name,
        uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
        menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
    ~BMenuBar() override;

    void AttachedToWindow() override;
    void DetachedFromWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void WindowActivated(bool active) override;
    void FrameResized(float newWidth, float newHeight) override;

    // The index of the title at a point in the bar's coordinates, -1 where
    // there is none.
    int32 TitleAt(BPoint where) const;
    // Whether a menu of the bar is open.
    bool IsTracking() const;

    // For the window, with a key-down that has the command key held (before
    // the key reaches any view): opens the first menu on Ctrl+Escape, or
    // chooses the enabled item whose shortcut it is. Whether it took the key.
    bool InvokeShortcut(BMessage* keyDown);

protected:
    void ItemsChanged() override;

private:
    friend class MenuTracker;

    void LayoutTitles();
    void SelectTitle(int32 index);
    float TitlesWidth() const;

    std::unique_ptr<MenuTracker> fRootTracker;   // tracks this bar's menus
    bool fResizeToFit;
    int32 fSelectedTitle = -1;
};
