/*
 * Runs a menu session as a stack of levels. OpenTitle takes the pointer and keyboard, pushes the
 * bar and lets SwitchTitle open the first menu; MessageReceived then turns input into selecting,
 * opening, closing or choosing. Levels are added and removed only at the end of fLevels, so a menu
 * closes after those opened from it. Close empties the stack, but the tracker stays attached to
 * its window until keys pressed in the menus are up again.
 */
#include "MenuTracker.h"

#include <algorithm>
#include <cmath>

#include "AppDefs.h"
#include "DisplayServer.h"
#include "Keys.h"
#include "Menu.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "MenuMetrics.h"
#include "MenuRenderer.h"
#include "MenuWindow.h"
#include "MenuWindowPool.h"

namespace {

// How far the pointer may wander from the opening press before a release
// counts as the end of a drag rather than as a click.
constexpr float kClickSlop = 3;

// Posted to the tracker itself to show menus whose items changed.
constexpr uint32 kMsgRefresh = '_MRF';

}   // namespace

MenuTracker::MenuTracker(BMenuBar* bar)
    : BHandler("menu tracker"),
      fBar(bar)
{
}

MenuTracker::~MenuTracker()
{
    // Close alone can leave the tracker attached to the window while a key is held, so destruction
    // goes through Detach.
    Detach();
}

// #pragma mark - Opening and closing

void MenuTracker::OpenTitle(int32 index, uint32 buttons)
{
    BWindow* owner = fBar->Window();
    BMenuItem* title = fBar->ItemAt(index);
    if (owner == nullptr || title == nullptr || !title->IsEnabled() || IsOpen())
        return;
    Begin(owner, buttons);
    // The bar's level keeps window at -1, which is what IsBar tests. It must be on the stack
    // before SwitchTitle, which selects in level 0.
    Level bar;
    bar.menu = fBar;
    fLevels.push_back(bar);
    static_cast<BMenu*>(fBar)->fTracker = this;
    SwitchTitle(index);
}

void MenuTracker::OpenFromKeyboard()
{
    for (int32 i = 0; i < fBar->CountItems() && !IsOpen(); i++)
        if (fBar->ItemAt(i)->IsEnabled())
            OpenTitle(i, 0);
    // An enabled title may have no items to show; then the bar is the only level and there is
    // nothing to highlight below it.
    if (IsOpen() && Deepest() > 0)
        SelectFirst(1);
}

void MenuTracker::Close()
{
    if (!IsOpen())
        return;
    CloseLevelsAfter(-1);
    End();
}

void MenuTracker::Detach()
{
    Close();
    // End keeps the window while fKeysHeld is not empty, so the rest is dropped here. If End has
    // already let go, fOwner is null and this changes nothing.
    ReleaseKeyboard();
}

void MenuTracker::Begin(BWindow* owner, uint32 buttons)
{
    fOwner = owner;
    // A key held since the last session may have kept the tracker attached, in which case it must
    // not be added again.
    if (Looper() == nullptr)
        owner->AddHandler(this);
    owner->SetKeyboardGrab(this);
    fKeysHeld.clear();
    DisplayServer& server = DisplayServer::Get();
    fButtons = buttons;
    fPointer = server.PointerPosition();
    // The press being handled says where it happened, while the pointer may have moved on since;
    // the server's position is the fallback.
    if (BMessage* current = owner->CurrentMessage())
        if (current->what == B_MOUSE_DOWN)
            fPointer = current->GetPoint("screen_where", fPointer);
    fPressedAt = fPointer;
    // Without a held button there is no opening release to wait for, so the menus count as clicked
    // open from the start.
    fSticky = buttons == 0;
    fMovedAway = false;
    fCloseOnRelease = false;
    server.SetPointerGrab(BMessenger(this));
}

