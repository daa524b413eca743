#pragma once
// One entry of a menu: a label, a model message, a keyboard shortcut, an
// enabled and a marked state, and optionally a submenu.
//
// Invoking sends a copy of the model message with "when" (int64), "source"
// (pointer to the item) and "index" (int32, the item's place in its menu)
// added behind its own fields. It goes to the item's target; an item without
// a target sends it to the window that holds the menu (its preferred
// handler, the window itself unless set otherwise).
//
// Shortcuts: the command key (Ctrl) is always part of them; `modifiers` adds
// B_SHIFT_KEY and/or B_OPTION_KEY, which must then be held, and must not be
// held when the item does not ask for them. The character is compared without
// regard to case, with the key's unshifted character: Shift+Ctrl+2 matches
// the shortcut '2' with B_SHIFT_KEY, never '@'.
//
// An item with a submenu that has a model message of its own is chosen like
// any other item (its message is sent); pointing at it opens the submenu.
// The item owns its submenu and deletes it; the menu owns its items.

#include <memory>
#include <string>

#include "Invoker.h"
#include "Rect.h"

class BMenu;
class BWindow;

class BMenuItem : public BInvoker {
public:
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
    // The label is the submenu's name.
    explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
    // Leaves the menu that holds it, if any.
    ~BMenuItem() override;

    virtual void SetLabel(const char* label);
    const char* Label() const { return fLabel.c_str(); }
    // An item of a disabled menu counts as disabled too.
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const;
    virtual void SetMarked(bool marked);
    bool IsMarked() const { return fMarked; }
    virtual void SetShortcut(char shortcut, uint32 modifiers);
    char Shortcut(uint32* modifiers = nullptr) const;
    // A separator is never enabled, chosen or highlighted.
    virtual bool IsSeparator() const { return false; }

    BMenu* Submenu() const { return fSubmenu.get(); }
    // The menu that holds the item; null while it is in none.
    BMenu* Menu() const { return fMenu; }
    // The item's rectangle in its menu's coordinates, set when the menu lays
    // its items out.
    BRect Frame() const { return fFrame; }
    // Highlighted in an open menu.
    bool IsSelected() const { return fSelected; }

    // B_NOT_ALLOWED for a disabled item, B_BAD_VALUE without a message,
    // B_NO_INIT when the item has no target and no window holds its menu.
    status_t Invoke(BMessage* message = nullptr) override;

    // Does the key (lower case, the unshifted character) with these
    // modifiers select this item's shortcut?
    bool MatchesShortcut(uint32 key, uint32 modifiers) const;
    // The window of the menu tree the item is in; null when there is none.
    BWindow* MenuWindow() const;

private:
    friend class BMenu;
    friend class BMenuBar;
    friend class MenuTracker;

    std::string fLabel;
    std::unique_ptr<BMenu> fSubmenu;
    BMenu* fMenu = nullptr;
    BRect fFrame;
    char fShortcut = 0;
    uint32 fModifiers = 0;
    bool fEnabled = true;
    bool fMarked = false;
    bool fSelected = false;
};
