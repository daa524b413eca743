/*
 * Aims all items at the application first and then gives "Help" an empty messenger, which leaves
 * it to the menu's window; the reverse order would undo that.
 */
#include "HelpMenu.h"

#include "AppDefs.h"
#include "Application.h"
#include "MenuItem.h"
#include "Message.h"
#include "MessageCodes.h"

HelpMenu::HelpMenu()
    : BMenu("?")
{
    auto* help = new BMenuItem("Help", new BMessage(kMsgHelp), 'H');
    AddItem(help);
    AddSeparatorItem();
    AddItem(new BMenuItem("Documentation", new BMessage(kMsgDocumentation), 'D'));
    AddSeparatorItem();
    AddItem(new BMenuItem("About...", new BMessage(B_ABOUT_REQUESTED)));
    SetTargetForItems(be_app_messenger);
    help->SetTarget(BMessenger());
}
