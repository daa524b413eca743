#pragma once
// Helpers of the application tests: a private set of the user's folders
// (settings, data, runtime), a recorder of fatal-error reports, the program
// started in a thread of the test, a window that carries the shared menus as
// the program's windows do, and ways to find and answer what comes up on the
// test desktop (alerts, the file panel, the program's windows).

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Alert.h"
#include "Button.h"
#include "App.h"
#include "AppDefs.h"
#include "FatalErrorReporter.h"
#include "FileMenu.h"
#include "FilePanelWindow.h"
#include "HelpMenu.h"
#include "Looper.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "Message.h"
#include "MessageCodes.h"
#include "MessageLog.h"
#include "OS.h"
#include "Prefs.h"
#include "Song.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "Window.h"
#include "WindowsMenu.h"

namespace shell_test {

inline constexpr bigtime_t kPatience = 20000000;

// The song's speed and unsaved-changes flag, read under its lock.
inline int32 SongSpeed()
{
    EXPECT_TRUE(gSong->Lock());
    const int32 speed = gSong->fSpeed;
    gSong->Unlock();
    return speed;
}

inline bool SongModified()
{
    EXPECT_TRUE(gSong->Lock());
    const bool modified = gSong->fModified;
    gSong->Unlock();
    return modified;
}
// Raw codes of the keys the tests type.
inline constexpr uint32 kKeyS = 0x3d;
inline constexpr uint32 kKeyN = 0x51;
inline constexpr uint32 kKeyO = 0x2f;
inline constexpr uint32 kKeyQ = 0x27;
inline constexpr uint32 kKeyW = 0x28;
inline constexpr uint32 kKeyH = 0x41;
inline constexpr uint32 kKeyD = 0x3e;
inline constexpr uint32 kKey0 = 0x1b;
inline constexpr uint32 kKey1 = 0x12;
inline constexpr uint32 kKey2 = 0x13;
inline constexpr uint32 kAnyLetterKey = 0x3c;

inline bool WaitFor(const std::function<bool()>& condition, bigtime_t timeout = kPatience)
{
    return TestDesktop::WaitUntil(condition, timeout);
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// The user's folders of one test, and the preferences read from there.
// GIO reads the desktop's application folders once per process, so a test
// that relies on a stand-in browser runs in a process of its own (as CTest
// runs every case).
class UserFolders {
public:
    UserFolders()
        : fConfig("XDG_CONFIG_HOME", Make("config")),
          fData("XDG_DATA_HOME", Make("data")),
          fDataDirs("XDG_DATA_DIRS", Make("system")),
          fRuntime("XDG_RUNTIME_DIR", Make("runtime"))
    {
        std::filesystem::create_directories(fTemp / "documentation");
        App::SetDocumentationFolder(fTemp / "documentation");
        gPrefs.Load();
    }
    ~UserFolders()
    {
        App::SetDocumentationFolder("");
        EXPECT_TRUE(gPrefs.Lock());
        gPrefs.MakeEmpty();
        gPrefs.Unlock();
    }

    std::string operator/(const std::string& leaf) const { return fTemp / leaf; }
    const std::string& Path() const { return fTemp.Path(); }

    // A program for the desktop to start: a script that appends its
    // arguments, one line each, to `record`.
    std::string RecordingProgram(const std::string& name, const std::string& record) const
    {
        const std::string path = fTemp / name;
        WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + record + "'; done\n");
        chmod(path.c_str(), 0755);
        return path;
    }
    // A desktop entry for a program, optionally naming a signature.
    void DesktopEntry(const std::string& file, const std::string& exec, const std::string& signature = "",
        const std::string& mimeTypes = "") const
    {
        std::filesystem::create_directories(fTemp / "data/applications");
        std::string text = "[Desktop Entry]\nType=Application\nName=" + file + "\nExec=" + exec + "\n";
        if (!signature.empty())
            text += "X-Application-Signature=" + signature + "\n";
        if (!mimeTypes.empty())
            text += "MimeType=" + mimeTypes + "\n";
        WriteFile(fTemp / ("data/applications/" + file), text);
    }
    // A stand-in browser as the desktop's choice for HTML; its arguments
    // go to the file answered.
    std::string StandInBrowser() const
    {
        const std::string record = fTemp / "browser.log";
        const std::string program = RecordingProgram("browser.sh", record);
        DesktopEntry("standin-browser.desktop", "'" + program + "' %u", "", "text/html;");
        WriteFile(fTemp / "config/mimeapps.list", "[Default Applications]\ntext/html=standin-browser.desktop\n");
        return record;
    }
    // A stand-in synthesizer that the program can start by signature.
    std::string StandInSynthesizer() const
    {
        const std::string record = fTemp / "synth.log";
        const std::string program = RecordingProgram("synth.sh", record);
        DesktopEntry("standin-klangwerk.desktop", "'" + program + "' started", kSynthesizerSignature);
        return record;
    }
    void HelpPages() const
    {
        for (const char* page : {"index.html", "page2.html", "page3.html", "page4.html"})
            WriteFile(fTemp / (std::string("documentation/") + page), "<html></html>");
    }

private:
    std::string Make(const std::string& name)
    {
        const std::string path = fTemp / name;
        mkdir(path.c_str(), 0700);
        return path;
    }

    TempDirectory fTemp;
    ScopedEnvironment fConfig;
    ScopedEnvironment fData;
    ScopedEnvironment fDataDirs;
    ScopedEnvironment fRuntime;
};

// Keeps the fatal-error reports instead of showing them.
class ReportRecorder : public FatalErrorReporter {
public:
    struct Shared {
        std::mutex lock;
        std::vector<std::string> texts;
    };
    explicit ReportRecorder(std::shared_ptr<Shared> shared) : fShared(std::move(shared)) {}
    void Report(const std::string& text, const std::string& button, const std::string&) override
    {
        std::lock_guard<std::mutex> hold(fShared->lock);
        fShared->texts.push_back(text + " [" + button + "]");
    }

private:
    std::shared_ptr<Shared> fShared;
};

class RecordedReports {
public:
    RecordedReports() : fShared(std::make_shared<ReportRecorder::Shared>())
    {
        fPrevious = App::SetFatalErrorReporter(std::make_unique<ReportRecorder>(fShared));
    }
    ~RecordedReports() { App::SetFatalErrorReporter(std::move(fPrevious)); }
    std::vector<std::string> Texts() const
    {
        std::lock_guard<std::mutex> hold(fShared->lock);
        return fShared->texts;
    }

private:
    std::shared_ptr<ReportRecorder::Shared> fShared;
    std::unique_ptr<FatalErrorReporter> fPrevious;
};

// A window of the program found by the beginning of its title.
inline BWindow* FindWindow(const std::string& prefix)
{
    for (int32 i = 0; i < BLooper::CountLoopers(); i++) {
        auto* window = dynamic_cast<BWindow*>(BLooper::LooperAt(i));
        if (window != nullptr && window->Lock()) {
            const bool match = std::string(window->Title()).rfind(prefix, 0) == 0
                && dynamic_cast<BAlert*>(window) == nullptr;
            window->Unlock();
            if (match)
                return window;
        }
    }
    return nullptr;
}

template <typename Looper>
Looper* FindLooper()
{
    for (int32 i = 0; i < BLooper::CountLoopers(); i++) {
        if (auto* looper = dynamic_cast<Looper*>(BLooper::LooperAt(i)))
            return looper;
    }
    return nullptr;
}

inline bool IsShown(BWindow* window)
{
    if (window == nullptr || !window->Lock())
        return false;
    const bool shown = !window->IsHidden();
    window->Unlock();
    return shown;
}

inline BRect FrameOf(BWindow* window)
{
    EXPECT_TRUE(window->Lock());
    const BRect frame = window->Frame();
    window->Unlock();
    return frame;
}

inline std::string TitleOf(BWindow* window)
{
    EXPECT_TRUE(window->Lock());
    const std::string title = window->Title();
    window->Unlock();
    return title;
}

// The alert on screen, once one is; null when none came.
inline BAlert* WaitForAlert(bigtime_t timeout = kPatience)
{
    BAlert* found = nullptr;
    WaitFor([&] {
        found = FindLooper<BAlert>();
        return found != nullptr && IsShown(found);
    }, timeout);
    return found != nullptr && IsShown(found) ? found : nullptr;
}

inline std::string AlertText(BAlert* alert)
{
    EXPECT_TRUE(alert->Lock());
    const std::string text = alert->Text();
    alert->Unlock();
    return text;
}

inline std::vector<std::string> AlertButtons(BAlert* alert)
{
    std::vector<std::string> labels;
    EXPECT_TRUE(alert->Lock());
    for (int32 i = 0; i < alert->CountButtons(); i++)
        labels.emplace_back(alert->ButtonAt(i)->Label());
    alert->Unlock();
    return labels;
}

inline bool AlertGone()
{
    return WaitFor([] { return FindLooper<BAlert>() == nullptr; });
}

// The program's file panel, once it is shown.
inline FilePanelWindow* WaitForPanel()
{
    FilePanelWindow* found = nullptr;
    WaitFor([&] {
        found = FindLooper<FilePanelWindow>();
        return found != nullptr && IsShown(found);
    });
    return found != nullptr && IsShown(found) ? found : nullptr;
}

// A window with the shared menus that passes on the window's part of their
// commands as the program's windows do.
class MenuWindow : public BWindow {
public:
    explicit MenuWindow(long which = kPatternWindowNumber, int32 helpPage = kDocumentationPattern)
        : BWindow(BRect(300, 500, 599, 599), "Menus", B_TITLED_WINDOW, 0), fHelpPage(helpPage)
    {
        auto* bar = new BMenuBar(BRect(0, 0, 299, 19), "menubar");
        fFileMenu = new FileMenu;
        bar->AddItem(fFileMenu);
        bar->AddItem(new WindowsMenu(which));
        bar->AddItem(new HelpMenu);
        AddChild(bar);
        SetKeyMenuBar(bar);
    }
    void MessageReceived(BMessage* message) override
    {
        switch (message->what) {
            case kMsgHelp: {
                BMessage forward(*message);
                forward.AddInt32("helppage", fHelpPage);
                be_app->PostMessage(&forward);
                break;
            }
            case kMsgMoveToWorkspace: {
                BMessage forward(*message);
                forward.AddInt32("workspaces", static_cast<int32>(Workspaces()));
                be_app->PostMessage(&forward);
                break;
            }
            case kMsgRecentFilesChanged:
                fFileMenu->UpdateRecentFiles();
                break;
            default:
                BWindow::MessageReceived(message);
        }
    }
    bool QuitRequested() override
    {
        closeRequests++;
        return false;
    }
    FileMenu* Files() const { return fFileMenu; }
    int32 closeRequests = 0;

private:
    FileMenu* fFileMenu;
    int32 fHelpPage;
};

// The whole program, started in a thread of the test as main() would run
// it; stopped at the end (unsaved changes are dropped first).
class RunningProgram {
public:
    RunningProgram()
    {
        fThread = std::thread([this] {
            {
                App app;
            }
            fEnded = true;
        });
        fStarted = WaitFor([] {
            App* app = App::Get();
            if (app == nullptr || app->CountWindows() != 3)
                return false;
            return IsShown(FindWindow("Drumset")) && IsShown(FindWindow("Pattern")) && IsShown(FindWindow("Song"));
        });
    }
    ~RunningProgram() { Stop(); }

    bool Started() const { return fStarted; }
    // Asks the program to quit, as the Quit item does, and waits for its
    // end; false when it did not end.
    bool Quit()
    {
        if (be_app != nullptr)
            be_app->PostMessage(B_QUIT_REQUESTED);
        return WaitFor([this] { return fEnded.load(); });
    }
    bool Ended() const { return fEnded.load(); }
    void Stop()
    {
        if (!fThread.joinable())
            return;
        if (!fEnded.load()) {
            if (gSong != nullptr && gSong->Lock()) {
                gSong->fModified = false;
                gSong->Unlock();
            }
            for (int attempt = 0; attempt < 3 && !Quit(); attempt++) {
                if (BAlert* alert = FindLooper<BAlert>()) {
                    EXPECT_TRUE(alert->Lock());
                    alert->Quit();
                }
            }
        }
        fThread.join();
    }

private:
    std::thread fThread;
    std::atomic<bool> fEnded{false};
    bool fStarted = false;
};

}   // namespace shell_test
