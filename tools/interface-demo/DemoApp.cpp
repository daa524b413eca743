/*
 * Builds both windows once the application is running and keeps them until B_QUIT_REQUESTED
 * reaches it. A closed window posts that message, and so does the handler of the script's report,
 * after it has set the exit code. QuitRequested then quits both windows in one place.
 */
#include "DemoApp.h"

#include "DemoScript.h"
#include "DragSourceView.h"
#include "DropView.h"
#include "PrimitivesView.h"
#include "Window.h"

namespace {

constexpr uint32 kScriptDone = 'sdon';

// A window that ends the demo when it is closed.
class DemoWindow : public BWindow {
public:
    DemoWindow(BRect frame, const char* title)
        : BWindow(frame, title, B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS)
    {
    }
    bool QuitRequested() override
    {
        be_app->PostMessage(B_QUIT_REQUESTED);
        // Refusing keeps the window alive until DemoApp::QuitRequested quits it, so the
        // application's pointers do not dangle.
        return false;
    }
};

}   // namespace

DemoApp::DemoApp(std::string scriptDirectory)
    : BApplication("application/x-vnd.tamborix-interface-demo"),
      fScriptDirectory(std::move(scriptDirectory))
{
}

DemoApp::~DemoApp() = default;

void DemoApp::ReadyToRun()
{
    fPrimitives = new DemoWindow(BRect(40, 40, 40 + 479, 40 + 239), "Primitives");
    fPrimitives->AddChild(new PrimitivesView(BRect(0, 0, 479, 169)));
    auto* shelf = new BView(BRect(0, 170, 479, 239), "shelf", B_FOLLOW_ALL, 0);
    shelf->SetViewColor(220, 214, 200);
    // The shelf starts at y 170, so the tile's top is at 185 in the window. DemoScript presses at
    // (60, 205) and needs that point on the tile.
    shelf->AddChild(new DragSourceView(BRect(20, 15, 159, 54), make_color(200, 60, 40)));
    fPrimitives->AddChild(shelf);

    fTarget = new DemoWindow(BRect(560, 40, 560 + 299, 40 + 239), "Drop target");
    fTarget->AddChild(new DropView(BRect(0, 0, 299, 239)));

    fPrimitives->Show();
    fTarget->Show();
    if (!fScriptDirectory.empty()) {
        fScript = std::make_unique<DemoScript>(fScriptDirectory, fPrimitives, fTarget,
            BMessenger(this), kScriptDone);
        fScript->Start();
    }
}

bool DemoApp::QuitRequested()
{
    for (BWindow* window : {fPrimitives, fTarget})
        if (window != nullptr && window->Lock())
            window->Quit();
    fPrimitives = nullptr;
    fTarget = nullptr;
    return true;
}

void DemoApp::MessageReceived(BMessage* message)
{
    if (message->what == kScriptDone) {
        // A report without "passed" counts as a failure.
        fExitCode = message->GetBool("passed", false) ? 0 : 1;
        PostMessage(B_QUIT_REQUESTED);
        return;
    }
    BApplication::MessageReceived(message);
}
