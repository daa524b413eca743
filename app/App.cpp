/*
 * Runs the program from start-up to shut-down and ties the windows, the song and its file
 * together. Commands arrive in MessageReceived; those that replace the song first ask ReallyDoIt,
 * then change gSong under a SongLock, and finally update the path and broadcast to the windows.
 * Windows are reached through copies of a guarded messenger list, so the list is free while a
 * window's lock is awaited. Alerts wait for the user and are therefore put up after the SongLock
 * blocks have ended. The static helpers for pictures, help pages and fault reports need no App
 * object.
 */
#include "App.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "AboutWindow.h"
#include "Alert.h"
#include "AppDefs.h"
#include "AtomicFile.h"
#include "Bitmap.h"
#include "BrowserLauncher.h"
#include "DesktopIntegration.h"
#include "DisplayServer.h"
#include "DrumsetWindow.h"
#include "FatalErrorReporter.h"
#include "File.h"
#include "FilePanel.h"
#include "Font.h"
#include "Message.h"
#include "MessageCodes.h"
#include "MessageFile.h"
#include "MIDIProducer.h"
#include "Node.h"
#include "NodeInfo.h"
#include "PatternWindow.h"
#include "Prefs.h"
#include "Resources.h"
#include "Roster.h"
#include "ScopedLock.h"
#include "Screen.h"
#include "Song.h"
#include "SongFile.h"
#include "SongLock.h"
#include "SongWindow.h"
#include "TargetLock.h"
#include "View.h"
#include "Window.h"

namespace {

constexpr type_code kBitmapResourceType = 'BBMP';
// The same pictures drawn for screens of 2 and 3 device pixels a logical one.
constexpr type_code kDensityResourceTypes[] = {'BBM2', 'BBM3'};
// Atomic because fetching threads read it while another thread may set it.
std::atomic<int32> sResourceDensity{1};

// The resource holds a bitmap archived in a flattened BMessage. Absent data, a message that does
// not unflatten and an invalid bitmap all give null, so callers treat a damaged picture like a
// missing one.
std::unique_ptr<BBitmap> UnarchivedBitmap(const void* data, size_t size)
{
    if (data == nullptr)
        return nullptr;
    BMessage archive;
    if (archive.Unflatten(static_cast<const char*>(data), static_cast<ssize_t>(size)) != B_OK)
        return nullptr;
    auto bitmap = std::make_unique<BBitmap>(&archive);
    if (!bitmap->IsValid())
        return nullptr;
    return bitmap;
}

// The reporter and the lock that keeps reports apart. Recursive: a window
// thread waiting in an alert still handles its messages, and one of them
// may report again.
struct ReporterSlot {
    std::recursive_mutex lock;
    std::unique_ptr<FatalErrorReporter> reporter = std::make_unique<FatalErrorReporter>();
};

ReporterSlot& Slot()
{
    // A local static is made at the first call, even if two threads make that call at once, so a
    // reporter exists however early a fault is told.
    static ReporterSlot slot;
    return slot;
}

}   // namespace

