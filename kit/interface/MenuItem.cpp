/*
 * Holds one menu entry's state and sends its message when it is chosen. Setters return early when
 * nothing changes and otherwise call the menu's ItemsChanged, so an idle call does not disturb
 * open menus. The enabled state, the window and the index come from the menu in fMenu, and the
 * item shares its enabled flag with its submenu.
 */
#include "MenuItem.h"

#include <cctype>

#include "InterfaceDefs.h"
#include "Menu.h"
#include "OS.h"
#include "Window.h"

namespace {

// The modifiers a shortcut can ask for besides the command key.
constexpr uint32 kShortcutModifiers = B_SHIFT_KEY | B_OPTION_KEY;

}   // namespace

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : fLabel(label != nullptr ? label : ""),
      fShortcut(shortcut),
      fModifiers(modifiers)
{
    SetMessage(message);
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : fSubmenu(submenu)
{
    SetMessage(message);
    if (fSubmenu != nullptr) {
        // The name is copied, so a later change to it does not reach the label.
        fLabel = fSubmenu->Name() != nullptr ? fSubmenu->Name() : "";
        fSubmenu->fSuperitem = this;
    }
}

BMenuItem::~BMenuItem()
{
    if (fMenu != nullptr) {
        int32 index = fMenu->IndexOf(this);
        // Reached when the item is deleted while still in a menu. release() is needed because the
        // list's pointer would otherwise delete the item a second time.
        if (index >= 0)
            fMenu->Take(index).release();
    }
}

void BMenuItem::SetLabel(const char* label)
{
    std::string text = label != nullptr ? label : "";
    if (text == fLabel)
        return;
    fLabel = std::move(text);
    if (fMenu != nullptr)
        fMenu->ItemsChanged();
}

void BMenuItem::SetEnabled(bool enabled)
{
    if (enabled == fEnabled)
        return;
    fEnabled = enabled;
    // Set directly, without a notice from the submenu; the menu holding this item is told below.
    if (fSubmenu != nullptr)
        fSubmenu->fEnabled = enabled;
    if (fMenu != nullptr)
        fMenu->ItemsChanged();
}

bool BMenuItem::IsEnabled() const
{
    return fEnabled && !IsSeparator() && (fMenu == nullptr || fMenu->IsEnabled());
}

void BMenuItem::SetMarked(bool marked)
{
    if (marked == fMarked)
        return;
    fMarked = marked;
    if (fMenu != nullptr)
        fMenu->ItemsChanged();
}

void BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
    if (shortcut == fShortcut && modifiers == fModifiers)
        return;
    fShortcut = shortcut;
    fModifiers = modifiers;
    if (fMenu != nullptr)
        fMenu->ItemsChanged();
}

char BMenuItem::Shortcut(uint32* modifiers) const
{
    if (modifiers != nullptr)
        *modifiers = fModifiers;
    return fShortcut;
}

bool BMenuItem::MatchesShortcut(uint32 key, uint32 modifiers) const
{
    if (fShortcut == 0 || (modifiers & B_COMMAND_KEY) == 0)
        return false;
    // The cast keeps characters above 127 from reaching tolower as negative values, for which it
    // is undefined.
    uint32 own = static_cast<uint32>(std::tolower(static_cast<unsigned char>(fShortcut)));
    // Modifiers outside the mask are ignored. Shortcut 'S' with B_SHIFT_KEY matches key 's' with
    // command and shift held, but not with command alone or with option added.
    return own == key && (modifiers & kShortcutModifiers) == (fModifiers & kShortcutModifiers);
}

BWindow* BMenuItem::MenuWindow() const
{
    return fMenu != nullptr ? fMenu->MenuWindow() : nullptr;
}

status_t BMenuItem::Invoke(BMessage* message)
{
    if (!IsEnabled())
        return B_NOT_ALLOWED;
    const BMessage* model = message != nullptr ? message : Message();
    if (model == nullptr)
        return B_BAD_VALUE;
    // The fields go into a copy, so the model does not gather another set with each call.
    BMessage copy(*model);
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", this);
    copy.AddInt32("index", fMenu != nullptr ? fMenu->IndexOf(this) : -1);
    // An item with a target of its own sends there; the window below is only the fallback, with
    // the same reply handler and timeout.
    if (Messenger().IsValid())
        return BInvoker::Invoke(&copy);
    BWindow* window = MenuWindow();
    if (window == nullptr)
        return B_NO_INIT;
    return BMessenger(nullptr, window).SendMessage(&copy, HandlerForReply(), Timeout());
}
