/*
 * Builds a window with the program's menu bar, records what reaches the window, the application
 * looper and the content view, and works out where titles and items are on the screen. Menu
 * messages end in the logs; keys and presses go into the view's own members, which the test's
 * thread reads under the same mutex that the window's thread writes under. Places of items come
 * from the display server's list of windows, so they follow what is open at the time of the call.
 */
#include "MenuTestSupport.h"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "DisplayServer.h"
#include "Menu.h"
#include "MenuWindow.h"
#include "OS.h"

// #pragma mark - Recording

RecordingWindow::RecordingWindow(BRect frame, const char* title)
    : BWindow(frame, title, B_TITLED_WINDOW, 0)
{
}

void RecordingWindow::MessageReceived(BMessage* message)
{
    log.Add(*message);
    BWindow::MessageReceived(message);
}

RecordingLooper::RecordingLooper()
    : BLooper("application")
{
}

void RecordingLooper::MessageReceived(BMessage* message)
{
    log.Add(*message);
}

RecordingView::RecordingView(BRect frame)
    : BView(frame, "content", B_FOLLOW_ALL, B_WILL_DRAW)
{
    SetViewColor(255, 255, 255);
}

void RecordingView::KeyDown(const char* bytes, int32 numBytes)
{
    std::lock_guard<std::mutex> guard(fLock);
    // Takes the length from numBytes, so one key that yields several bytes, as in UTF-8, stays one
    // entry.
    fKeys.emplace_back(bytes, static_cast<size_t>(numBytes));
}

void RecordingView::KeyUp(const char* bytes, int32 numBytes)
{
    std::lock_guard<std::mutex> guard(fLock);
    fKeysUp.emplace_back(bytes, static_cast<size_t>(numBytes));
}

std::vector<std::string> RecordingView::KeysUp() const
{
    std::lock_guard<std::mutex> guard(fLock);
    return fKeysUp;
}

void RecordingView::MouseDown(BPoint)
{
    std::lock_guard<std::mutex> guard(fLock);
    fPresses++;
}

std::vector<std::string> RecordingView::Keys() const
{
    std::lock_guard<std::mutex> guard(fLock);
    return fKeys;
}

int32 RecordingView::Presses() const
{
    std::lock_guard<std::mutex> guard(fLock);
    return fPresses;
}

// #pragma mark - The program's menus

void FillRecentMenu(BMenu* recent, const std::vector<std::string>& labels, BHandler* target)
{
    // Deletes the old items too, so pointers to them must not be used afterwards.
    recent->RemoveItems(0, recent->CountItems(), true);
    // The position gives both code and key: the second label sends kOpenRecent0 + 1 and has the
    // key '2'. The keys are digits for up to nine labels.
    for (size_t i = 0; i < labels.size(); i++)
        recent->AddItem(new BMenuItem(labels[i].c_str(),
            new BMessage(kOpenRecent0 + static_cast<uint32>(i)), static_cast<char>('1' + i),
            B_SHIFT_KEY));
    recent->SetTargetForItems(target);
}

BMenuBar* MakeProgramMenuBar(BHandler* application)
{
    auto* bar = new BMenuBar(BRect(0, 0, 10000, 0), "menubar");

    auto* file = new BMenu("File");
    file->AddItem(new BMenuItem("New", new BMessage(kNew), 'N'));
    auto* recent = new BMenu("Open...");
    FillRecentMenu(recent, {"first", "second"}, application);
    auto* open = new BMenuItem(recent, new BMessage(kOpen));
    open->SetShortcut('O', 0);
    file->AddItem(open);
    file->AddSeparatorItem();
    file->AddItem(new BMenuItem("Save", new BMessage(kSave), 'S'));
    file->AddItem(new BMenuItem("Save as...", new BMessage(kSaveAs), 'S', B_SHIFT_KEY));
    auto* print = new BMenuItem("Print", new BMessage(kPrint), 'P');
    print->SetEnabled(false);
    file->AddItem(print);
    file->AddSeparatorItem();
    file->AddItem(new BMenuItem("Close", new BMessage(kClose), 'W'));
    file->SetTargetForItems(application);
    // Comes after the line that gives the items of this menu the application as target; the other
    // way round, Close would get it back.
    file->FindItem("Close")->SetTarget(nullptr);
    bar->AddItem(file);

    auto* windows = new BMenu("Windows");
    windows->AddItem(new BMenuItem("Pattern", new BMessage(kShowPattern), '0'));
    windows->AddItem(new BMenuItem("Song", new BMessage(kShowSong), '1'));
    windows->AddItem(new BMenuItem("Drumset", new BMessage(kShowDrumset), '2'));
    windows->SetTargetForItems(application);
    bar->AddItem(windows);

    auto* help = new BMenu("?");
    help->AddItem(new BMenuItem("Help", new BMessage(kHelp), 'H'));
    help->SetTargetForItems(application);
    bar->AddItem(help);
    return bar;
}