void MenuTracker::End()
{
    if (DisplayServer::IsRunning())
        DisplayServer::Get().ReleasePointerGrab(BMessenger(this));
    // The releases of keys the menus took (the Enter that chose) stay the
    // menus' too; the window never saw those keys go down.
    if (fKeysHeld.empty())
        ReleaseKeyboard();
}

void MenuTracker::ReleaseKeyboard()
{
    fKeysHeld.clear();
    if (fOwner != nullptr) {
        // A grab that another handler has taken in the meantime is left alone.
        if (fOwner->KeyboardGrab() == this)
            fOwner->SetKeyboardGrab(nullptr);
        fOwner->RemoveHandler(this);
    }
    fOwner = nullptr;
}

// #pragma mark - Input

void MenuTracker::PassOn(BWindow* owner, BMessage* message)
{
    bool grabbed = owner->KeyboardGrab() == this;
    // The grab is lifted during the dispatch so that the key goes to the window's own handling and
    // not back to the tracker.
    if (grabbed)
        owner->SetKeyboardGrab(nullptr);
    owner->DispatchMessage(message, owner);
    // Handling the key may have ended the tracker's hold on this window, so the grab is taken back
    // only if fOwner is unchanged.
    if (grabbed && fOwner == owner)
        owner->SetKeyboardGrab(this);
}

void MenuTracker::KeyMessage(BMessage* message)
{
    uint32 key = static_cast<uint32>(message->GetInt32("key", 0));
    auto held = std::find(fKeysHeld.begin(), fKeysHeld.end(), key);
    bool up = message->what == B_KEY_UP || message->what == B_UNMAPPED_KEY_UP;
    // A release is swallowed only if the menus took its press. After closing, the last such
    // release lets go of the window.
    if (up && held != fKeysHeld.end()) {
        fKeysHeld.erase(held);
        if (!IsOpen() && fKeysHeld.empty())
            ReleaseKeyboard();
        return;
    }
    if (IsOpen() && message->what == B_KEY_DOWN) {
        // A held key repeats its B_KEY_DOWN; it is listed once, so that one release clears it.
        if (std::find(fKeysHeld.begin(), fKeysHeld.end(), key) == fKeysHeld.end())
            fKeysHeld.push_back(key);
        KeyDown(message);
        return;
    }
    // Modifier keys, and the releases of keys that went down before the
    // menus opened, are the window's as ever; once the menus are closed,
    // everything is.
    BWindow* owner = fOwner;
    // ReleaseKeyboard sets fOwner to null, which is why the window was copied first. PassOn then
    // finds no grab to restore.
    if (!IsOpen())
        ReleaseKeyboard();
    PassOn(owner, message);
}

void MenuTracker::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case B_MOUSE_MOVED:
        case B_MOUSE_DOWN:
        case B_MOUSE_UP:
            // Pointer messages still queued when the menus close are dropped, since the methods
            // below need at least the bar on the stack.
            if (IsOpen())
                PointerChanged(message->GetPoint("screen_where", fPointer),
                    static_cast<uint32>(message->GetInt32("buttons", 0)));
            break;
        case B_KEY_DOWN:
        case B_KEY_UP:
        case B_UNMAPPED_KEY_DOWN:
        case B_UNMAPPED_KEY_UP:
            if (fOwner != nullptr)
                KeyMessage(message);
            break;
        case kMsgRefresh:
            RefreshStaleLevels();
            break;
        default:
            BHandler::MessageReceived(message);
            break;
    }
}

// Movement is handled before buttons, so a press or release meets menus already updated for its
// position. Only the change between no button and some button counts: a second button pressed
// while one is held is no new press, and the release comes when the last one goes up.
void MenuTracker::PointerChanged(BPoint where, uint32 buttons)
{
    bool wasDown = fButtons != 0;
    bool isDown = buttons != 0;
    bool moved = where != fPointer;
    BPoint from = fPointer;
    fButtons = buttons;
    fPointer = where;
    // A move from x 100 to 103 still counts as a click, one to 104 as a drag. The flag stays set
    // for the session even if the pointer returns.
    if (std::fabs(where.x - fPressedAt.x) > kClickSlop
        || std::fabs(where.y - fPressedAt.y) > kClickSlop)
        fMovedAway = true;
    if (moved)
        Hover(from, where);
    if (!IsOpen())
        return;
    if (!wasDown && isDown)
        Press(where);
    else if (wasDown && !isDown)
        Release(where);
}

