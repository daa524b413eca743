#pragma once
// Shared pieces of the menu tests: windows and loopers that remember the
// messages they get, a menu bar built like the program's, and the places on
// the screen where titles and items of open menus are.

#include <mutex>
#include <string>
#include <vector>

#include "Looper.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "MessageLog.h"
#include "TestDesktop.h"
#include "View.h"
#include "Window.h"

class RecordingWindow : public BWindow {
public:
    explicit RecordingWindow(BRect frame, const char* title = "Test");
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// Stands in for the application: a running looper that records.
class RecordingLooper : public BLooper {
public:
    RecordingLooper();
    void MessageReceived(BMessage* message) override;
    MessageLog log;
};

// A view that records the keys and presses that reach it.
class RecordingView : public BView {
public:
    explicit RecordingView(BRect frame);
    void KeyDown(const char* bytes, int32 numBytes) override;
    void KeyUp(const char* bytes, int32 numBytes) override;
    void MouseDown(BPoint where) override;
    std::vector<std::string> Keys() const;
    std::vector<std::string> KeysUp() const;
    int32 Presses() const;

private:
    mutable std::mutex fLock;
    std::vector<std::string> fKeys;
    std::vector<std::string> fKeysUp;
    int32 fPresses = 0;
};

// Codes of the test menus, as the program's own.
enum : uint32 {
    kNew = 'New',
    kOpen = 'Open',
    kOpenRecent0 = 'Ope0',
    kSave = 'Save',
    kSaveAs = 'SavA',
    kPrint = 'Prnt',
    kClose = 'Clos',
    kShowPattern = 'Win0',
    kShowSong = 'Win1',
    kShowDrumset = 'Win2',
    kHelp = 'Help',
};

// "File" (New ^N, Open... ^O with the recent files "first" ^⇧1 and "second"
// ^⇧2, Save ^S, Save as... ^⇧S, Print ^P disabled, Close ^W without a
// target), "Windows" (Pattern ^0, Song ^1, Drumset ^2) and "?" (Help ^H).
// Every item but Close targets `application`.
BMenuBar* MakeProgramMenuBar(BHandler* application);

// Fills a recent-files menu as the program does at run time.
void FillRecentMenu(BMenu* recent, const std::vector<std::string>& labels, BHandler* target);

// A window with the program's menu bar and a recording view below it, shown.
struct MenuFixtureWindow {
    explicit MenuFixtureWindow(BRect frame = BRect(100, 100, 399, 249));
    ~MenuFixtureWindow();
    RecordingLooper* application;
    RecordingWindow* window;
    BMenuBar* bar;
    RecordingView* content;

private:
    // Made while both live: a test may quit them, and its pointers with them.
    BMessenger fWindowMessenger;
    BMessenger fApplicationMessenger;
};

// Screen positions: the middle of a bar's title, and of an item of the menu
// open at `depth` (1: the bar's menu, 2: a submenu of it).
BPoint TitleCenter(BMenuBar* bar, int32 index);
BPoint ItemCenter(BMenuItem* item, int32 depth);
// The frames of the open menus' windows, from the bar's menu inwards.
std::vector<BRect> OpenMenuFrames();
int32 CountOpenMenus();
