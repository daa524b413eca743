/*
 * Keeps an ordered list of owned items, some with submenus, so that menus form a tree linked
 * downwards by Submenu() and upwards by fSuperitem. Insert and Take are the two places that put an
 * item into the list or take one out, and they keep its fMenu in step. Searches run down the tree,
 * while the enabled state and the window are looked up towards the root. Adding, removing and
 * enabling end in ItemsChanged, which tells the tracker when there is one.
 */
#include "Menu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "MenuItem.h"
#include "MenuMetrics.h"
#include "MenuRenderer.h"
#include "MenuTracker.h"
#include "SeparatorItem.h"
#include "Window.h"

BMenu::BMenu(const char* title, menu_layout layout)
    : BView(BRect(0, 0, 0, 0), title, B_FOLLOW_NONE, B_WILL_DRAW),
      fLayout(layout)
{
}

BMenu::BMenu(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
    menu_layout layout)
    : BView(frame, name, resizingMode, flags),
      fLayout(layout)
{
}

BMenu::~BMenu()
{
    if (fTracker != nullptr)
        fTracker->MenuGone(this);
    // An item that still has fMenu set calls back into IndexOf and Take from its destructor.
    // Moving the items to a local list and clearing their fMenu first keeps them from touching
    // this menu's list while they are deleted.
    std::vector<std::unique_ptr<BMenuItem>> items;
    items.swap(fItems);
    for (std::unique_ptr<BMenuItem>& item : items)
        item->fMenu = nullptr;
    items.clear();
}

// #pragma mark - Items

bool BMenu::AddItem(BMenuItem* item)
{
    return Insert(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index)
{
    return Insert(item, index);
}

bool BMenu::AddItem(BMenu* submenu)
{
    return AddItem(submenu, CountItems());
}

bool BMenu::AddItem(BMenu* submenu, int32 index)
{
    // Checked before the item is made, because the new item takes ownership of the submenu and
    // Insert would not delete it on failure. With these tests passed, Insert cannot refuse.
    if (submenu == nullptr || submenu->fSuperitem != nullptr || index < 0
        || index > CountItems())
        return false;
    return Insert(new BMenuItem(submenu), index);
}

bool BMenu::AddSeparatorItem()
{
    return Insert(new BSeparatorItem(), CountItems());
}

bool BMenu::Insert(BMenuItem* item, int32 index)
{
    // Ownership passes only once these tests succeed; after false the caller still has to delete
    // the item. An index equal to CountItems() appends.
    if (item == nullptr || item->fMenu != nullptr || index < 0 || index > CountItems())
        return false;
    fItems.insert(fItems.begin() + index, std::unique_ptr<BMenuItem>(item));
    item->fMenu = this;
    ItemsChanged();
    return true;
}

// Expects a valid index and leaves the call to ItemsChanged to its callers, so that several items
// can go with one notice. The item leaves without a menu and without its highlight, ready to be
// added elsewhere.
std::unique_ptr<BMenuItem> BMenu::Take(int32 index)
{
    std::unique_ptr<BMenuItem> item = std::move(fItems[static_cast<size_t>(index)]);
    fItems.erase(fItems.begin() + index);
    item->fMenu = nullptr;
    item->fSelected = false;
    return item;
}

bool BMenu::RemoveItem(BMenuItem* item)
{
    int32 index = IndexOf(item);
    if (index < 0)
        return false;
    // release() gives up ownership without deleting; the item is now the caller's to delete.
    Take(index).release();
    ItemsChanged();
    return true;
}

BMenuItem* BMenu::RemoveItem(int32 index)
{
    if (index < 0 || index >= CountItems())
        return nullptr;
    BMenuItem* item = Take(index).release();
    ItemsChanged();
    return item;
}

bool BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
    if (index < 0 || index > CountItems() || count < 0)
        return false;
    // With 5 items, index 3 and count 10 this gives 2. An index equal to CountItems() is accepted
    // and removes nothing.
    count = std::min(count, CountItems() - index);
    std::vector<std::unique_ptr<BMenuItem>> removed;
    // The index stays the same because each Take moves the following items up by one.
    for (int32 i = 0; i < count; i++)
        removed.push_back(Take(index));
    // Whatever is open learns of the change before the items go.
    ItemsChanged();
    // Items still held by the local list are deleted when it goes out of scope, so keeping them
    // means releasing each one.
    if (!deleteItems)
        for (std::unique_ptr<BMenuItem>& item : removed)
            item.release();
    return true;
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
    if (index < 0 || index >= CountItems())
        return nullptr;
    return fItems[static_cast<size_t>(index)].get();
}

BMenu* BMenu::SubmenuAt(int32 index) const
{
    BMenuItem* item = ItemAt(index);
    return item != nullptr ? item->Submenu() : nullptr;
}

int32 BMenu::IndexOf(const BMenuItem* item) const
{
    for (size_t i = 0; i < fItems.size(); i++)
        if (fItems[i].get() == item)
            return static_cast<int32>(i);
    return -1;
}

int32 BMenu::IndexOf(const BMenu* submenu) const
{
    for (size_t i = 0; i < fItems.size(); i++)
        if (submenu != nullptr && fItems[i]->Submenu() == submenu)
            return static_cast<int32>(i);
    return -1;
}