namespace {

constexpr char kSongTitle[] = "Song";
constexpr float kTitlePathWidth = 247;
// AddToRecentFiles writes the new path and at most five older ones.
constexpr int32 kMaxRecentFiles = 6;
// A window thread asking IsLastWindow holds its own window's lock while it
// takes the others'; two windows asking at once must not wait for each
// other for ever. A window that cannot be asked counts as shown.
constexpr bigtime_t kWindowQuestionTimeout = 1000000;

// An unset or invalid path becomes the empty string, which the document methods take to mean a
// song without a file.
std::string path_text(const BPath& path)
{
    return path.InitCheck() == B_OK && path.Path() != nullptr ? path.Path() : "";
}

// A null text, such as a window without a title, matches nothing.
bool starts_with(const char* text, const char* prefix)
{
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

std::string& documentation_override()
{
    static std::string folder;
    return folder;
}

std::string executable_folder()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. For
    // "/opt/drums/app" the result is "/opt/drums"; if the link cannot be read, the current folder
    // stands in.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return ".";
    const std::string path(buffer, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/'));
}

}   // namespace

// Start-up, in its fixed order; the loop runs at the end, so when the
// constructor returns the program is ending. A second start that handed its
// documents to the running program does none of it.
App::App()
    : BApplication(kAppSignature, B_SINGLE_LAUNCH)
{
    // After a second start fStartedUp stays false, so the destructor also skips the shut-down of
    // windows, song and MIDI producer, none of which were made.
    if (InitCheck() != B_OK)
        return;
    RegisterSongType();
    StartSynthesizer();
    gMidiProducer = new MIDIProducer;
    gSong = new Song;
    fBackground = FetchResourceBitmap("hgpattern");
    CreateWindows();
    // OpenSong locks gSong and sets the title of the song window, so both must exist by now.
    // Showing the windows afterwards lets them appear with the restored title.
    RestoreSong();
    ShowWindows();
    Broadcast(kMsgFullUpdate);
    // Set before Run, because the loop returns only when the program is ending and the destructor
    // needs to know that there is something to shut down.
    fStartedUp = true;
    Run();
}

App::App(NoStartUp)
    : BApplication(kAppSignature, B_SINGLE_LAUNCH | B_UNLISTED_LAUNCH)
{
    fBackground = FetchResourceBitmap("hgpattern");
}

App::~App()
{
    // Reverse of start-up: the windows end first, then the song, then the MIDI producer. The path
    // is stored in between, from fSongPath, which needs neither windows nor song.
    if (fStartedUp) {
        QuitWindows();
        RememberCurrentSong();
        QuitSong();
        ReleaseMidiProducer();
    }
    fFilePanel.reset();
    // The About box is not in fWindows, so it is ended here, for an App without start-up too. If
    // it was never made, the messenger has no target and LockTarget fails.
    if (fAboutMessenger.LockTarget()) {
        BLooper* looper = nullptr;
        fAboutMessenger.Target(&looper);
        looper->Quit();
    }
}

App* App::Get()
{
    return dynamic_cast<App*>(be_app);
}

// Start-up steps.

void App::RegisterSongType()
{
    DesktopIntegration::RegisterSongType();
}

void App::StartSynthesizer()
{
    // A synthesizer that is already running is used as it is and not launched a second time.
    if (be_roster->IsRunning(kSynthesizerSignature))
        return;
    if (be_roster->Launch(kSynthesizerSignature) != B_OK) {
        ReportFatalError("FATAL ERROR: I wasn't able to find and start Klangwerk. Is it not installed?",
            "Ooops...", "");
    }
}

// Spans the screen with a margin of 7 on both sides. CreateWindows reads the frame back from the
// finished window before it places the next one, so the height given here need not be the final
// one.
BRect App::DefaultDrumsetFrame(BRect screen)
{
    return BRect(7, 26, screen.right - 7, 30);
}

// Directly below the drumset window, with its left edge: a drumset frame with left 7 and bottom 30
// gives (7, 62, 650, 127).
BRect App::DefaultPatternFrame(BRect drumsetFrame)
{
    BRect frame(0, 0, 643, 65);
    frame.OffsetTo(drumsetFrame.left, drumsetFrame.bottom + 32);
    return frame;
}

BRect App::DefaultSongFrame(BRect patternDefaultFrame, BRect screen)
{
    BRect frame(0, 0, 287, 121);
    frame.OffsetTo(patternDefaultFrame.right + 15, patternDefaultFrame.top);
    // Beside the pattern window if it fits, otherwise in the lower left corner. With the pattern
    // frame ending at 650 the right edge is 665 + 287 = 952: that fits a screen 1024 wide, but on
    // 800 by 600 the window moves to (7, 599 - 121 - 7 = 471).
    if (!screen.Contains(frame.RightBottom()))
        frame.OffsetTo(7, screen.bottom - 121 - 7);
    return frame;
}

void App::CreateWindows()
{
    const BRect screen = BScreen().Frame();
    auto* drumset = new DrumsetWindow(DefaultDrumsetFrame(screen));
    AdoptWindow(drumset);
    BRect drumsetFrame;
    // The window may already have a thread of its own, so its frame is read under its lock.
    if (ScopedLock hold(drumset); hold)
        drumsetFrame = drumset->Frame();
    const BRect patternFrame = DefaultPatternFrame(drumsetFrame);
    auto* pattern = new PatternWindow(patternFrame);
    AdoptWindow(pattern);
    if (ScopedLock hold(pattern); hold) {
        if (BView* main = pattern->FindView("main"))
            main->Invalidate();
    }
    AdoptWindow(new SongWindow(DefaultSongFrame(patternFrame, screen)));
}

// The start values come first, so a remembered song that cannot be opened
// still leaves a song with a defined speed.
void App::RestoreSong()
{
    if (SongLock lock; lock) {
        gSong->SetSpeed(kDefaultSpeed);
        gSong->fVolume = 1.0f;
    }
    std::string current;
    // The stored text belongs to gPrefs, so it is copied while the lock is held. OpenSong runs
    // after the release, because it takes gPrefs again to update the recent files.
    if (ScopedLock hold(gPrefs); hold) {
        const char* stored = nullptr;
        if (gPrefs.FindString("currentsong", &stored) == B_OK && stored != nullptr)
            current = stored;
    }
    // Silent, so a song that was moved or deleted since the last run brings up no alert at
    // start-up.
    if (!current.empty())
        OpenSong(BPath(current.c_str()), true);
}

void App::ShowWindows()
{
    ForEachWindow([this](BWindow* window) {
        window->Show();
        MakeWindowVisible(window);
    });
}

// Shut-down steps.

void App::QuitWindows()
{
    for (BMessenger& messenger : WindowsCopy()) {
        // A window that is already gone cannot be locked and is passed over. The plain LockTarget
        // is used, not the guard of ForEachWindow, because Quit deletes the window together with
        // its lock and nothing may unlock it afterwards.
        if (!messenger.LockTarget())
            continue;
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        looper->Quit();
    }
}

void App::RememberCurrentSong()
{
    const std::string current = path_text(FilePath());
    ScopedLock hold(gPrefs);
    // AddString appends to a name that exists, so the old value has to go first or RestoreSong
    // would find it again. A song without a file stores an empty text, and RestoreSong then opens
    // nothing.
    gPrefs.RemoveName("currentsong");
    gPrefs.AddString("currentsong", current.c_str());
}

void App::QuitSong()
{
    if (gSong == nullptr)
        return;
    Song* song = gSong;
    // Quit needs the looper's lock. gSong is cleared while that lock is held, before the object
    // goes away.
    if (song->Lock()) {
        gSong = nullptr;
        song->Quit();
    }
}

void App::ReleaseMidiProducer()
{
    if (gMidiProducer == nullptr)
        return;
    MIDIProducer* producer = gMidiProducer;
    // The global is cleared before the producer is taken down. MIDI objects are reference counted,
    // so it is let go with Release and not deleted.
    gMidiProducer = nullptr;
    producer->Disconnect();
    producer->Unregister();
    producer->Release();
}

// Commands.

void App::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case kMsgNewSong:
            NewSong();
            break;
        case kMsgOpen:
            if (ReallyDoIt())
                ShowFilePanel(B_OPEN_PANEL);
            break;
        case kMsgOpenFile:
            OpenFromPanel(message);
            break;
        case kMsgOpenRecent0:
        case kMsgOpenRecent1:
        case kMsgOpenRecent2:
        case kMsgOpenRecent3:
        case kMsgOpenRecent4:
            // The difference between the codes is the index into the stored list, so the
            // recent-file codes must stay consecutive.
            OpenRecentFile(static_cast<int32>(message->what - kMsgOpenRecent0));
            break;
        case kMsgSave:
            SaveSong(BPath());
            break;
        case kMsgSaveAs:
            ShowFilePanel(B_SAVE_PANEL);
            break;
        case kMsgSaveFile:
            SaveFromPanel(message);
            break;
        case kMsgShowPatternWindow:
            ShowWindow(kPatternWindowNumber);
            break;
        case kMsgShowSongWindow:
            ShowWindow(kSongWindowNumber);
            break;
        case kMsgShowDrumsetWindow:
            ShowWindow(kDrumsetWindowNumber);
            break;
        case kMsgMoveToWorkspace: {
            int32 workspaces = 0;
            if (message->FindInt32("workspaces", &workspaces) == B_OK)
                MoveAllToWorkspaces(static_cast<uint32>(workspaces));
            break;
        }
        case kMsgHelp: {
            int32 page = 0;
            if (message->FindInt32("helppage", &page) == B_OK)
                OpenDocumentation(static_cast<documentation_page>(page));
            break;
        }
        case kMsgDocumentation:
            OpenDocumentation(kDocumentationIndex);
            break;
        case B_SILENT_RELAUNCH:
            ShowAllWindows();
            break;
        case kMsgPlayPattern:
        case kMsgPlaySong:
        case kMsgStop:
            ForwardTransport(message);
            break;
        default:
            BApplication::MessageReceived(message);
            break;
    }
}