void MenuTracker::Hover(BPoint from, BPoint where)
{
    Hit hit = HitTest(where);
    // Each move is judged against the position just before it, so the first move that turns away
    // from the submenu selects the item under the pointer.
    if (hit.level >= 0 && !IsBar(hit.level) && hit.level < Deepest()
        && HeadsFor(hit.level + 1, from, where))
        return;
    if (hit.level < 0) {
        // Outside every menu the innermost one loses its highlight; the
        // items that lead to it keep theirs.
        if (!IsBar(Deepest()))
            Select(Deepest(), -1);
        return;
    }
    if (IsBar(hit.level)) {
        // Moving within the open title must not close and reopen its menu, and the space beside
        // the titles leaves the current one open.
        if (hit.item >= 0 && hit.item != fLevels[0].selected)
            SwitchTitle(hit.item);
        return;
    }
    BMenuItem* item = fLevels[static_cast<size_t>(hit.level)].menu->ItemAt(hit.item);
    bool selectable = item != nullptr && item->IsEnabled();
    // The submenu already open for this item stays, but not what was opened from it: with levels 2
    // and 3 open, hovering over level 2's parent item in level 1 closes only level 3.
    bool keepSubmenu = selectable && hit.level < Deepest()
        && fLevels[static_cast<size_t>(hit.level) + 1].menu == item->Submenu();
    CloseLevelsAfter(keepSubmenu ? hit.level + 1 : hit.level);
    Select(hit.level, selectable ? hit.item : -1);
    // OpenSubmenu works from the level's selected item, so Select has to come first.
    if (selectable && !keepSubmenu)
        OpenSubmenu(hit.level);
}

