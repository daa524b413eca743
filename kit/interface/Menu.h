#pragma once
// A list of menu items, shown in a column in a window of its own while it is
// open (a menu of a menu bar, or a submenu of another menu), or in a row
// inside a window (BMenuBar).
//
// Items are changed in the thread of the window the menu belongs to (or with
// that window locked). Changing the items of a menu that is open closes the
// open menus first, so that nothing shown refers to an item that is gone.
//
// Ownership: the menu owns its items (RemoveItem hands an item back to the
// caller); an item owns its submenu.

#include <memory>
#include <vector>

#include "Messenger.h"
#include "View.h"

class BMenuItem;
class MenuTracker;

enum menu_layout { B_ITEMS_IN_ROW = 0, B_ITEMS_IN_COLUMN = 1, B_ITEMS_IN_MATRIX = 2 };

class BMenu : public BView {
public:
    // The title is the menu's name; an item made for the menu shows it.
    explicit BMenu(const char* title, menu_layout layout = B_ITEMS_IN_COLUMN);
    ~BMenu() override;

    // false (and the item stays the caller's) for a null item, one that is
    // in a menu already, or an index beyond the end.
    bool AddItem(BMenuItem* item);
    bool AddItem(BMenuItem* item, int32 index);
    // Adds an item for the submenu (labelled with its title).
    bool AddItem(BMenu* submenu);
    bool AddItem(BMenu* submenu, int32 index);
    bool AddSeparatorItem();
    // The item is the caller's again.
    bool RemoveItem(BMenuItem* item);
    BMenuItem* RemoveItem(int32 index);
    // Removes `count` items from `index` on (fewer when the menu ends
    // before); deletes them or leaves them to whoever holds them. false when
    // the index is outside the menu.
    bool RemoveItems(int32 index, int32 count, bool deleteItems = false);

    int32 CountItems() const { return static_cast<int32>(fItems.size()); }
    BMenuItem* ItemAt(int32 index) const;
    BMenu* SubmenuAt(int32 index) const;
    int32 IndexOf(const BMenuItem* item) const;
    int32 IndexOf(const BMenu* submenu) const;
    // The first item with this label or command, searching the submenus too
    // (depth first, in item order).
    BMenuItem* FindItem(const char* label) const;
    BMenuItem* FindItem(uint32 command) const;
    BMenuItem* FindMarked() const;

    // Sets the target of every item of this menu (not of its submenus).
    status_t SetTargetForItems(BHandler* handler);
    status_t SetTargetForItems(BMessenger messenger);

    // A disabled menu cannot be opened, and neither it nor its submenus
    // answer shortcuts. The item that holds the menu follows.
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const;

    // The item that holds this menu as its submenu, and the menu of that
    // item; null for a menu of its own (a bar, a menu not added).
    BMenuItem* Superitem() const { return fSuperitem; }
    BMenu* Supermenu() const;
    menu_layout Layout() const { return fLayout; }

    // The enabled item, here or in an enabled submenu, whose shortcut is the
    // key (the unshifted character, any case) with these modifiers; null
    // when there is none.
    BMenuItem* FindShortcut(uint32 key, uint32 modifiers) const;

    // The window the menu belongs to: the one its bar is in; null while it
    // is in none. Items without a target send there.
    BWindow* MenuWindow() const;

protected:
    // For menus that are views in a window (BMenuBar).
    BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags, menu_layout layout);

    // The items changed (added, removed, relabelled, enabled...). Closes
    // what is open of this menu; a subclass shown in a window lays out and
    // redraws.
    virtual void ItemsChanged();

private:
    friend class BMenuItem;
    friend class MenuTracker;

    bool Insert(BMenuItem* item, int32 index);
    std::unique_ptr<BMenuItem> Take(int32 index);
    // Places the items one below the other in the menu's font and answers
    // the bounds of the whole column.
    BRect LayoutColumn();

    std::vector<std::unique_ptr<BMenuItem>> fItems;
    menu_layout fLayout;
    bool fEnabled = true;
    BMenuItem* fSuperitem = nullptr;
    MenuTracker* fTracker = nullptr;
};
