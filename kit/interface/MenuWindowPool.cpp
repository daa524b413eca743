/*
 * Hands out menu windows by index and works out where a menu goes on the screen. Take() reserves a
 * slot, Show() and ShowSelected() update its window, and Give() hides the window and frees the
 * slot. The two vectors run in parallel and never shrink, so an index from Take() stays valid as
 * long as the pool.
 */
#include "MenuWindowPool.h"

#include "DisplayServer.h"
#include "MenuWindow.h"
#include "TargetLock.h"

namespace {

// The menu window a messenger targets; only while its lock is held.
MenuWindow* WindowOf(const BMessenger& messenger)
{
    BLooper* looper = nullptr;
    messenger.Target(&looper);
    return dynamic_cast<MenuWindow*>(looper);
}

}   // namespace

MenuWindowPool::~MenuWindowPool()
{
    for (const BMessenger& messenger : fWindows) {
        if (!messenger.LockTarget())
            continue;
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        // Quit() needs the looper locked and ends it together with its lock, so no unlock follows.
        looper->Quit();
    }
}

int32 MenuWindowPool::Take()
{
    for (size_t i = 0; i < fInUse.size(); i++) {
        if (!fInUse[i]) {
            fInUse[i] = true;
            return static_cast<int32>(i);
        }
    }
    fWindows.push_back(BMessenger(new MenuWindow()));
    fInUse.push_back(true);
    return static_cast<int32>(fWindows.size()) - 1;
}

void MenuWindowPool::Give(int32 index)
{
    fInUse[static_cast<size_t>(index)] = false;
    const BMessenger& messenger = fWindows[static_cast<size_t>(index)];
    auto hold = lock_target(messenger);
    if (MenuWindow* window = hold ? WindowOf(messenger) : nullptr)
        if (!window->IsHidden())
            window->Hide();
}

void MenuWindowPool::Show(int32 index, std::vector<MenuItemLook> looks, const BFont& font,
    BRect frame)
{
    const BMessenger& messenger = fWindows[static_cast<size_t>(index)];
    auto hold = lock_target(messenger);
    MenuWindow* window = hold ? WindowOf(messenger) : nullptr;
    if (window == nullptr)
        return;
    window->SetItems(std::move(looks), font);
    window->MoveTo(frame.LeftTop());
    window->ResizeTo(frame.Width(), frame.Height());
    window->UpdateIfNeeded();
    if (window->IsHidden())
        window->Show();
}

void MenuWindowPool::ShowSelected(int32 index, int32 item)
{
    const BMessenger& messenger = fWindows[static_cast<size_t>(index)];
    auto hold = lock_target(messenger);
    if (MenuWindow* window = hold ? WindowOf(messenger) : nullptr) {
        window->SetSelected(item);
        window->UpdateIfNeeded();
    }
}

BRect MenuWindowPool::Place(BRect bounds, BPoint leftTop, BRect avoid, bool besides)
{
    BRect frame = bounds.OffsetToCopy(leftTop);
    BRect screen = DisplayServer::Get().ScreenFrameFor(avoid);
    if (frame.right > screen.right) {
        // The submenu's right edge lands on avoid.left: with that at 700 and a Width() of 99, it
        // spans 601 to 700.
        if (besides)
            frame.OffsetTo(avoid.left - bounds.Width(), frame.top);
        else
            frame.OffsetBy(screen.right - frame.right, 0);
    }
    // Tested after the right edge, so a menu wider than the screen keeps its left side visible.
    if (frame.left < screen.left)
        frame.OffsetBy(screen.left - frame.left, 0);
    if (frame.bottom > screen.bottom) {
        // Going above ends the menu one row over the title: title top 500 and Height() 149 give
        // rows 350 to 499.
        if (!besides && avoid.top - screen.top > screen.bottom - avoid.bottom)
            frame.OffsetTo(frame.left, avoid.top - 1 - bounds.Height());
        else
            frame.OffsetBy(0, screen.bottom - frame.bottom);
    }
    // Last, so the top wins when the menu is too tall.
    if (frame.top < screen.top)
        frame.OffsetBy(0, screen.top - frame.top);
    return frame;
}