bool MenuTracker::HeadsFor(int32 levelIndex, BPoint from, BPoint where) const
{
    // The pointer is on its way from the item that opened the submenu into
    // the submenu when it stays within the triangle between where it was and
    // the submenu's near edge: the items it crosses are not meant.
    BRect submenu = fLevels[static_cast<size_t>(levelIndex)].frame;
    // The near edge is the one facing the start: left for a submenu on the right, right for one on
    // the left. A start between the two has no such edge.
    float edge;
    if (from.x < submenu.left)
        edge = submenu.left;
    else if (from.x > submenu.right)
        edge = submenu.right;
    else
        return false;
    BPoint top(edge, submenu.top);
    BPoint bottom(edge, submenu.bottom);
    auto side = [](BPoint a, BPoint b, BPoint p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    // The sign of side tells on which side of a line a point lies, and three equal signs mean
    // inside. From (0, 50) to an edge at x 100 with y from 0 to 100, moving to (10, 50) gives 500,
    // 9000 and 500, which is inside. Moving straight down to (0, 60) gives 1000, 10000 and -1000,
    // which is outside.
    float s1 = side(from, top, where);
    float s2 = side(top, bottom, where);
    float s3 = side(bottom, from, where);
    return (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
}

void MenuTracker::Press(BPoint where)
{
    if (!fSticky)
        return;
    Hit hit = HitTest(where);
    // A press outside the menus or on an empty part of the bar cancels. A press on a menu item
    // does nothing yet; its release chooses.
    if (hit.level < 0 || (IsBar(hit.level) && hit.item < 0)) {
        Close();
        return;
    }
    // Closing waits for the release, so that the menus still hold the pointer and take it. Moving
    // off the bar before letting go withdraws the closing.
    if (IsBar(hit.level) && hit.item == fLevels[0].selected)
        fCloseOnRelease = true;
}

void MenuTracker::Release(BPoint where)
{
    Hit hit = HitTest(where);
    if (fCloseOnRelease) {
        fCloseOnRelease = false;
        if (hit.level == 0 && IsBar(0) && hit.item == fLevels[0].selected) {
            Close();
            return;
        }
    }
    // This release ends the press that opened the menus: a click (no drag)
    // leaves them open for the next click.
    bool opening = !fSticky;
    // A press at (40, 8) released at (42, 9) lands here and leaves the menu open. After a drag the
    // same release goes on to choose or cancel.
    if (opening && !fMovedAway) {
        fSticky = true;
        return;
    }
    // A drag that ends outside cancels. Menus that were clicked open ignore the release, as a
    // press outside would already have closed them.
    if (hit.level < 0) {
        if (opening)
            Close();
        return;
    }
    // A title without a submenu acts as an item of its own; elsewhere on the bar the drag ends
    // with the menus left open.
    if (IsBar(hit.level)) {
        BMenuItem* title = fBar->ItemAt(hit.item);
        if (title != nullptr && title->Submenu() == nullptr && title->IsEnabled())
            Choose(title);
        else
            fSticky = true;
        return;
    }
    BMenuItem* item = fLevels[static_cast<size_t>(hit.level)].menu->ItemAt(hit.item);
    if (item == nullptr || !item->IsEnabled()) {
        if (opening)
            Close();
        return;
    }
    // An item that only leads to a submenu is not chosen and the menus stay open. With a message
    // of its own it is chosen like a plain item.
    if (item->Submenu() != nullptr && item->Message() == nullptr) {
        fSticky = true;
        return;
    }
    Choose(item);
}

void MenuTracker::KeyDown(BMessage* message)
{
    uint32 modifiers = static_cast<uint32>(message->GetInt32("modifiers", 0));
    if ((modifiers & B_COMMAND_KEY) != 0) {
        // Ctrl+Escape, which opens the menus, closes them again; any other
        // shortcut closes them and the window handles the key as if they had
        // never been open.
        uint32 key = static_cast<uint32>(message->GetInt32("key", 0));
        // The key is taken off the list before Close, so that its release reaches the window that
        // gets its press. Escape stays listed and its release is swallowed.
        if (key != B_ESCAPE_KEY) {
            fKeysHeld.erase(std::remove(fKeysHeld.begin(), fKeysHeld.end(), key),
                fKeysHeld.end());
        }
        // Close can set fOwner to null, so the window is kept for PassOn.
        BWindow* owner = fOwner;
        Close();
        if (key != B_ESCAPE_KEY)
            PassOn(owner, message);
        return;
    }
    const char* bytes = message->GetString("bytes", "");
    switch (static_cast<uint8>(bytes[0])) {
        case B_ESCAPE:
            CloseInnermost();
            break;
        case B_UP_ARROW:
            MoveSelection(-1);
            break;
        case B_DOWN_ARROW:
            MoveSelection(1);
            break;
        case B_RIGHT_ARROW:
            GoRight();
            break;
        case B_LEFT_ARROW:
            GoLeft();
            break;
        case B_ENTER:
        case B_SPACE:
            ChooseSelected();
            break;
        default:
            break;
    }
}

void MenuTracker::MoveSelection(int32 direction)
{
    int32 deepest = Deepest();
    if (IsBar(deepest))
        return;
    Level& level = fLevels[static_cast<size_t>(deepest)];
    int32 count = level.menu->CountItems();
    int32 index = level.selected;
    // With nothing selected the walk starts just outside the list, so down tries item 0 first and
    // up the last item.
    if (index < 0)
        index = direction > 0 ? -1 : count;
    for (int32 i = 0; i < count; i++) {
        // Adding count keeps the remainder from going negative: with 5 items, up from 0 gives (0 -
        // 1 + 5) % 5 = 4. After count steps without an enabled item the selection stays as it was.
        index = (index + direction + count) % count;
        BMenuItem* item = level.menu->ItemAt(index);
        if (item != nullptr && item->IsEnabled()) {
            CloseLevelsAfter(deepest);
            Select(deepest, index);
            return;
        }
    }
}

// Enters the selected item's submenu if it has items, and otherwise moves on to the next title,
// even from deep inside a submenu.
void MenuTracker::GoRight()
{
    int32 deepest = Deepest();
    if (!IsBar(deepest)) {
        Level& level = fLevels[static_cast<size_t>(deepest)];
        BMenuItem* item = level.menu->ItemAt(level.selected);
        if (item != nullptr && item->IsEnabled() && HasItems(item->Submenu())) {
            OpenSubmenu(deepest);
            if (Deepest() > deepest)
                SelectFirst(Deepest());
            return;
        }
    }
    int32 count = fBar->CountItems();
    if (count == 0)
        return;
    // With 4 titles, 3 is followed by 0. A disabled or empty title is highlighted too but opens no
    // menu, hence the check for a level 1.
    SwitchTitle((fLevels[0].selected + 1) % count);
    if (Deepest() > 0)
        SelectFirst(1);
}

void MenuTracker::GoLeft()
{
    int32 deepest = Deepest();
    // In a submenu this only steps back to the parent, whose item stays highlighted. A menu
    // hanging from the bar gives way to the previous title instead.
    if (deepest >= 1 && !IsBar(deepest - 1)) {
        CloseLevelsAfter(deepest - 1);
        return;
    }
    int32 count = fBar->CountItems();
    if (count == 0)
        return;
    SwitchTitle((fLevels[0].selected - 1 + count) % count);
    if (Deepest() > 0)
        SelectFirst(1);
}

void MenuTracker::ChooseSelected()
{
    int32 deepest = Deepest();
    Level& level = fLevels[static_cast<size_t>(deepest)];
    BMenuItem* item = level.menu->ItemAt(level.selected);
    if (item == nullptr || !item->IsEnabled())
        return;
    if (item->Submenu() != nullptr && item->Message() == nullptr) {
        // With the bar as the deepest level there is no open menu to go on from, and the key does
        // nothing.
        if (!IsBar(deepest))
            GoRight();
        return;
    }
    Choose(item);
}

void MenuTracker::CloseInnermost()
{
    int32 deepest = Deepest();
    if (deepest >= 1 && !IsBar(deepest - 1))
        CloseLevelsAfter(deepest - 1);
    else
        Close();
}

void MenuTracker::Choose(BMenuItem* item)
{
    // The item is not touched after Invoke, and Close does nothing if invoking it has already
    // ended the session.
    item->Invoke();
    Close();
}

// #pragma mark - Levels

BRect MenuTracker::LevelFrame(int32 level) const
{
    // The bar's level has no stored frame; its place is worked out from the view on each call.
    if (IsBar(level))
        return fBar->ConvertToScreen(fBar->Bounds());
    return fLevels[static_cast<size_t>(level)].frame;
}

BRect MenuTracker::ItemFrame(int32 level, int32 item) const
{
    BMenuItem* menuItem = fLevels[static_cast<size_t>(level)].menu->ItemAt(item);
    if (menuItem == nullptr)
        return BRect();
    if (IsBar(level))
        return fBar->ConvertToScreen(menuItem->Frame());
    // Item frames are relative to their menu: an item at top 3 in a menu at y 200 starts at 203 on
    // the screen.
    return menuItem->Frame().OffsetByCopy(fLevels[static_cast<size_t>(level)].frame.LeftTop());
}

MenuTracker::Hit MenuTracker::HitTest(BPoint where) const
{
    // The innermost menu is tested first, so it wins where menus overlap. A point on a menu but on
    // none of its items gives the level with item -1.
    for (int32 level = Deepest(); level >= 0; level--) {
        if (!LevelFrame(level).Contains(where))
            continue;
        Hit hit;
        hit.level = level;
        int32 count = fLevels[static_cast<size_t>(level)].menu->CountItems();
        for (int32 i = 0; i < count; i++) {
            if (ItemFrame(level, i).Contains(where)) {
                hit.item = i;
                break;
            }
        }
        return hit;
    }
    return Hit();
}

void MenuTracker::Select(int32 levelIndex, int32 item)
{
    Level& level = fLevels[static_cast<size_t>(levelIndex)];
    if (level.selected == item)
        return;
    // The items carry their own highlight flag, which has to be cleared on the old one before its
    // index is overwritten.
    if (BMenuItem* old = level.menu->ItemAt(level.selected))
        old->fSelected = false;
    level.selected = item;
    if (BMenuItem* now = level.menu->ItemAt(item))
        now->fSelected = true;
    if (IsBar(levelIndex)) {
        fBar->SelectTitle(item);
        return;
    }
    fWindows.ShowSelected(level.window, item);
}

void MenuTracker::SelectFirst(int32 levelIndex)
{
    BMenu* menu = fLevels[static_cast<size_t>(levelIndex)].menu;
    for (int32 i = 0; i < menu->CountItems(); i++) {
        if (menu->ItemAt(i)->IsEnabled()) {
            Select(levelIndex, i);
            return;
        }
    }
}

void MenuTracker::SwitchTitle(int32 index)
{
    // The old title's menus go first, because OpenLevel adds at the end and the new menu must
    // become level 1.
    CloseLevelsAfter(0);
    Select(0, index);
    BMenuItem* title = fBar->ItemAt(index);
    if (title == nullptr || !title->IsEnabled() || !HasItems(title->Submenu()))
        return;
    BRect frame = ItemFrame(0, index);
    // The bar's bottom row belongs to the bar, so the menu starts one pixel below it.
    OpenLevel(title->Submenu(), BPoint(frame.left, LevelFrame(0).bottom + 1), frame, false);
}

void MenuTracker::OpenSubmenu(int32 levelIndex)
{
    Level& level = fLevels[static_cast<size_t>(levelIndex)];
    BMenuItem* item = level.menu->ItemAt(level.selected);
    if (item == nullptr || !item->IsEnabled() || !HasItems(item->Submenu()))
        return;
    BFont font;
    item->Submenu()->GetFont(&font);
    MenuMetrics metrics(font);
    BRect itemFrame = ItemFrame(levelIndex, level.selected);
    BRect parent = level.frame;
    // Going up by border and padding puts the submenu's first item level with its parent item: an
    // item at y 100 with border 1 and padding 2 gives a top of 97.
    BPoint leftTop(parent.right, itemFrame.top - metrics.border - metrics.verticalPadding);
    OpenLevel(item->Submenu(), leftTop, parent, true);
}

void MenuTracker::OpenLevel(BMenu* menu, BPoint leftTop, BRect avoid, bool besides)
{
    Level level;
    level.menu = menu;
    level.window = fWindows.Take();
    menu->fTracker = this;
    ShowLevel(level, leftTop, avoid, besides);
    // Adding a level can move the others in memory, so references to a Level must not be used
    // after this call. The rectangles are passed by value for the same reason.
    fLevels.push_back(level);
}

void MenuTracker::ShowLevel(Level& level, BPoint leftTop, BRect avoid, bool besides)
{
    BFont font;
    level.menu->GetFont(&font);
    // The layout has to come before LooksOf, which copies the items' frames.
    BRect bounds = level.menu->LayoutColumn();
    level.frame = MenuWindowPool::Place(bounds, leftTop, avoid, besides);
    fWindows.Show(level.window, LooksOf(level.menu, bounds, font), font, level.frame);
}

void MenuTracker::CloseLevelsAfter(int32 levelIndex)
{
    // Passing -1 removes the bar as well and so makes IsOpen false.
    while (Deepest() > levelIndex) {
        Level& level = fLevels.back();
        if (BMenuItem* item = level.menu->ItemAt(level.selected))
            item->fSelected = false;
        level.menu->fTracker = nullptr;
        if (level.window >= 0)
            fWindows.Give(level.window);
        else
            fBar->SelectTitle(-1);
        fLevels.pop_back();
    }
}

// #pragma mark - Changes

void MenuTracker::MenuChanged(BMenu* menu)
{
    for (int32 i = 0; i <= Deepest(); i++) {
        Level& level = fLevels[static_cast<size_t>(i)];
        if (level.menu != menu)
            continue;
        if (IsBar(i)) {
            Close();
            return;
        }
        // The items below, and the highlighted one, may be gone already.
        CloseLevelsAfter(i);
        // The old index may name another item by now, so the flag is cleared on each item instead.
        for (int32 j = 0; j < menu->CountItems(); j++)
            menu->ItemAt(j)->fSelected = false;
        level.selected = -1;
        // Only the first change posts a message; further ones find stale set until
        // RefreshStaleLevels clears it.
        if (!level.stale && Looper() != nullptr) {
            level.stale = true;
            Looper()->PostMessage(kMsgRefresh, this);
        }
        return;
    }
}

void MenuTracker::RefreshStaleLevels()
{
    for (int32 i = 0; i <= Deepest(); i++) {
        Level& level = fLevels[static_cast<size_t>(i)];
        if (!level.stale)
            continue;
        level.stale = false;
        // An emptied menu closes together with the levels after it, which leaves nothing more to
        // check.
        if (!HasItems(level.menu)) {
            if (i == 0)
                Close();
            else
                CloseLevelsAfter(i - 1);
            return;
        }
        // The menu is placed from its old corner, with its size following the new items.
        ShowLevel(level, level.frame.LeftTop(), level.frame, false);
    }
}

// Losing level 2 of a stack from 0 to 3 closes 3 and 2 and leaves level 1 open; losing the bar
// ends the session.
void MenuTracker::MenuGone(BMenu* menu)
{
    for (int32 i = 0; i <= Deepest(); i++) {
        if (fLevels[static_cast<size_t>(i)].menu != menu)
            continue;
        if (i == 0)
            Close();
        else
            CloseLevelsAfter(i - 1);
        return;
    }
}

// #pragma mark - What open menus show

bool MenuTracker::HasItems(const BMenu* menu)
{
    return menu != nullptr && menu->CountItems() > 0;
}

std::vector<MenuItemLook> MenuTracker::LooksOf(BMenu* menu, BRect bounds, const BFont& font)
{
    MenuMetrics metrics(font);
    // One item with a filled submenu reserves the arrow column for the whole menu, so that all
    // shortcuts end at the same place.
    bool arrows = false;
    for (int32 i = 0; i < menu->CountItems(); i++)
        if (HasItems(menu->ItemAt(i)->Submenu()))
            arrows = true;
    // bounds.right is the last pixel column, hence the 1. With right 149, border 1, padding 12 and
    // arrows 14 wide, shortcuts end at 123.
    float shortcutRight = bounds.right + 1 - metrics.border - metrics.rightPadding
        - (arrows ? metrics.arrowWidth : 0);
    std::vector<MenuItemLook> looks;
    for (int32 i = 0; i < menu->CountItems(); i++) {
        BMenuItem* item = menu->ItemAt(i);
        MenuItemLook look;
        look.separator = item->IsSeparator();
        look.label = item->Label();
        uint32 modifiers = 0;
        char shortcut = item->Shortcut(&modifiers);
        look.shortcut = MenuRenderer::ShortcutLabel(shortcut, modifiers);
        look.frame = item->Frame();
        look.shortcutRight = shortcutRight;
        look.enabled = item->IsEnabled();
        look.marked = item->IsMarked();
        look.submenu = HasItems(item->Submenu());
        looks.push_back(std::move(look));
    }
    return looks;
}