bool App::QuitRequested()
{
    // Only the question about unsaved changes decides. The base class is not called, so the
    // windows are not asked from here.
    return ReallyDoIt();
}

void App::RefsReceived(BMessage* message)
{
    entry_ref ref;
    // Only the first document of the message is opened, since the program holds one song at a
    // time.
    if (message->FindRef("refs", 0, &ref) == B_OK)
        OpenSong(BPath(ref.Path().c_str()), false);
}

void App::AboutRequested()
{
    // The box is made at the first request and kept. It stays out of fWindows, so broadcasts,
    // workspace moves, CountWindows and IsLastWindow pass it by.
    if (!fAboutMessenger.IsValid()) {
        fAboutWindow = new AboutWindow(Background());
        fAboutMessenger = BMessenger(nullptr, fAboutWindow);
    }
    // The bare pointer is used only while the messenger's target is locked, which proves that the
    // window still exists.
    if (auto hold = lock_target(fAboutMessenger); hold) {
        if (fAboutWindow->IsHidden())
            fAboutWindow->Show();
        fAboutWindow->Activate(true);
    }
}

void App::ShowFilePanel(file_panel_mode mode)
{
    // A panel has a fixed mode. One of the right mode is shown again; otherwise it is replaced,
    // and its folder is read before the reset so that the new panel opens in the same place.
    if (fFilePanel != nullptr && fFilePanel->PanelMode() == mode) {
        fFilePanel->Show();
        return;
    }
    if (fFilePanel != nullptr) {
        entry_ref directory;
        if (fFilePanel->GetPanelDirectory(&directory) == B_OK)
            fPanelDirectory = directory;
        fFilePanel.reset();
    }
    BMessenger target(nullptr, this);
    BMessage message(mode == B_OPEN_PANEL ? kMsgOpenFile : kMsgSaveFile);
    // The last two arguments make the panel modal and let it hide, not vanish, after a choice,
    // which is why it can be shown again. The message decides whether the answer arrives as
    // kMsgOpenFile or kMsgSaveFile.
    fFilePanel = std::make_unique<BFilePanel>(mode, &target,
        fPanelDirectory.IsSet() ? &fPanelDirectory : nullptr, 0, false, &message, nullptr, true, true);
    fFilePanel->Show();
}

