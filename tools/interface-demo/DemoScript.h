#pragma once
// Plays the demo's drag by itself, in a thread of its own: moves the
// pointer onto the tile, presses, carries it into the drop target in small
// steps and releases, writing what the screen shows to PNG files on the way
// (screen-drag.png while the image is carried, screen-dropped.png after the
// drop). Then it reports to the application whether the drop arrived.

#include <string>
#include <thread>

#include "Messenger.h"
#include "Rect.h"

class BWindow;

class DemoScript {
public:
    DemoScript(std::string directory, BWindow* source, BWindow* target, BMessenger report,
        uint32 reportCode);
    ~DemoScript();
    DemoScript(const DemoScript&) = delete;
    DemoScript& operator=(const DemoScript&) = delete;

    void Start();

private:
    void Run();
    void Settle() const;
    void PointerTo(BPoint where, uint32 buttons) const;
    bool WriteScreen(const std::string& name) const;

    std::string fDirectory;
    BWindow* fSource;
    BWindow* fTarget;
    BMessenger fReport;
    uint32 fReportCode;
    std::thread fThread;
};
