/*
 * Builds the menu from a small table whose row number doubles as the window number passed in.
 */
#include "WindowsMenu.h"

#include "Application.h"
#include "MenuItem.h"
#include "Message.h"
#include "MessageCodes.h"

WindowsMenu::WindowsMenu(long which)
    : BMenu("Windows")
{
    struct Entry {
        const char* label;
        uint32 what;
        char shortcut;
    };
    static constexpr Entry kEntries[] = {
        {"Pattern", kMsgShowPatternWindow, '0'},
        {"Song", kMsgShowSongWindow, '1'},
        {"Drumset", kMsgShowDrumsetWindow, '2'},
    };
    for (long i = 0; i < 3; ++i) {
        auto* item = new BMenuItem(kEntries[i].label, new BMessage(kEntries[i].what),
            kEntries[i].shortcut);
        // The window's own entry is disabled: 0 greys out "Pattern". A number outside 0 to 2
        // leaves all three enabled.
        item->SetEnabled(i != which);
        AddItem(item);
    }
    SetTargetForItems(be_app_messenger);
    AddSeparatorItem();
    // Added after the targets are set, so it goes to the menu's own window.
    AddItem(new BMenuItem("Move all to this workspace", new BMessage(kMsgMoveToWorkspace)));
}