void App::OpenFromPanel(BMessage* message)
{
    entry_ref ref;
    if (message->FindRef("refs", &ref) == B_OK)
        OpenSong(BPath(ref.Path().c_str()), false);
}

void App::SaveFromPanel(BMessage* message)
{
    entry_ref directory;
    const char* name = nullptr;
    if (message->FindRef("directory", &directory) != B_OK
        || message->FindString("name", &name) != B_OK || name == nullptr || name[0] == '\0')
        return;
    std::string file = directory.Path();
    // The root folder already ends in a slash: "/" and "beat" give "/beat", while "/songs" and
    // "beat" give "/songs/beat".
    if (file != "/")
        file += "/";
    file += name;
    SaveSong(BPath(file.c_str()));
}

void App::OpenRecentFile(int32 index)
{
    std::string path;
    if (ScopedLock hold(gPrefs); hold) {
        const char* stored = nullptr;
        // An index beyond the stored entries finds nothing, the path stays empty and the command
        // does nothing.
        if (gPrefs.FindString("recentfiles", index, &stored) == B_OK && stored != nullptr)
            path = stored;
    }
    if (!path.empty())
        OpenSong(BPath(path.c_str()), false);
}

void App::MoveAllToWorkspaces(uint32 workspaces)
{
    ForEachWindow([workspaces](BWindow* window) { window->SetWorkspaces(workspaces); });
    // A second pass, because a workspace may have a screen of another size and the frames can be
    // judged only after the move.
    ForEachWindow([this](BWindow* window) { MakeWindowVisible(window); });
}

