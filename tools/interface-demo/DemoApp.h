#pragma once
// The demo's application: two windows ("Primitives" with the drawing and
// the drag source, "Drop target" with the drop view) side by side. Closing
// either window ends the demo. With a script directory, the drag is played
// by itself once both windows are up (see DemoScript).

#include <memory>
#include <string>

#include "Application.h"

class BWindow;
class DemoScript;

class DemoApp : public BApplication {
public:
    explicit DemoApp(std::string scriptDirectory);
    ~DemoApp() override;

    void ReadyToRun() override;
    bool QuitRequested() override;
    void MessageReceived(BMessage* message) override;

    int ExitCode() const { return fExitCode; }

private:
    std::string fScriptDirectory;
    std::unique_ptr<DemoScript> fScript;
    BWindow* fPrimitives = nullptr;
    BWindow* fTarget = nullptr;
    int fExitCode = 0;
};
