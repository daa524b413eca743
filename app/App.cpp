#include "App.h"

#include <mutex>
#include <string>

#include "AppDefs.h"
#include "Bitmap.h"
#include "FatalErrorReporter.h"
#include "Message.h"
#include "Resources.h"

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

App::App()
    : BApplication(kAppSignature)
{
}

App::~App() = default;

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
