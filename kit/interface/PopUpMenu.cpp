/*
 * Hands a menu's opening, closing and state queries to a single MenuTracker that the menu creates
 * and owns; both forms of Go() end in the longer one.
 */
#include "PopUpMenu.h"

#include "DisplayServer.h"
#include "MenuTracker.h"
#include "OS.h"
#include "Window.h"

BPopUpMenu::BPopUpMenu(const char* name, menu_layout layout)
    : BMenu(name, layout),
      fPopUpTracker(std::make_unique<MenuTracker>(this))
{
}

BPopUpMenu::~BPopUpMenu()
{
    fPopUpTracker.reset();
}

BMenuItem* BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway)
{
    return Go(where, deliversMessage, openAnyway, BRect());
}

BMenuItem* BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway,
    BRect clickToOpen)
{
    // A thread without a looper, or whose looper is not a window, gives null here, and the menu
    // then stays shut without any error.
    auto* window = dynamic_cast<BWindow*>(BLooper::LooperForThread(find_thread(nullptr)));
    if (window == nullptr || (CountItems() == 0 && !openAnyway))
        return nullptr;
    uint32 buttons = DisplayServer::Get().PointerButtons();
    fPopUpTracker->OpenPopUp(window, where, buttons, clickToOpen, deliversMessage);
    return nullptr;
}

bool BPopUpMenu::IsOpen() const
{
    return fPopUpTracker->IsOpen();
}

void BPopUpMenu::Close()
{
    fPopUpTracker->Close();
}

BMenuItem* BPopUpMenu::Chosen() const
{
    return fPopUpTracker->Chosen();
}
