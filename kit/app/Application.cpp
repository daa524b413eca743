/*
 * Sets up the program's application object and turns queued system messages into hook calls. The
 * constructors funnel into Init(), which checks the signature, claims it unless unlisted, and then
 * either hands the documents to the running instance or publishes be_app and queues the command
 * line. Run() adds B_READY_TO_RUN and loops in the calling thread, where MessageReceived() picks
 * the hook. Nothing is dispatched before Run(), so the hooks follow the order of posting.
 */
#include "Application.h"

#include <glib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "AppListener.h"
#include "CursorControl.h"
#include "LooperRegistry.h"
#include "Message.h"
#include "Resources.h"
#include "SignatureMessenger.h"

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

namespace {

constexpr size_t kMaxSignatureLength = 255;
// How long a second start waits for the running one to take its documents.
constexpr bigtime_t kHandOverTimeout = 5000000;
constexpr const char kSignaturePrefix[] = "application/x-vnd.";

// The characters of a MIME subtype: printable ASCII without blanks and the
// separators that MIME reserves.
bool is_mime_character(char c)
{
    // NUL has to be rejected here, because strchr() would find it at the end of the list. Bytes
    // above 127 fail one of the two tests whether char is signed or not.
    if (c <= ' ' || c >= 127)
        return false;
    return std::strchr("()<>@,;:\\\"/[]?=", c) == nullptr;
}

// The process's own arguments, without the program's name.
std::vector<std::string> command_line_arguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    // Each argument ends in NUL: "prog\0-v\0a.txt\0" is cut at 0, 5 and 8 into three words, and
    // the first is dropped below. An empty argument stays as an empty word.
    size_t start = 0;
    while (start < all.size()) {
        const size_t end = all.find('\0', start);
        words.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!words.empty())
        words.erase(words.begin());
    return words;
}

std::string absolute_path(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char buffer[4096];
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return std::string();
    return std::string(buffer) + "/" + path;
}

bool is_regular_file(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Needs a path with a slash, as DocumentsInArguments() delivers. "/home/a.txt" splits at 5 into
// "/home" and "a.txt"; for "/a.txt" the slash is at 0, and the length 1 keeps "/" as the folder.
status_t add_document_ref(BMessage* message, const std::string& path)
{
    const size_t slash = path.rfind('/');
    entry_ref ref(path.substr(0, slash == 0 ? 1 : slash).c_str(), path.substr(slash + 1).c_str());
    return message->AddRef("refs", &ref);
}

}   // namespace

bool tbx_is_valid_app_signature(const char* signature)
{
    if (signature == nullptr)
        return false;
    size_t length = std::strlen(signature);
    size_t prefixLength = sizeof(kSignaturePrefix) - 1;
    // The prefix has 18 bytes, so the shortest signature accepted has 19.
    if (length <= prefixLength || length > kMaxSignatureLength)
        return false;
    if (strncasecmp(signature, kSignaturePrefix, prefixLength) != 0)
        return false;
    // Starts behind the prefix, whose own slash would fail the test.
    for (size_t i = prefixLength; i < length; i++) {
        if (!is_mime_character(signature[i]))
            return false;
    }
    return true;
}

BApplication::BApplication(const char* signature)
    : BLooper("application")
{
    Init(signature, B_MULTIPLE_LAUNCH, false);
}

BApplication::BApplication(const char* signature, status_t* error)
    : BLooper("application")
{
    Init(signature, B_MULTIPLE_LAUNCH, false);
    if (error != nullptr)
        *error = fInitStatus;
}

BApplication::BApplication(const char* signature, uint32 launchFlags, status_t* error)
    : BLooper("application")
{
    Init(signature, launchFlags, true);
    if (error != nullptr)
        *error = fInitStatus;
}

void BApplication::Init(const char* signature, uint32 launchFlags, bool readsCommandLine)
{
    fLaunchFlags = launchFlags;
    if (signature != nullptr)
        fSignature = signature;
    if (!tbx_is_valid_app_signature(signature)) {
        std::fprintf(stderr, "BApplication: bad signature \"%s\"\n",
            signature != nullptr ? signature : "");
        fInitStatus = B_BAD_VALUE;
        return;
    }
    if (be_app != nullptr) {
        std::fprintf(stderr, "BApplication: an application exists already\n");
        fInitStatus = B_NOT_ALLOWED;
        return;
    }
    // Read once, so that HandOver() and PostCommandLine() work from the same list.
    const std::vector<std::string> arguments = readsCommandLine && (launchFlags & B_UNLISTED_LAUNCH) == 0
        ? command_line_arguments() : std::vector<std::string>();
    if ((launchFlags & B_UNLISTED_LAUNCH) == 0) {
        tbx::AppListener::Outcome outcome;
        fListener = tbx::AppListener::Claim(signature, this, &outcome);
        // A running instance that does not take the documents is not
        // answering; this one then starts on its own.
        if (outcome == tbx::AppListener::Outcome::kOtherRunning
            && (launchFlags & B_SINGLE_LAUNCH) != 0 && HandOver(DocumentsInArguments(arguments))) {
            fInitStatus = B_ALREADY_RUNNING;
            return;
        }
    }
    // Published only now, so that an application which failed or handed over leaves the globals
    // alone. The destructor relies on this when it compares be_app with itself.
    be_app = this;
    be_app_messenger = BMessenger(nullptr, this);
    tbx::LooperRegistry::Default().SetApplicationToken(Token());
    fInitStatus = B_OK;
    // No loop runs yet: these messages wait in the queue, ahead of the B_READY_TO_RUN that Run()
    // posts.
    if (readsCommandLine && (launchFlags & B_UNLISTED_LAUNCH) == 0)
        PostCommandLine(arguments);
}

