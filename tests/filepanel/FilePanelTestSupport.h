#pragma once
// Helpers of the file panel tests: a folder tree to browse, a looper that
// keeps what the panel sends, and the gestures on the panel's parts.

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "BoundedWait.h"
#include "DirectoryListView.h"
#include "FilePanel.h"
#include "FilePanelWindow.h"
#include "Looper.h"
#include "OS.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "View.h"

namespace filepanel_test {

inline constexpr bigtime_t kPatience = 5000000;
inline constexpr uint32 kOpenCode = 'OpeF';
inline constexpr uint32 kSaveCode = 'SavF';
// Raw codes of keys the key header has no name for.
inline constexpr uint32 kHomeKey = 0x20;
inline constexpr uint32 kEndKey = 0x35;
inline constexpr uint32 kPageDownKey = 0x36;

// Counts the presses that reach it.
class CountingView : public BView {
public:
    explicit CountingView(BRect frame) : BView(frame, "counting", B_FOLLOW_ALL, B_WILL_DRAW) {}
    void MouseDown(BPoint) override { presses++; }
    std::atomic<int32> presses{0};
};

// Keeps a copy of every message it gets.
class Recorder : public BLooper {
public:
    Recorder() : BLooper("panel target") {}
    void MessageReceived(BMessage* message) override
    {
        std::lock_guard<std::mutex> hold(fMutex);
        fMessages.push_back(*message);
    }
    std::vector<BMessage> Messages() const
    {
        std::lock_guard<std::mutex> hold(fMutex);
        return fMessages;
    }
    std::vector<BMessage> Of(uint32 what) const
    {
        std::vector<BMessage> found;
        for (const BMessage& message : Messages())
            if (message.what == what)
                found.push_back(message);
        return found;
    }

private:
    mutable std::mutex fMutex;
    std::vector<BMessage> fMessages;
};

// Starts a recorder and quits it at the end of the test.
class RecorderGuard {
public:
    RecorderGuard() : fRecorder(new Recorder) { fRecorder->Run(); }
    ~RecorderGuard()
    {
        EXPECT_TRUE(fRecorder->Lock());
        fRecorder->Quit();
    }
    Recorder* operator->() const { return fRecorder; }
    Recorder* Get() const { return fRecorder; }

private:
    Recorder* fRecorder;
};

inline void WriteFile(const std::string& path, size_t size = 10)
{
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, 'x');
}

// A small tree:
//   Drums/ (with Kicks/ and kick.tbx), Songs/ (empty),
//   "beat 2.tbx", "beat 10.tbx", "Ärger über Ümlaute.tbx", "ドラム.tbx",
//   readme.txt, .hidden
struct Tree {
    TempDirectory root;
    Tree()
    {
        std::filesystem::create_directories(root / "Drums/Kicks");
        std::filesystem::create_directories(root / "Songs");
        WriteFile(root / "Drums/kick.tbx");
        WriteFile(root / "beat 2.tbx", 2048);
        WriteFile(root / "beat 10.tbx");
        WriteFile(root / "Ärger über Ümlaute.tbx");
        WriteFile(root / "ドラム.tbx");
        WriteFile(root / "readme.txt");
        WriteFile(root / ".hidden");
    }
    std::string operator/(const std::string& leaf) const { return root / leaf; }
};

inline FilePanelWindow* PanelWindow(const BFilePanel& panel)
{
    return static_cast<FilePanelWindow*>(panel.Window());
}

// Reads something of the panel's window under its lock.
template <typename Read>
auto Locked(const BFilePanel& panel, Read read)
{
    FilePanelWindow* window = PanelWindow(panel);
    EXPECT_TRUE(window->Lock());
    auto value = read(window);
    window->Unlock();
    return value;
}

inline std::vector<std::string> ListedNames(const BFilePanel& panel)
{
    return Locked(panel, [](FilePanelWindow* window) {
        std::vector<std::string> names;
        DirectoryListView* list = window->List();
        for (int32 i = 0; i < list->CountItems(); i++)
            names.push_back(list->ItemAt(i)->name);
        return names;
    });
}

inline std::string ShownPath(const BFilePanel& panel)
{
    return Locked(panel, [](FilePanelWindow* window) { return window->DirectoryPath(); });
}

inline std::string SelectedName(const BFilePanel& panel)
{
    return Locked(panel, [](FilePanelWindow* window) {
        const DirectoryItem* item = window->SelectedItem();
        return item != nullptr ? item->name : std::string();
    });
}

// The middle of the row of that name, in the list's coordinates; the row
// is scrolled into view first.
inline BPoint RowPoint(const BFilePanel& panel, const std::string& name)
{
    return Locked(panel, [&](FilePanelWindow* window) {
        DirectoryListView* list = window->List();
        int32 index = list->IndexOf(name);
        if (index < 0)
            return BPoint(-100, -100);
        if (!list->RowFrame(index).IsValid())
            list->ScrollToRow(index);
        BRect row = list->RowFrame(index);
        return BPoint(std::floor(row.left + 60), std::floor((row.top + row.bottom) / 2));
    });
}

inline void ClickRow(TestDesktop& desktop, const BFilePanel& panel, const std::string& name)
{
    BPoint where = RowPoint(panel, name);
    desktop.WaitIdle();
    desktop.Click(PanelWindow(panel)->List(), where);
}

inline void DoubleClickRow(TestDesktop& desktop, const BFilePanel& panel, const std::string& name)
{
    BPoint where = RowPoint(panel, name);
    desktop.WaitIdle();
    DirectoryListView* list = PanelWindow(panel)->List();
    desktop.Click(list, where);
    desktop.Click(list, where);
}

// Types text one character at a time; the key is any letter key, the
// bytes are what it types.
inline void TypeText(TestDesktop& desktop, const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xc0) == 0x80)
            next++;
        desktop.PressKey(0x3c, 0, text.substr(i, next - i).c_str());
        i = next;
    }
}

template <typename Condition>
bool WaitUntil(Condition condition)
{
    return wait_until(condition, kPatience);
}

}   // namespace filepanel_test
