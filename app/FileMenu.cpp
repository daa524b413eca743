/*
 * Builds the fixed items once in the constructor and refills the submenu of "Open..." on each call
 * of UpdateRecentFiles, which the constructor also uses for the first filling. Items carry just a
 * message code, and their target decides who acts on it. The recent paths are read from gPrefs
 * under its lock.
 */
#include "FileMenu.h"

#include <string>

#include "App.h"
#include "AppDefs.h"
#include "InterfaceDefs.h"
#include "MenuItem.h"
#include "Message.h"
#include "MessageCodes.h"
#include "Prefs.h"
#include "ScopedLock.h"

namespace {

constexpr char kOpenLabel[] = "Open...";

// The text up to and including the last separator; empty when there is none.
std::string DirectoryPart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

BMenuItem* AddCommand(BMenu* menu, const char* label, uint32 what, char shortcut,
    uint32 modifiers = 0)
{
    auto* item = new BMenuItem(label, new BMessage(what), shortcut, modifiers);
    menu->AddItem(item);
    return item;
}

}   // namespace

FileMenu::FileMenu()
    : BMenu("File")
{
    AddCommand(this, "New", kMsgNewSong, 'N');
    // This item has both a submenu and a message of its own. Its label is the submenu's name, by
    // which UpdateRecentFiles finds it again.
    auto* open = new BMenuItem(new BMenu(kOpenLabel), new BMessage(kMsgOpen));
    open->SetShortcut('O', 0);
    AddItem(open);
    AddSeparatorItem();
    AddCommand(this, "Save", kMsgSave, 'S');
    AddCommand(this, "Save as...", kMsgSaveAs, 'S', B_SHIFT_KEY);
    AddSeparatorItem();
    AddCommand(this, "About...", B_ABOUT_REQUESTED, 0);
    AddSeparatorItem();
    BMenuItem* close = AddCommand(this, "Close", B_QUIT_REQUESTED, 'W');
    AddSeparatorItem();
    AddCommand(this, "Quit", B_QUIT_REQUESTED, 'Q');
    // This must come before Close gets its empty messenger, or it would overwrite that target.
    // Close and Quit send the same code and differ only in their target.
    SetTargetForItems(be_app_messenger);
    close->SetTarget(BMessenger());
    UpdateRecentFiles();
}

void FileMenu::UpdateRecentFiles()
{
    BMenuItem* open = FindItem(kOpenLabel);
    BMenu* recent = open != nullptr ? open->Submenu() : nullptr;
    if (recent == nullptr)
        return;
    // The true deletes the removed items, along with their messages.
    recent->RemoveItems(0, recent->CountItems(), true);

    std::string currentDirectory;
    if (App* app = App::Get()) {
        const BPath current = app->FilePath();
        if (current.Path() != nullptr && current.Path()[0] != '\0')
            currentDirectory = DirectoryPart(current.Path());
    }

    // The lock is held over the whole loop, so the list cannot change between two indices and each
    // stored pointer stays valid until it is copied.
    ScopedLock hold(gPrefs);
    for (int32 i = 0; i < kRecentFileCommands; ++i) {
        const char* stored = nullptr;
        if (gPrefs.FindString("recentfiles", i, &stored) != B_OK || stored == nullptr)
            break;
        const std::string path = stored;
        std::string label = path;
        // With /songs/a open, /songs/b is shown as "b", while /songs/old/c keeps its full path
        // because its folder differs.
        if (!currentDirectory.empty() && DirectoryPart(path) == currentDirectory)
            label = path.substr(currentDirectory.size());
        // Entry 0 gets Shift+1 and kMsgOpenRecent0, entry 1 Shift+2 and the next code, so these
        // message codes must be consecutive.
        recent->AddItem(new BMenuItem(label.c_str(), new BMessage(kMsgOpenRecent0 + i),
            static_cast<char>('1' + i), B_SHIFT_KEY));
    }
    hold.Unlock();
    recent->SetTargetForItems(be_app_messenger);
}