BMenuItem* BMenu::FindItem(const char* label) const
{
    if (label == nullptr)
        return nullptr;
    // An item is compared before its own submenu is searched, and that submenu before the next
    // item, so a match deep in the first submenu wins over a later item of this menu.
    for (const std::unique_ptr<BMenuItem>& item : fItems) {
        if (!item->IsSeparator() && strcmp(item->Label(), label) == 0)
            return item.get();
        if (BMenu* submenu = item->Submenu())
            if (BMenuItem* found = submenu->FindItem(label))
                return found;
    }
    return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const
{
    for (const std::unique_ptr<BMenuItem>& item : fItems) {
        if (item->Message() != nullptr && item->Message()->what == command)
            return item.get();
        if (BMenu* submenu = item->Submenu())
            if (BMenuItem* found = submenu->FindItem(command))
                return found;
    }
    return nullptr;
}

BMenuItem* BMenu::FindMarked() const
{
    for (const std::unique_ptr<BMenuItem>& item : fItems)
        if (item->IsMarked())
            return item.get();
    return nullptr;
}

status_t BMenu::SetTargetForItems(BHandler* handler)
{
    status_t result = B_OK;
    for (std::unique_ptr<BMenuItem>& item : fItems) {
        status_t status = item->SetTarget(handler);
        // A failure does not stop the loop; the remaining items still get the target, and the last
        // error is the one returned.
        if (status != B_OK)
            result = status;
    }
    return result;
}

status_t BMenu::SetTargetForItems(BMessenger messenger)
{
    for (std::unique_ptr<BMenuItem>& item : fItems)
        item->SetTarget(messenger);
    return B_OK;
}

// #pragma mark - State

void BMenu::SetEnabled(bool enabled)
{
    if (enabled == fEnabled)
        return;
    fEnabled = enabled;
    // The item's flag is written directly to keep both in step, as BMenuItem::SetEnabled does the
    // other way round. The supermenu is told as well, since it is the one that shows the item.
    if (fSuperitem != nullptr) {
        fSuperitem->fEnabled = enabled;
        if (BMenu* super = Supermenu())
            super->ItemsChanged();
    }
    ItemsChanged();
}

bool BMenu::IsEnabled() const
{
    // Climbs to the root in turns with BMenuItem::IsEnabled, so one disabled menu or item disables
    // all that lies below it.
    return fEnabled && (fSuperitem == nullptr || fSuperitem->IsEnabled());
}

BMenu* BMenu::Supermenu() const
{
    return fSuperitem != nullptr ? fSuperitem->Menu() : nullptr;
}

BMenuItem* BMenu::FindShortcut(uint32 key, uint32 modifiers) const
{
    if (!fEnabled)
        return nullptr;
    // The plain flags are enough here: each level is checked on the way down. A disabled item is
    // not matched, and its submenu, disabled along with it, returns null at once.
    for (const std::unique_ptr<BMenuItem>& item : fItems) {
        if (item->fEnabled && item->MatchesShortcut(key, modifiers))
            return item.get();
        if (BMenu* submenu = item->Submenu())
            if (BMenuItem* found = submenu->FindShortcut(key, modifiers))
                return found;
    }
    return nullptr;
}

BWindow* BMenu::MenuWindow() const
{
    if (BWindow* window = Window())
        return window;
    BMenu* super = Supermenu();
    return super != nullptr ? super->MenuWindow() : nullptr;
}

void BMenu::ItemsChanged()
{
    if (fTracker != nullptr)
        fTracker->MenuChanged(this);
}

// #pragma mark - Layout

BRect BMenu::LayoutColumn()
{
    // Works in two passes: the first finds the widest texts, the second gives every item a frame
    // of the resulting width. Frames are only as current as the last call.
    BFont font;
    GetFont(&font);
    MenuMetrics metrics(font);
    float labels = 0;
    float shortcuts = 0;
    bool arrows = false;
    for (const std::unique_ptr<BMenuItem>& item : fItems) {
        if (item->IsSeparator())
            continue;
        // The widest label and the widest shortcut are added even when they sit in different rows:
        // labels of 40 and 60 with a shortcut of 30 beside the first need 60 + 30. Rounding up
        // keeps the edges on whole pixels.
        labels = std::max(labels, std::ceil(font.StringWidth(item->Label())));
        std::string shortcut = MenuRenderer::ShortcutLabel(item->fShortcut, item->fModifiers);
        if (!shortcut.empty())
            shortcuts = std::max(shortcuts, std::ceil(font.StringWidth(shortcut.c_str())));
        // An empty submenu reserves no room for an arrow.
        if (item->Submenu() != nullptr && item->Submenu()->CountItems() > 0)
            arrows = true;
    }
    float width = metrics.labelLeft + labels + metrics.rightPadding;
    if (shortcuts > 0)
        width += metrics.shortcutGap + shortcuts;
    if (arrows)
        width += metrics.arrowWidth;
    width += metrics.border;
    width = std::max(width, metrics.minimumWidth);

    float y = metrics.border + metrics.verticalPadding;
    for (std::unique_ptr<BMenuItem>& item : fItems) {
        float height = item->IsSeparator() ? metrics.separatorHeight : metrics.itemHeight;
        // A BRect includes its last pixel, hence the - 1. With a border of 1, padding of 2 and
        // items 20 high, the first spans y 3 to 22 and the second starts at 23; after two, bottom
        // is 45, a column 46 pixels high.
        item->fFrame = BRect(metrics.border, y, width - 1 - metrics.border, y + height - 1);
        y += height;
    }
    float bottom = y + metrics.verticalPadding + metrics.border - 1;
    // Keeps a menu without items from shrinking to its border and padding.
    if (fItems.empty())
        bottom = std::max(bottom, metrics.itemHeight);
    return BRect(0, 0, width - 1, bottom);
}