// Shown again, also those the user minimized: a second start means the
// user is looking for the program.
void App::ShowAllWindows()
{
    ForEachWindow([](BWindow* window) {
        if (window->IsHidden())
            window->Show();
        if (window->IsMinimized())
            window->Minimize(false);
    });
}

void App::ForwardTransport(BMessage* message)
{
    // The song gets the command before the windows do. Both only receive it in their queues, so
    // nothing here waits for playback to start or stop.
    if (gSong != nullptr)
        gSong->PostMessage(message);
    Broadcast(message);
}

// Window services.

std::vector<BMessenger> App::WindowsCopy()
{
    // The lock is held just for the copy. Were it held while a window's lock is awaited, that
    // window's thread could be waiting for the list at the same time, and neither would go on.
    std::lock_guard<std::mutex> hold(fWindowsLock);
    return fWindows;
}

template <typename Action>
void App::ForEachWindow(Action action)
{
    for (BMessenger& messenger : WindowsCopy()) {
        // The guard lives until the end of the round, so the window stays locked and cannot go
        // away while the action runs. Windows that no longer exist are skipped.
        auto hold = lock_target(messenger);
        if (!hold)
            continue;
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        if (auto* window = dynamic_cast<BWindow*>(looper))
            action(window);
    }
}

void App::AdoptWindow(BWindow* window)
{
    std::lock_guard<std::mutex> hold(fWindowsLock);
    fWindows.emplace_back(nullptr, window);
}

int32 App::CountWindows()
{
    int32 count = 0;
    for (BMessenger& messenger : WindowsCopy())
        count += messenger.IsValid() ? 1 : 0;
    return count;
}

void App::ShowWindow(long which)
{
    // In the order of the window numbers. Windows are recognised by the start of their titles, so
    // "Song:  /songs/beat" is still found as "Song".
    static constexpr const char* kNames[] = {"Pattern", "Song", "Drumset"};
    if (which < 0 || which > 2)
        return;
    bool done = false;
    ForEachWindow([&](BWindow* window) {
        // ForEachWindow cannot be stopped early, so after the first match the remaining windows
        // are passed over.
        if (done || !starts_with(window->Title(), kNames[which]))
            return;
        done = true;
        if (window->IsHidden())
            window->Show();
        window->Minimize(false);
        window->Activate(true);
        // This locks the window again, which the same thread may do because a looper's lock is
        // nested.
        MakeWindowVisible(window);
    });
}

BRect App::VisibleFrame(BRect frame, BRect screen)
{
    float dx = 0;
    // The size is tested first, so a frame that is too wide gets its left edge on the screen and
    // not its right. On a screen from 0 to 1023, a frame from 900 to 1187 moves by 1023 - 1187 =
    // -164 and starts at 736. The height is treated the same way.
    if (frame.Width() > screen.Width() || frame.left < screen.left)
        dx = screen.left - frame.left;
    else if (frame.right > screen.right)
        dx = screen.right - frame.right;
    float dy = 0;
    if (frame.Height() > screen.Height() || frame.top < screen.top)
        dy = screen.top - frame.top;
    else if (frame.bottom > screen.bottom)
        dy = screen.bottom - frame.bottom;
    frame.OffsetBy(dx, dy);
    return frame;
}

void App::MakeWindowVisible(BWindow* window)
{
    ScopedLock hold(window);
    if (!hold)
        return;
    const BRect screen = BScreen(window).Frame();
    const BRect frame = window->Frame();
    if (!screen.Contains(frame)) {
        const BRect moved = VisibleFrame(frame, screen);
        window->MoveTo(moved.left, moved.top);
    }
}

bool App::IsLastWindow()
{
    int32 shown = 0;
    for (BMessenger& messenger : WindowsCopy()) {
        auto hold = lock_target(messenger, kWindowQuestionTimeout);
        if (!hold) {
            // No lock means either that the window is gone, which counts nothing, or that it was
            // busy for the whole second, which counts as shown. One visible and one busy window
            // thus give 2 and the answer false.
            shown += messenger.IsValid() ? 1 : 0;
            continue;
        }
        BLooper* looper = nullptr;
        messenger.Target(&looper);
        if (auto* window = dynamic_cast<BWindow*>(looper); window != nullptr && !window->IsHidden())
            ++shown;
    }
    return shown == 1;
}

