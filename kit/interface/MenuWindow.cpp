/*
 * Sets up the borderless floating window and forwards items and selection to its single child
 * view, keeping no copy of either.
 */
#include "MenuWindow.h"

#include "MenuItemsView.h"

// A 10 by 10 pixel placeholder frame; MenuWindowPool::Show() places and sizes it.
MenuWindow::MenuWindow()
    : BWindow(BRect(0, 0, 9, 9), "menu", B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL,
          B_AVOID_FOCUS | B_WILL_ACCEPT_FIRST_CLICK | B_NOT_MOVABLE | B_NOT_CLOSABLE
              | B_NOT_ZOOMABLE | B_NOT_MINIMIZABLE | B_NOT_RESIZABLE),
      fView(new MenuItemsView(Bounds()))
{
    AddChild(fView);
}

MenuWindow::~MenuWindow() = default;

void MenuWindow::SetItems(std::vector<MenuItemLook> items, const BFont& font)
{
    fView->SetItems(std::move(items), font);
}

void MenuWindow::SetSelected(int32 index)
{
    fView->SetSelected(index);
}

int32 MenuWindow::Selected() const
{
    return fView->Selected();
}
