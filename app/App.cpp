#include "App.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "AppDefs.h"
#include "Bitmap.h"
#include "FatalErrorReporter.h"
#include "FilePanel.h"
#include "Message.h"
#include "Resources.h"
#include "Screen.h"
#include "Window.h"

namespace {

constexpr type_code kBitmapResourceType = 'BBMP';

// Holds the application's lock for a scope, when there is an application.
// One being deleted cannot be locked; the scope then runs without the lock.
class ScopedAppLock {
public:
    ScopedAppLock() : fApp(be_app), fLocked(fApp != nullptr && fApp->Lock()) {}
    ~ScopedAppLock()
    {
        if (fLocked)
            fApp->Unlock();
    }
    ScopedAppLock(const ScopedAppLock&) = delete;
    ScopedAppLock& operator=(const ScopedAppLock&) = delete;

private:
    BApplication* fApp;
    bool fLocked;
};

// The reporter and the lock that keeps reports apart. Recursive: a window
// thread waiting in an alert still handles its messages, and one of them
// may report again.
struct ReporterSlot {
    std::recursive_mutex lock;
    std::unique_ptr<FatalErrorReporter> reporter = std::make_unique<FatalErrorReporter>();
};

ReporterSlot& Slot()
{
    static ReporterSlot slot;
    return slot;
}

}   // namespace

// Start-up: the full sequence comes with the application shell; for now the
// application runs its loop with the background it shares.
App::App()
    : BApplication(kAppSignature)
{
    fBackground.reset(FetchResourceBitmap("hgpattern"));
    fStartedUp = true;
    Run();
}

App::App(NoStartUp)
    : BApplication(kAppSignature)
{
    fBackground.reset(FetchResourceBitmap("hgpattern"));
}

App::~App() = default;

App* App::Get()
{
    return dynamic_cast<App*>(be_app);
}

void App::MessageReceived(BMessage* message)
{
    BApplication::MessageReceived(message);
}

bool App::QuitRequested()
{
    return true;
}

void App::RefsReceived(BMessage* message)
{
    BApplication::RefsReceived(message);
}

void App::AboutRequested() {}

bool App::ReallyDoIt()
{
    return true;
}

void App::NewSong() {}

void App::OpenSong(BPath, bool) {}

void App::SaveSong(BPath) {}

void App::UpdateSongPath(BPath path)
{
    ScopedAppLock lock;
    fSongPath = path;
}

void App::OpenDocumentation(documentation_page) {}

std::vector<BWindow*> App::WindowsCopy()
{
    ScopedAppLock lock;
    return fWindows;
}

void App::AdoptWindow(BWindow* window)
{
    ScopedAppLock lock;
    fWindows.push_back(window);
}

void App::ShowWindow(long which)
{
    static constexpr const char* kNames[] = {"Pattern", "Song", "Drumset"};
    if (which < 0 || which > 2)
        return;
    const std::string prefix = kNames[which];
    for (BWindow* window : WindowsCopy()) {
        if (!window->Lock())
            continue;
        const bool match = std::string(window->Title()).rfind(prefix, 0) == 0;
        if (match) {
            window->Show();
            window->Minimize(false);
            window->Activate(true);
        }
        window->Unlock();
        if (match) {
            MakeWindowVisible(window);
            return;
        }
    }
}

void App::MakeWindowVisible(BWindow* window)
{
    if (window == nullptr || !window->Lock())
        return;
    const BRect screen = BScreen(window).Frame();
    const BRect frame = window->Frame();
    if (!screen.Contains(frame)) {
        float left = std::max(screen.left, std::min(frame.left, screen.right - frame.Width()));
        float top = std::max(screen.top, std::min(frame.top, screen.bottom - frame.Height()));
        window->MoveTo(left, top);
    }
    window->Unlock();
}

bool App::IsLastWindow()
{
    int32 shown = 0;
    for (BWindow* window : WindowsCopy()) {
        if (!window->Lock())
            continue;
        if (!window->IsHidden())
            ++shown;
        window->Unlock();
    }
    return shown == 1;
}

void App::Broadcast(BMessage* message)
{
    for (BWindow* window : WindowsCopy())
        window->PostMessage(message);
}

void App::Broadcast(uint32 what)
{
    BMessage message(what);
    Broadcast(&message);
}

BPath App::FilePath()
{
    ScopedAppLock lock;
    return fSongPath;
}

BBitmap* App::FetchResourceBitmap(const char* name)
{
    if (std::unique_ptr<BBitmap> bitmap = LoadResourceBitmap(name))
        return bitmap.release();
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
    slot.reporter.swap(reporter);
    return reporter;
}

void App::ReportFatalError(const std::string& text, const std::string& button,
    const std::string& consoleLine)
{
    ReporterSlot& slot = Slot();
    std::lock_guard<std::recursive_mutex> guard(slot.lock);
    slot.reporter->Report(text, button, consoleLine);
}

std::unique_ptr<BBitmap> App::LoadResourceBitmap(const char* name)
{
    ScopedAppLock lock;
    size_t size = 0;
    const void* data = AppResources()->LoadResource(kBitmapResourceType, name, &size);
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

// Outside the application's lock (unless the caller holds it): the alert
// waits for the user, and other threads may fetch meanwhile. Every caller
// needs its picture, so after the report the program ends the orderly way,
// through the application's quit request.
void App::ReportMissingResource(const char* name)
{
    const std::string shown = name != nullptr ? name : "";
    ReportFatalError("FATAL ERROR: Required resource not found: \n\n" + shown, "Go crash!",
        "*** Resource not found: " + shown);
    if (be_app != nullptr)
        be_app->PostMessage(B_QUIT_REQUESTED);
}