MenuFixtureWindow::MenuFixtureWindow(BRect frame)
    : application(new RecordingLooper()),
      window(new RecordingWindow(frame))
{
    application->Run();
    bar = MakeProgramMenuBar(application);
    window->AddChild(bar);
    BRect below = window->Bounds();
    // Read after AddChild, when the bar is in its window; a bar ending at 19 lets the content
    // start at 20.
    below.top = bar->Frame().bottom + 1;
    content = new RecordingView(below);
    window->AddChild(content);
    content->MakeFocus(true);
    fWindowMessenger = BMessenger(window);
    fApplicationMessenger = BMessenger(application);
    window->Show();
}

MenuFixtureWindow::~MenuFixtureWindow()
{
    for (const BMessenger& messenger : {fWindowMessenger, fApplicationMessenger}) {
        // False when a test has already quit this looper; the messenger can tell that, while the
        // plain pointers cannot.
        if (!messenger.LockTarget())
            continue;
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        // Called with the lock held, which ends with the looper, so no Unlock follows. The window
        // goes first, before the application that its menu items target.
        looper->Quit();
    }
}

// #pragma mark - Places

BPoint TitleCenter(BMenuBar* bar, int32 index)
{
    EXPECT_TRUE(bar->LockLooper());
    BRect frame = bar->ItemAt(index)->Frame();
    BPoint center = bar->ConvertToScreen(BPoint(std::floor((frame.left + frame.right) / 2),
        std::floor((frame.top + frame.bottom) / 2)));
    bar->UnlockLooper();
    return center;
}

std::vector<BRect> OpenMenuFrames()
{
    DisplayServer& server = DisplayServer::Get();
    std::map<int32, bool> menuWindows;
    for (const BMessenger& messenger : server.WindowMessengers()) {
        if (!messenger.LockTarget())
            continue;
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        if (auto* window = dynamic_cast<MenuWindow*>(looper))
            menuWindows[window->ServerWindowId()] = true;
        looper->Unlock();
    }
    std::vector<BRect> frames;
    // The server's stacking order, not the map's, decides the order of the result, and
    // ItemCenter's depth counts along it.
    for (int32 id : server.WindowStack())
        if (menuWindows.count(id) != 0)
            frames.push_back(server.WindowFrame(id));
    return frames;
}

int32 CountOpenMenus()
{
    return static_cast<int32>(OpenMenuFrames().size());
}

BPoint ItemCenter(BMenuItem* item, int32 depth)
{
    std::vector<BRect> frames = OpenMenuFrames();
    // With no menu at that depth the answer is a point off the screen, so a click there misses the
    // menus.
    if (depth < 1 || depth > static_cast<int32>(frames.size()))
        return BPoint(-100, -100);
    BRect frame = item->Frame();
    // Item frames count from the menu's corner: with the menu at (100, 120), an item from 0 to 120
    // across and 19 to 37 down has its centre at (160, 148).
    BPoint leftTop = frames[static_cast<size_t>(depth) - 1].LeftTop();
    return leftTop + BPoint(std::floor((frame.left + frame.right) / 2),
        std::floor((frame.top + frame.bottom) / 2));
}
