#pragma once
// Follows the pointer and the keyboard while menus are open, in the thread of
// the window they belong to: which menus are open, which item is
// highlighted, when an item is chosen and when everything closes (see
// MenuBar.h for the gestures).
//
// While menus are open the tracker is one of the window's handlers and holds
// the pointer (every move, press and release comes to it, in screen
// coordinates, wherever the pointer is) and the window's keyboard. The open
// menus are shown in MenuWindows, which the tracker's MenuWindowPool makes
// when first needed and keeps, hidden, for the next time.
//
// The levels: level 0 is the bar itself and level 1 the menu of its
// highlighted title; each further level is the submenu of the highlighted
// item of the level before.

#include <vector>

#include "Handler.h"
#include "MenuWindowPool.h"
#include "Messenger.h"
#include "Rect.h"

class BFont;
class BMenu;
class BMenuBar;
class BMenuItem;
class BWindow;
struct MenuItemLook;

class MenuTracker : public BHandler {
public:
    explicit MenuTracker(BMenuBar* bar);
    ~MenuTracker() override;
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    void MessageReceived(BMessage* message) override;

    // Opens the menu of the bar's title after a press on it; `buttons` are
    // the buttons held (0 when opened otherwise).
    void OpenTitle(int32 index, uint32 buttons);
    // Opens the first menu that can be opened, its first item highlighted.
    void OpenFromKeyboard();
    // Closes every open menu without choosing anything.
    void Close();
    // Closes and lets go of the window altogether, also of the releases of
    // keys still held: for a bar that leaves its window.
    void Detach();

    bool IsOpen() const { return !fLevels.empty(); }

    // Called by a menu whose items changed: the menus below it close at
    // once; it is shown anew once the window's thread is done with the
    // change (a list rebuilt item by item shows only its end result).
    void MenuChanged(BMenu* menu);
    // Called by a menu that is being deleted: it and the menus below close.
    void MenuGone(BMenu* menu);

private:
    struct Level {
        BMenu* menu = nullptr;
        BRect frame;           // on the screen; for the bar see LevelFrame
        int32 selected = -1;
        int32 window = -1;     // index into fWindows, -1 for the bar
        bool stale = false;    // its items changed since it was shown
    };
    struct Hit {
        int32 level = -1;
        int32 item = -1;
    };

    // Holding the pointer and the keyboard.
    void Begin(BWindow* owner, uint32 buttons);
    void End();

    // Input.
    void PointerChanged(BPoint where, uint32 buttons);
    void Hover(BPoint from, BPoint where);
    bool HeadsFor(int32 level, BPoint from, BPoint where) const;
    void Press(BPoint where);
    void Release(BPoint where);
    void KeyMessage(BMessage* message);
    void KeyDown(BMessage* message);
    // Hands a key to the window's own handling, past the menus.
    void PassOn(BWindow* owner, BMessage* message);
    void ReleaseKeyboard();
    void MoveSelection(int32 direction);
    void GoRight();
    void GoLeft();
    void ChooseSelected();
    void CloseInnermost();
    void Choose(BMenuItem* item);

    // Levels.
    bool IsBar(int32 level) const { return fLevels[static_cast<size_t>(level)].window < 0; }
    int32 Deepest() const { return static_cast<int32>(fLevels.size()) - 1; }
    BRect LevelFrame(int32 level) const;
    BRect ItemFrame(int32 level, int32 item) const;
    Hit HitTest(BPoint where) const;
    void Select(int32 level, int32 item);
    void SelectFirst(int32 level);
    void SwitchTitle(int32 index);
    void OpenSubmenu(int32 level);
    void OpenLevel(BMenu* menu, BPoint leftTop, BRect avoid, bool besides);
    void CloseLevelsAfter(int32 level);
    void ShowLevel(Level& level, BPoint leftTop, BRect avoid, bool besides);
    void RefreshStaleLevels();

    static bool HasItems(const BMenu* menu);
    static std::vector<MenuItemLook> LooksOf(BMenu* menu, BRect bounds, const BFont& font);

    BMenuBar* fBar;
    BWindow* fOwner = nullptr;   // while open, and until fKeysHeld are up
    std::vector<uint32> fKeysHeld;   // raw keys that went down to the menus
    std::vector<Level> fLevels;
    MenuWindowPool fWindows;
    uint32 fButtons = 0;
    BPoint fPointer;
    BPoint fPressedAt;
    bool fSticky = false;            // opened by a click: stays open between clicks
    bool fMovedAway = false;         // the pointer left where the opening press was
    bool fCloseOnRelease = false;    // pressed on the open title again
};