void App::Broadcast(BMessage* message)
{
    for (BMessenger& messenger : WindowsCopy())
        messenger.SendMessage(message);
}

void App::Broadcast(uint32 what)
{
    BMessage message(what);
    Broadcast(&message);
}

BPath App::FilePath()
{
    // Returns a copy made under the lock, so a window thread never reads the path while
    // UpdateSongPath changes it.
    std::lock_guard<std::mutex> hold(fPathLock);
    return fSongPath;
}

// Documents.

void App::ShowError(const std::string& text)
{
    // The alert deletes itself when Go() returns.
    auto* alert = new BAlert("", text.c_str(), "Oh...", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT);
    alert->Go();
}

bool App::ReallyDoIt()
{
    bool modified = false;
    // The flag is read and the lock released before the alert, which may stand for as long as the
    // user likes.
    if (SongLock lock; lock)
        modified = gSong->fModified;
    if (!modified)
        return true;
    auto* alert = new BAlert("", "Save changes to the current song?", "Cancel", "Don't save", "Save",
        B_WIDTH_AS_USUAL, B_INFO_ALERT);
    alert->SetShortcut(0, B_ESCAPE);
    alert->SetShortcut(2, 's');
    switch (alert->Go()) {
        case 1:
            return true;
        case 2:
            SaveSong(BPath());
            break;
        // Cancel and every answer other than the two above stop the pending action.
        default:
            return false;
    }
    // Saving may have failed, or the song has no file and SaveSong only asked for the save panel.
    // The flag is then still set, and the answer false calls off the action that was about to
    // replace the song or quit.
    bool stillModified = true;
    if (SongLock lock; lock)
        stillModified = gSong->fModified;
    return !stillModified;
}

// Playback stops with the old song; the windows hear of it, so no play
// button stays pressed over the empty song.
void App::NewSong()
{
    if (!ReallyDoIt())
        return;
    if (SongLock lock; lock) {
        gSong->Stop();
        gSong->Init();
    }
    Broadcast(kMsgStop);
    // Without a path the next save asks for a name and cannot overwrite the previous song's file.
    UpdateSongPath(BPath());
    Broadcast(kMsgFullUpdate);
}

void App::OpenSong(BPath path, bool silent)
{
    const std::string file = path_text(path);
    if (file.empty() || !ReallyDoIt())
        return;
    // Playback stops before the file is opened, so it stays stopped even when the opening fails
    // below.
    if (SongLock lock; lock)
        gSong->Stop();
    Broadcast(kMsgStop);

    BFile input(file.c_str(), B_READ_ONLY);
    if (const status_t status = input.InitCheck(); status != B_OK) {
        if (!silent)
            ShowError("I'm sorry, I can't open the file '" + file + "':\n" + strerror_status(status));
        return;
    }
    BMessage document;
    if (ReadMessageFrom(input, &document, kMaxSongFileSize) != B_OK) {
        if (!silent)
            ShowError("An error occured while reading the data.");
        return;
    }
    // Starts as an error, so a song that could not be locked is not taken for a loaded one.
    status_t loaded = B_ERROR;
    if (SongLock lock; lock)
        loaded = gSong->LoadFromMessage(document);
    if (loaded != B_OK) {
        if (!silent)
            ShowError("There is an error in the file structure.");
        return;
    }
    // The path changes only after a successful load; each failure above returns with the old path
    // and title in place.
    UpdateSongPath(path);
    if (SongLock lock; lock)
        gSong->fModified = false;
    Broadcast(kMsgFullUpdate);
}

