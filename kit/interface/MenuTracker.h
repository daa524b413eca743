#pragma once
// Follows the pointer and the keyboard while menus are open, in the thread of
// the window they belong to: which menus are open, which item is
// highlighted, when an item is chosen and when everything closes (see
// MenuBar.h for the gestures).
//
// While menus are open the tracker is one of the window's handlers and holds
// the pointer (every move, press and release comes to it, in screen
// coordinates, wherever the pointer is) and the window's keyboard. The open
// menus are shown in MenuWindows, which the tracker makes when first needed
// and keeps, hidden, for the next time.
//
// The levels: for a bar, level 0 is the bar itself and level 1 the menu of
// its highlighted title; for a pop-up menu, level 0 is that menu. Each
// further level is the submenu of the highlighted item of the level before.

#include <vector>

#include "Handler.h"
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
    explicit MenuTracker(BMenu* popUp);
    ~MenuTracker() override;
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    void MessageReceived(BMessage* message) override;

    // Opens the menu of the bar's title after a press on it; `buttons` are
    // the buttons held (0 when opened otherwise).
    void OpenTitle(int32 index, uint32 buttons);
    // Opens the pop-up menu with its left-top corner at a screen point,
    // tracked in `owner` (which must be running and locked by the caller).
    // A release within `clickToOpen` (screen) leaves it open. Choosing sends
    // the item's message only when `deliversMessage`; Chosen() tells either way.
    status_t OpenPopUp(BWindow* owner, BPoint where, uint32 buttons, BRect clickToOpen,
        bool deliversMessage);
    // Closes every open menu without choosing anything.
    void Close();

    bool IsOpen() const { return !fLevels.empty(); }
    BWindow* Owner() const { return fOwner; }
    // The item chosen since the menus were last opened, null for none.
    BMenuItem* Chosen() const { return fChosen; }

    // Called by a menu whose items changed: what is open of it is shown
    // anew, the menus below it close.
    void MenuChanged(BMenu* menu);
    // Called by a menu that is being deleted: it and the menus below close.
    void MenuGone(BMenu* menu);

private:
    struct Level {
        BMenu* menu = nullptr;
        BRect frame;           // on the screen; for the bar see LevelFrame
        int32 selected = -1;
        int32 window = -1;     // index into fWindows, -1 for the bar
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
    void Hover(BPoint where);
    void Press(BPoint where);
    void Release(BPoint where);
    void KeyDown(BMessage* message);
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
    void HideWindow(int32 window);
    int32 FreeWindow();

    static bool HasItems(const BMenu* menu);
    static std::vector<MenuItemLook> LooksOf(BMenu* menu, BRect bounds, const BFont& font);

    BMenuBar* fBar = nullptr;
    BMenu* fPopUp = nullptr;
    BWindow* fOwner = nullptr;
    std::vector<Level> fLevels;
    std::vector<BMessenger> fWindows;
    uint32 fButtons = 0;
    BPoint fPointer;
    BPoint fPressedAt;
    BRect fClickToOpen;
    bool fSticky = false;            // opened by a click: stays open between clicks
    bool fMovedAway = false;         // the pointer left where the opening press was
    bool fCloseOnRelease = false;    // pressed on the open title again
    bool fDeliversMessage = true;
    BMenuItem* fChosen = nullptr;
};
