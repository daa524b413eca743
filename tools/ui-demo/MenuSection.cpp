// The demo's menus: a window with the program's kind of menu bar (a File menu
// whose "Open..." item is also a submenu of recent files, a Windows menu with
// one disabled item, a help menu), shortcuts, disabled items and separators.
// Below the bar the window says what was chosen last. As it opens, it opens
// its File menu and the recent files from the keyboard, so that its picture
// shows open menus; a click anywhere closes them.

#include <cstdio>
#include <string>

#include "AppDefs.h"
#include "Application.h"
#include "DemoSection.h"
#include "DisplayServer.h"
#include "Keys.h"
#include "Menu.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "View.h"
#include "Window.h"

namespace {

constexpr uint32 kRecent0 = 'Ope0';

class ChoiceView : public BView {
public:
    explicit ChoiceView(BRect frame)
        : BView(frame, "choice", B_FOLLOW_ALL, B_WILL_DRAW)
    {
        SetViewColor(235, 235, 235);
        SetLowColor(235, 235, 235);
    }

    void SetChoice(const std::string& text)
    {
        fChoice = text;
        Invalidate();
    }

    void Draw(BRect) override
    {
        SetHighColor(0, 0, 0);
        DrawString("Try the menus, their shortcuts (Ctrl+N, Shift+Ctrl+1 ...)", BPoint(12, 24));
        DrawString("and Ctrl+Escape, arrows, Enter and Escape.", BPoint(12, 40));
        DrawString(("Last chosen: " + fChoice).c_str(), BPoint(12, 70));
    }

private:
    std::string fChoice = "nothing yet";
};

class MenuDemoWindow : public BWindow {
public:
    explicit MenuDemoWindow(BPoint leftTop)
        : BWindow(BRect(0, 0, 379, 119).OffsetToCopy(leftTop), "Menus", B_TITLED_WINDOW,
              B_NOT_ZOOMABLE)
    {
        auto* bar = new BMenuBar(BRect(0, 0, 10000, 0), "menubar");
        bar->AddItem(MakeFileMenu());
        bar->AddItem(MakeWindowsMenu());
        bar->AddItem(MakeHelpMenu());
        AddChild(bar);
        BRect below = Bounds();
        below.top = bar->Frame().bottom + 1;
        fChoice = new ChoiceView(below);
        AddChild(fChoice);
    }

    void MessageReceived(BMessage* message) override
    {
        auto* item = static_cast<BMenuItem*>(message->GetPointer("source", nullptr));
        if (item == nullptr) {
            BWindow::MessageReceived(message);
            return;
        }
        char code[5] = {static_cast<char>(message->what >> 24),
            static_cast<char>(message->what >> 16), static_cast<char>(message->what >> 8),
            static_cast<char>(message->what), 0};
        fChoice->SetChoice(std::string("\"") + item->Label() + "\" ('" + code + "', index "
            + std::to_string(message->GetInt32("index", -1)) + ")");
    }

private:
    static BMenu* MakeFileMenu()
    {
        auto* file = new BMenu("File");
        file->AddItem(new BMenuItem("New", new BMessage('New'), 'N'));
        auto* recent = new BMenu("Open...");
        const char* songs[] = {"Funky Groove.tbx", "/home/demo/songs/Bossa Nova.tbx",
            "/home/demo/songs/Shuffle in G.tbx"};
        for (uint32 i = 0; i < 3; i++)
            recent->AddItem(new BMenuItem(songs[i], new BMessage(kRecent0 + i),
                static_cast<char>('1' + i), B_SHIFT_KEY));
        auto* open = new BMenuItem(recent, new BMessage('Open'));
        open->SetShortcut('O', 0);
        file->AddItem(open);
        file->AddSeparatorItem();
        file->AddItem(new BMenuItem("Save", new BMessage('Save'), 'S'));
        file->AddItem(new BMenuItem("Save as...", new BMessage('SavA'), 'S', B_SHIFT_KEY));
        file->AddSeparatorItem();
        file->AddItem(new BMenuItem("About...", new BMessage(B_ABOUT_REQUESTED)));
        file->AddSeparatorItem();
        file->AddItem(new BMenuItem("Close", new BMessage(B_QUIT_REQUESTED), 'W'));
        file->AddSeparatorItem();
        auto* quit = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q');
        quit->SetTarget(be_app);
        file->AddItem(quit);
        return file;
    }

    static BMenu* MakeWindowsMenu()
    {
        auto* windows = new BMenu("Windows");
        windows->AddItem(new BMenuItem("Pattern", new BMessage('Win0'), '0'));
        auto* song = new BMenuItem("Song", new BMessage('Win1'), '1');
        song->SetEnabled(false);
        windows->AddItem(song);
        windows->AddItem(new BMenuItem("Drumset", new BMessage('Win2'), '2'));
        windows->AddSeparatorItem();
        windows->AddItem(new BMenuItem("Move all to this workspace", new BMessage('Work')));
        return windows;
    }

    static BMenu* MakeHelpMenu()
    {
        auto* help = new BMenu("?");
        help->AddItem(new BMenuItem("Help", new BMessage('Help'), 'H'));
        help->AddSeparatorItem();
        help->AddItem(new BMenuItem("Documentation", new BMessage('Docu'), 'D'));
        help->AddSeparatorItem();
        help->AddItem(new BMenuItem("About...", new BMessage(B_ABOUT_REQUESTED)));
        return help;
    }

    ChoiceView* fChoice;
};

// Ctrl+Escape opens the File menu, Down goes to "Open...", Right into the
// recent files: typed as a user would, in order behind the window's showing.
void OpenMenusFromTheKeyboard()
{
    constexpr uint32 ctrl = B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
    BackendEvents& input = DisplayServer::Get().GetBackend()->Feed();
    input.KeyEvent(true, B_ESCAPE_KEY, ctrl, "", false);
    input.KeyEvent(false, B_ESCAPE_KEY, ctrl, "", false);
    for (uint32 key : {B_DOWN_ARROW_KEY, B_RIGHT_ARROW_KEY}) {
        input.KeyEvent(true, key, 0, "", false);
        input.KeyEvent(false, key, 0, "", false);
    }
}

BWindow* OpenMenuSection(BPoint leftTop)
{
    auto* window = new MenuDemoWindow(leftTop);
    window->Show();
    OpenMenusFromTheKeyboard();
    return window;
}

}   // namespace

TBX_DEMO_SECTION("menus", OpenMenuSection);
