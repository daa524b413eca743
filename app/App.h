#pragma once
// The application object of Tamborix: start-up and shut-down in their fixed
// order, the window services the windows and menus use, the application's
// commands and the song documents.
//
// The program makes one App in main(): its constructor runs the whole
// start-up and then the application's message loop, so when it returns the
// program is ending; its destructor runs the shut-down. Tests that need the
// window services without the program around them make an App with
// App(kNoStartUp): an application with its signature and the shared
// background, but no song, no MIDI producer, no windows and no loop; they
// hand it the windows they make with AdoptWindow() and may Run() it in a
// thread of their own. It does not answer for the program's signature, so a
// test never takes over a real Tamborix's second starts.
//
// The program is a single-launch application: a second start hands the
// songs named on its command line (or, without any, B_SILENT_RELAUNCH) to
// the running one, and its App does nothing (InitCheck() is then
// B_ALREADY_RUNNING).
//
// Alerts: the documents' alerts and the unsaved-changes question are the
// kit's alerts, answered on the desktop; the synthesizer's fatal alert at
// start-up goes through the fatal-error reporter, which tests replace.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Application.h"
#include "FilePanel.h"
#include "Messenger.h"
#include "Path.h"

class AboutWindow;
class BBitmap;
class BWindow;
class FatalErrorReporter;

inline constexpr char kAppSignature[] = "application/x-vnd.kelvan-tamborix";
inline constexpr char kSynthesizerSignature[] = "application/x-vnd.kelvan-klangwerk";
inline constexpr char kSongMimeType[] = "application/x-tamborix-song";

// The help pages, the argument of OpenDocumentation.
enum documentation_page {
    kDocumentationIndex = 0,   // "index.html"
    kDocumentationDrumset = 1, // "page2.html"
    kDocumentationPattern = 2, // "page3.html"
    kDocumentationSong = 3     // "page4.html"
};

// The windows' numbers for ShowWindow and WindowsMenu.
inline constexpr long kPatternWindowNumber = 0;
inline constexpr long kSongWindowNumber = 1;
inline constexpr long kDrumsetWindowNumber = 2;

class App : public BApplication {
public:
    struct NoStartUp {};
    static constexpr NoStartUp kNoStartUp{};

    // The program: start-up, then the message loop until the user quits.
    App();
    // For tests: see the top of this file.
    explicit App(NoStartUp);
    // The program's App shuts down; a test's App only lets go of its windows'
    // list (the test quits its windows itself).
    ~App() override;

    // The App behind be_app; null when there is none or it is another
    // application.
    static App* Get();

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;
    void RefsReceived(BMessage* message) override;
    void AboutRequested() override;

    // Window services, callable from any thread.
    // 0 Pattern, 1 Song, 2 Drumset: shown, restored, activated, kept on
    // screen; other numbers do nothing.
    void ShowWindow(long which);
    // Moves a window that is not wholly on its screen back onto it: the
    // smallest move that puts the whole frame on the screen that shows most
    // of it; a window larger than that screen gets its top-left corner on
    // it, so its title bar can be grabbed.
    void MakeWindowVisible(BWindow* window);
    // True when exactly one of the program's windows is shown.
    bool IsLastWindow();
    // Posts a copy to every window, in list order; the caller keeps the
    // message.
    void Broadcast(BMessage* message);
    void Broadcast(uint32 what);
    // A copy of the current song's path; empty for a song without file.
    BPath FilePath();
    // The number of windows of the list that still exist.
    int32 CountWindows();
    // The tiled background shared by the main views of all windows; the
    // application keeps it. Null only when the picture is missing.
    BBitmap* Background() const { return fBackground.get(); }

    // For tests made with kNoStartUp: appends a window to the list, as
    // start-up does with the three windows.
    void AdoptWindow(BWindow* window);

    // Documents, in the application's thread.
    bool ReallyDoIt();
    void NewSong();
    void OpenSong(BPath path, bool silent);
    void SaveSong(BPath path);
    void UpdateSongPath(BPath path);
    void OpenDocumentation(documentation_page page);