void App::SaveSong(BPath path)
{
    // An empty path means the song's current file. If there is none, the save panel is asked for
    // by message, and its answer comes back here through SaveFromPanel with a full path.
    if (path_text(path).empty()) {
        path = FilePath();
        if (path_text(path).empty()) {
            PostMessage(kMsgSaveAs);
            return;
        }
    }
    const std::string file = path_text(path);
    // The song is locked only while it is copied into the message; the file is written from that
    // copy without the lock.
    BMessage document;
    if (SongLock lock; lock)
        gSong->SaveToMessage(document);
    // The old file stays whole until the new content is complete; what
    // failed before the content was asked for is the file's opening.
    bool writing = false;
    const status_t status = atomic_replace_file(file.c_str(), [&](BPositionIO& output) {
        writing = true;
        return document.Flatten(&output);
    });
    if (status != B_OK) {
        if (writing)
            ShowError("An error occured while writing the data");
        else
            ShowError(std::string("An error occured while opening the file:\n") + strerror_status(status));
        return;
    }
    BNode node(file.c_str());
    // The song is saved either way; without the type the desktop still
    // knows the file by its name.
    (void)BNodeInfo(&node).SetType(kSongMimeType);
    UpdateSongPath(path);
    if (SongLock lock; lock)
        gSong->fModified = false;
}

void App::UpdateSongPath(BPath path)
{
    const std::string text = path_text(path);
    {
        // The lock covers just the comparison and the change. The title below needs window locks,
        // and a window thread may hold its own while it waits in FilePath.
        std::lock_guard<std::mutex> hold(fPathLock);
        // Saving again to the same file ends here, so neither the title nor the recent files are
        // touched.
        if (path_text(fSongPath) == text)
            return;
        fSongPath = text.empty() ? BPath() : path;
    }
    SetSongWindowTitle(path);
    if (text.empty())
        return;
    entry_ref ref;
    if (path.GetRef(&ref) == B_OK)
        be_roster->AddToRecentDocuments(&ref, kAppSignature);
    AddToRecentFiles(text.c_str());
    Broadcast(kMsgRecentFilesChanged);
}

void App::SetSongWindowTitle(const BPath& path)
{
    std::string title = kSongTitle;
    const std::string text = path_text(path);
    if (!text.empty()) {
        std::string shown = text;
        // Cutting in the middle keeps the start of the path and the file name at its end. The
        // title itself must go on starting with "Song", because that is how the window is found
        // here and in ShowWindow.
        be_bold_font->TruncateString(&shown, B_TRUNCATE_MIDDLE, kTitlePathWidth);
        title += ":  " + shown;
    }
    bool done = false;
    ForEachWindow([&](BWindow* window) {
        if (!done && starts_with(window->Title(), kSongTitle)) {
            window->SetTitle(title.c_str());
            done = true;
        }
    });
}

void App::AddToRecentFiles(const char* path)
{
    ScopedLock hold(gPrefs);
    std::vector<std::string> kept;
    const char* stored = nullptr;
    // Reads at most five entries and drops the path itself, which moves to the front without
    // appearing twice: A, B, C with B added becomes B, A, C. The entries are copied because
    // RemoveName frees the stored texts.
    for (int32 i = 0; i < kMaxRecentFiles - 1 && gPrefs.FindString("recentfiles", i, &stored) == B_OK; i++) {
        if (stored != nullptr && std::strcmp(stored, path) != 0)
            kept.emplace_back(stored);
    }
    gPrefs.RemoveName("recentfiles");
    gPrefs.AddString("recentfiles", path);
    for (const std::string& other : kept)
        gPrefs.AddString("recentfiles", other.c_str());
}

// Help pages.

std::string App::DocumentationFolder()
{
    // The folder set by SetDocumentationFolder wins; while none is set, the one beside the
    // executable is used.
    if (!documentation_override().empty())
        return documentation_override();
    return executable_folder() + "/documentation";
}

void App::SetDocumentationFolder(const std::string& folder)
{
    documentation_override() = folder;
}

const char* App::DocumentationFile(int32 page)
{
    switch (page) {
        case kDocumentationDrumset:
            return "page2.html";
        case kDocumentationPattern:
            return "page3.html";
        case kDocumentationSong:
            return "page4.html";
        default:
            return "index.html";
    }
}

void App::OpenDocumentation(documentation_page page)
{
    OpenHelpFile(DocumentationFile(page));
}

void App::OpenHelpFile(const char* name)
{
    const std::string file = DocumentationFolder() + "/" + name;
    struct stat info;
    // The browser is tried only for an existing regular file, so a missing page or a folder leads
    // to the alert and not to an error page in the browser.
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || BrowserLauncher::Open(file) != B_OK) {
        auto* alert = new BAlert("", "I cannot open the help file.", "Oh...", nullptr, nullptr,
            B_WIDTH_AS_USUAL, B_INFO_ALERT);
        alert->Go();
    }
}

