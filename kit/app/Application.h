#pragma once
// The application object: the looper of the program's main thread. Exactly
// one exists at a time; `be_app` points to it and `be_app_messenger` reaches
// it. Run() loops in the calling thread until Quit().
//
// System messages reach their hooks through MessageReceived: B_READY_TO_RUN
// (which Run() posts behind whatever was queued before) → ReadyToRun(),
// B_ARGV_RECEIVED ("argc" int32, "argv" strings) →
// ArgvReceived(), B_REFS_RECEIVED → RefsReceived(), B_ABOUT_REQUESTED →
// AboutRequested(), B_QUIT_REQUESTED → QuitRequested() and, if it agrees,
// Quit().
//
// An application with a signature answers for it on this user's roster
// (see Roster.h): messages sent to it by signature (SignatureMessenger)
// arrive in its queue. The first of several with one signature answers; a
// socket left by a crashed run does not count.
//
// An application made with launch flags also receives its own command line:
// the arguments that name existing files (paths, or file:// addresses) as
// one B_REFS_RECEIVED ("refs"), queued before B_READY_TO_RUN, and, when
// there are arguments, all of them as B_ARGV_RECEIVED.

#include <memory>
#include <string>
#include <vector>

#include "Looper.h"
#include "Messenger.h"

class BResources;
namespace tbx {
class AppListener;
}

// How an application starts when one with its signature runs already.
enum : uint32 {
    // Both run; the first keeps answering for the signature.
    B_MULTIPLE_LAUNCH = 0,
    // The second hands its command line's documents to the first (as one
    // B_REFS_RECEIVED), or without documents B_SILENT_RELAUNCH, and its
    // InitCheck() answers B_ALREADY_RUNNING: it is meant to end at once.
    B_SINGLE_LAUNCH = 1,
    // Added to either: the application does not make itself known to the
    // roster, looks for no other instance and does not read its command
    // line (for tests and helpers).
    B_UNLISTED_LAUNCH = 0x100,
};

// The InitCheck() of a single-launch application that handed over.
inline constexpr status_t B_ALREADY_RUNNING = B_NAME_IN_USE;

class BApplication : public BLooper {
public:
    // The signature has the form "application/x-vnd.<vendor>-<name>". A
    // malformed one, or a second application while one exists, leaves the
    // object unusable: InitCheck() (and `error`, when given) answers
    // B_BAD_VALUE or B_NOT_ALLOWED, and Run() returns at once.
    explicit BApplication(const char* signature);
    BApplication(const char* signature, status_t* error);
    BApplication(const char* signature, uint32 launchFlags, status_t* error = nullptr);
    ~BApplication() override;

    [[nodiscard]] status_t InitCheck() const { return fInitStatus; }
    const char* Signature() const { return fSignature.c_str(); }

    // Loops in the calling thread; returns the thread's id once Quit() ended
    // the loop, the InitCheck() error, or B_NOT_ALLOWED when run before.
    thread_id Run() override;
    // From the application's thread: the loop ends after the current
    // message. From another thread: the loop is asked to end; Run() then
    // returns in the application's thread. Never deletes the object: whoever
    // made it deletes it after Run() has returned.
    void Quit() override;
    bool QuitRequested() override;
    void MessageReceived(BMessage* message) override;

    virtual void ReadyToRun();
    virtual void ArgvReceived(int32 argc, char** argv);
    virtual void RefsReceived(BMessage* message);
    virtual void AboutRequested();

    uint32 LaunchFlags() const { return fLaunchFlags; }
    // True while this application answers for its signature.
    bool IsListed() const { return fListener != nullptr; }

    // The documents a command line names: arguments that are paths of
    // existing files (made absolute) or file:// addresses of them.
    static std::vector<std::string> DocumentsInArguments(const std::vector<std::string>& arguments);

    // True until ReadyToRun() has been called.
    bool IsLaunching() const { return fLaunching; }

    // The resources built into the program.
    static BResources* AppResources();

    // The pointer's visibility on the desktop. Hiding is not counted: a
    // second HideCursor() changes nothing, one ShowCursor() shows it again.
    void HideCursor();
    void ShowCursor();
    bool IsCursorHidden() const;

    // Windows are loopers (see BLooper::CountLoopers and LooperAt); the
    // interface kit lists them for the application from there.

private:
    void Init(const char* signature, uint32 launchFlags, bool readsCommandLine);
    bool HandOver(const std::vector<std::string>& documents);
    void PostCommandLine(const std::vector<std::string>& arguments);
    void DispatchArgv(BMessage* message);

    std::string fSignature;
    uint32 fLaunchFlags = B_MULTIPLE_LAUNCH;
    std::unique_ptr<tbx::AppListener> fListener;
    status_t fInitStatus = B_NO_INIT;
    bool fLaunching = true;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;

// True for a signature of the form "application/x-vnd.<something>" made of
// MIME characters, at most 255 bytes long.
bool tbx_is_valid_app_signature(const char* signature);
