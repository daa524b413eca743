#include "Application.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "Input.h"
#include "LooperRegistry.h"
#include "Resources.h"

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

namespace {

constexpr size_t kMaxSignatureLength = 255;
constexpr const char kSignaturePrefix[] = "application/x-vnd.";

// The characters of a MIME subtype: printable ASCII without blanks and the
// separators that MIME reserves.
bool is_mime_character(char c)
{
    if (c <= ' ' || c >= 127)
        return false;
    return std::strchr("()<>@,;:\\\"/[]?=", c) == nullptr;
}

}   // namespace

bool tbx_is_valid_app_signature(const char* signature)
{
    if (signature == nullptr)
        return false;
    size_t length = std::strlen(signature);
    size_t prefixLength = sizeof(kSignaturePrefix) - 1;
    if (length <= prefixLength || length > kMaxSignatureLength)
        return false;
    if (strncasecmp(signature, kSignaturePrefix, prefixLength) != 0)
        return false;
    for (size_t i = prefixLength; i < length; i++) {
        if (!is_mime_character(signature[i]))
            return false;
    }
    return true;
}

BApplication::BApplication(const char* signature)
    : BLooper("application")
{
    Init(signature);
}

BApplication::BApplication(const char* signature, status_t* error)
    : BLooper("application")
{
    Init(signature);
    if (error != nullptr)
        *error = fInitStatus;
}

void BApplication::Init(const char* signature)
{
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
    be_app = this;
    be_app_messenger = BMessenger(nullptr, this);
    tbx::LooperRegistry::Default().SetApplicationToken(Token());
    fInitStatus = B_OK;
}

BApplication::~BApplication()
{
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

void BApplication::HideCursor()
{
    tbx_hide_cursor();
}

void BApplication::ShowCursor()
{
    tbx_show_cursor();
}

bool BApplication::IsCursorHidden() const
{
    return tbx_is_cursor_hidden();
}