std::vector<std::string> BApplication::DocumentsInArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> documents;
    for (const std::string& argument : arguments) {
        std::string path;
        if (argument.rfind("file://", 0) == 0) {
            if (gchar* name = g_filename_from_uri(argument.c_str(), nullptr, nullptr)) {
                path = name;
                g_free(name);
            }
        } else if (!argument.empty() && argument[0] != '-') {
            path = absolute_path(argument);
        }
        if (!path.empty() && is_regular_file(path))
            documents.push_back(path);
    }
    return documents;
}

bool BApplication::HandOver(const std::vector<std::string>& documents)
{
    BMessage message(documents.empty() ? B_SILENT_RELAUNCH : B_REFS_RECEIVED);
    for (const std::string& path : documents)
        add_document_ref(&message, path);
    return SignatureMessenger(fSignature.c_str()).SendMessage(&message, kHandOverTimeout) == B_OK;
}

void BApplication::PostCommandLine(const std::vector<std::string>& arguments)
{
    const std::vector<std::string> documents = DocumentsInArguments(arguments);
    if (!documents.empty()) {
        BMessage refs(B_REFS_RECEIVED);
        for (const std::string& path : documents)
            add_document_ref(&refs, path);
        PostMessage(&refs);
    }
    if (arguments.empty())
        return;
    BMessage argv(B_ARGV_RECEIVED);
    // One more than the arguments, for the program's name that goes in first. DispatchArgv() drops
    // the whole message when it finds fewer strings than "argc" says.
    argv.AddInt32("argc", static_cast<int32>(arguments.size()) + 1);
    argv.AddString("argv", program_invocation_name);
    for (const std::string& argument : arguments)
        argv.AddString("argv", argument.c_str());
    PostMessage(&argv);
}

BApplication::~BApplication()
{
    fListener.reset();
    if (be_app != this)
        return;
    tbx::LooperRegistry::Default().SetApplicationToken(-1);
    be_app_messenger = BMessenger();
    be_app = nullptr;
}

thread_id BApplication::Run()
{
    if (fInitStatus != B_OK)
        return fInitStatus;
    // Thread() is negative until a loop starts and keeps its value afterwards, so a second Run()
    // is refused even after the first has returned.
    if (Thread() >= 0)
        return B_NOT_ALLOWED;
    PostMessage(B_READY_TO_RUN);
    RunLoopInCallingThread();
    return Thread();
}

void BApplication::Quit()
{
    // Before Run() there is no loop to end, and BLooper::Quit would delete
    // an object its owner still holds.
    if (Thread() < 0)
        return;
    BLooper::Quit();
}

bool BApplication::QuitRequested()
{
    return true;
}

void BApplication::MessageReceived(BMessage* message)
{
    switch (message->what) {
        case B_READY_TO_RUN:
            // Cleared first, so that IsLaunching() already answers false inside the hook.
            fLaunching = false;
            ReadyToRun();
            break;
        case B_ARGV_RECEIVED:
            DispatchArgv(message);
            break;
        case B_REFS_RECEIVED:
            RefsReceived(message);
            break;
        case B_ABOUT_REQUESTED:
            AboutRequested();
            break;
        // BLooper::DispatchMessage() handles this command itself when the application is the
        // target; this case serves one that another handler passed along the chain.
        case B_QUIT_REQUESTED:
            if (QuitRequested())
                Quit();
            break;
        default:
            BLooper::MessageReceived(message);
            break;
    }
}

void BApplication::DispatchArgv(BMessage* message)
{
    int32 argc = 0;
    if (message->FindInt32("argc", &argc) != B_OK || argc <= 0)
        return;
    std::vector<std::string> storage;
    for (int32 i = 0; i < argc; i++) {
        const char* argument = nullptr;
        if (message->FindString("argv", i, &argument) != B_OK)
            return;
        storage.emplace_back(argument);
    }
    // Pointers are taken only once `storage` is complete, since growing it may move the strings.
    // They hold until ArgvReceived() returns; the null at the end matches what main() gets.
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    ArgvReceived(argc, argv.data());
}

void BApplication::ReadyToRun()
{
}

void BApplication::ArgvReceived(int32, char**)
{
}

void BApplication::RefsReceived(BMessage*)
{
}

void BApplication::AboutRequested()
{
}

BResources* BApplication::AppResources()
{
    return tbx_app_resources();
}

// The state belongs to the process, not to this object, and may be set before a display server
// exists.
void BApplication::HideCursor()
{
    CursorControl::SetHidden(true);
}

void BApplication::ShowCursor()
{
    CursorControl::SetHidden(false);
}

bool BApplication::IsCursorHidden() const
{
    return CursorControl::IsHidden();
}