    // The help pages' folder: "documentation" beside the executable, unless
    // a test put another one.
    static std::string DocumentationFolder();
    // Shows a file of that folder in the browser, or the alert that it
    // cannot; callable from any thread.
    static void OpenHelpFile(const char* file);
    static void SetDocumentationFolder(const std::string& folder);
    // The file of a page ("index.html" for numbers without a page).
    static const char* DocumentationFile(int32 page);

    // The default frames of start-up, for a main screen of that frame.
    static BRect DefaultDrumsetFrame(BRect screen);
    static BRect DefaultPatternFrame(BRect drumsetFrame);
    static BRect DefaultSongFrame(BRect patternDefaultFrame, BRect screen);
    // Where MakeWindowVisible puts a frame on a screen.
    static BRect VisibleFrame(BRect frame, BRect screen);

    // A new bitmap of the program's picture with that name. Callable from any thread, with or without any looper's lock; the
    // lookups take turns. A name the program lacks (also a
    // damaged picture) is a fault of its build: the user is told, the name
    // goes to standard error, the application is asked to quit, and the
    // answer is null.
    static std::unique_ptr<BBitmap> FetchResourceBitmap(const char* name);
    // The highest density (1 to BBitmap::kMaxDensity) that fetched pictures
    // carry besides their own: only what a screen of the program will show,
    // as each density costs memory (a picture at 2 and 3 comes to 13 times
    // its own pixels). 1 until a screen of a higher scale asks for more.
    static void SetResourceDensity(int32 highest);
    static int32 ResourceDensity();

    // Replaces how such faults are told (null puts back the alert); the
    // previous reporter is returned. Reports are told one at a time.
    static std::unique_ptr<FatalErrorReporter> SetFatalErrorReporter(
        std::unique_ptr<FatalErrorReporter> reporter);
    // Tells the user about a fault the program cannot go on from, through
    // the current reporter.
    static void ReportFatalError(const std::string& text, const std::string& button,
        const std::string& consoleLine);

private:
    static std::unique_ptr<BBitmap> LoadResourceBitmap(const char* name);
    static void ReportMissingResource(const char* name);

    // Start-up and shut-down steps.
    void RegisterSongType();
    void StartSynthesizer();
    void CreateWindows();
    void RestoreSong();
    void ShowWindows();
    void QuitWindows();
    void RememberCurrentSong();
    void QuitSong();
    void ReleaseMidiProducer();

    // Commands.
    void ShowFilePanel(file_panel_mode mode);
    void OpenRecentFile(int32 index);
    void MoveAllToWorkspaces(uint32 workspaces);
    void ShowAllWindows();
    void ForwardTransport(BMessage* message);
    void SaveFromPanel(BMessage* message);
    void OpenFromPanel(BMessage* message);
    void SetSongWindowTitle(const BPath& path);
    void AddToRecentFiles(const char* path);
    void ShowError(const std::string& text);

    std::vector<BMessenger> WindowsCopy();
    // Calls `action` with each window of the list that still exists, locked,
    // in list order.
    template <typename Action>
    void ForEachWindow(Action action);

    std::unique_ptr<BBitmap> fBackground;
    // The three windows in creation order: Drumset, Pattern, Song. Filled
    // once at start-up; the windows delete themselves when they quit, so
    // they are reached through messengers, which know when one is gone.
    // Guarded by fWindowsLock, not the application's lock: window threads
    // ask for the list while the application thread may be waiting for
    // their windows' locks.
    std::vector<BMessenger> fWindows;
    std::mutex fWindowsLock;
    std::unique_ptr<BFilePanel> fFilePanel;
    entry_ref fPanelDirectory;   // the folder the panel showed last
    // The current song's file; guarded by fPathLock for the same reason.
    BPath fSongPath;
    std::mutex fPathLock;
    AboutWindow* fAboutWindow = nullptr;   // a looper; quits itself at the end
    BMessenger fAboutMessenger;
    bool fStartedUp = false;
};