std::unique_ptr<BBitmap> App::FetchResourceBitmap(const char* name)
{
    if (std::unique_ptr<BBitmap> bitmap = LoadResourceBitmap(name))
        return bitmap;
    // By now LoadResourceBitmap has released its lock, so the report can wait for the user without
    // stopping other fetches.
    ReportMissingResource(name);
    return nullptr;
}

std::unique_ptr<FatalErrorReporter> App::SetFatalErrorReporter(
    std::unique_ptr<FatalErrorReporter> reporter)
{
    ReporterSlot& slot = Slot();
    std::lock_guard<std::recursive_mutex> guard(slot.lock);
    if (reporter == nullptr)
        reporter = std::make_unique<FatalErrorReporter>();
    // After the swap the parameter holds the previous reporter, which goes back to the caller, who
    // can put it in again later. Taking the lock first means a report in another thread is
    // finished before its reporter is exchanged.
    slot.reporter.swap(reporter);
    return reporter;
}

void App::ReportFatalError(const std::string& text, const std::string& button,
    const std::string& consoleLine)
{
    ReporterSlot& slot = Slot();
    // Held until the report is done, so a second thread's fault waits for its turn.
    std::lock_guard<std::recursive_mutex> guard(slot.lock);
    slot.reporter->Report(text, button, consoleLine);
}

// The lookups take turns under a lock of their own. The application's lock
// would do, but a window thread asking for a picture while the application
// thread waits for that window's lock would then wait for ever.
void App::SetResourceDensity(int32 highest)
{
    // Values outside the range are moved to its nearest end, so 0 becomes 1. Only later fetches
    // are affected; pictures already made keep the densities they have.
    sResourceDensity.store(std::clamp<int32>(highest, 1, BBitmap::kMaxDensity));
}

int32 App::ResourceDensity()
{
    return sResourceDensity.load();
}

std::unique_ptr<BBitmap> App::LoadResourceBitmap(const char* name)
{
    static std::recursive_mutex resourceLock;
    std::lock_guard<std::recursive_mutex> hold(resourceLock);
    size_t size = 0;
    // The picture at its own density is required; without it the result is null, whatever other
    // densities exist.
    const void* data = AppResources()->LoadResource(kBitmapResourceType, name, &size);
    std::unique_ptr<BBitmap> bitmap = UnarchivedBitmap(data, size);
    if (bitmap == nullptr)
        return nullptr;
    // A density that is missing or does not fit is left out: the picture
    // then shows at its own density. The screen's scale is always loaded.
    const int32 highest = std::max(sResourceDensity.load(),
        DisplayServer::IsRunning() ? DisplayServer::Get().ScaleFor(BRect()) : 1);
    // The types are listed from density 2 upwards and the number is raised each round, also when a
    // picture is missing, so type and density stay paired. With a highest density of 1 the loop
    // ends at once; with 2 only the first type is loaded.
    int32 scale = 2;
    for (type_code type : kDensityResourceTypes) {
        if (scale > highest)
            break;
        data = AppResources()->LoadResource(type, name, &size);
        if (std::unique_ptr<BBitmap> density = UnarchivedBitmap(data, size))
            (void)bitmap->AddDensity(scale, std::move(density));
        scale++;
    }
    return bitmap;
}

// Outside the application's lock (unless the caller holds it): the alert
// waits for the user, and other threads may fetch meanwhile. Every caller
// needs its picture, so after the report the program ends the orderly way,
// through the application's quit request.
void App::ReportMissingResource(const char* name)
{
    // A std::string must not be built from a null pointer, so a missing name is shown as nothing.
    const std::string shown = name != nullptr ? name : "";
    ReportFatalError("FATAL ERROR: Required resource not found: \n\n" + shown, "Go crash!",
        "*** Resource not found: " + shown);
    // Posted, not carried out here, because the caller may be a window thread. The request reaches
    // QuitRequested, so unsaved changes are still asked about.
    if (be_app != nullptr)
        be_app->PostMessage(B_QUIT_REQUESTED);
}
