#include "DemoScript.h"

#include <cstdio>
#include <vector>

#include "DisplayServer.h"
#include "DropView.h"
#include "Looper.h"
#include "OS.h"
#include "PngCodec.h"
#include "Window.h"

namespace {

// Sleeps a little between moves, so that a person watching sees the image
// travel and the server presents frames in between.
constexpr bigtime_t kStepPause = 15000;

}   // namespace

DemoScript::DemoScript(std::string directory, BWindow* source, BWindow* target,
    BMessenger report, uint32 reportCode)
    : fDirectory(std::move(directory)),
      fSource(source),
      fTarget(target),
      fReport(report),
      fReportCode(reportCode)
{
}

DemoScript::~DemoScript()
{
    if (fThread.joinable())
        fThread.join();
}

void DemoScript::Start()
{
    fThread = std::thread([this] { Run(); });
}

void DemoScript::Settle() const
{
    DisplayServer& server = DisplayServer::Get();
    for (int i = 0; i < 3; i++) {
        server.WaitIdle(system_time() + 2000000);
        BLooper::WaitForAllIdle(2000000);
    }
    // One more display frame, so that what was drawn is presented.
    snooze(40000);
}

void DemoScript::PointerTo(BPoint where, uint32 buttons) const
{
    DisplayServer::Get().GetBackend()->Feed().PointerEvent(where, buttons);
    snooze(kStepPause);
}

bool DemoScript::WriteScreen(const std::string& name) const
{
    std::vector<BRect> screens = DisplayServer::Get().Screens();
    BRect area = screens.empty() ? BRect(0, 0, 1023, 767) : screens[0];
    std::vector<uint32> pixels;
    DisplayServer::Get().ComposeScreen(area, &pixels);
    std::string path = fDirectory + "/" + name;
    int32 width = area.IntegerWidth() + 1;
    bool written = PngCodec::Save(path, reinterpret_cast<const uint8*>(pixels.data()), width,
                       area.IntegerHeight() + 1, width * 4)
        == B_OK;
    printf("%s %s\n", written ? "wrote" : "could not write", path.c_str());
    return written;
}

void DemoScript::Run()
{
    Settle();
    BRect sourceFrame;
    BRect targetFrame;
    if (fSource->Lock()) {
        sourceFrame = fSource->Frame();
        fSource->Unlock();
    }
    if (fTarget->Lock()) {
        targetFrame = fTarget->Frame();
        fTarget->Unlock();
    }
    // The tile lies at (20, 185) in the source window.
    BPoint start = sourceFrame.LeftTop() + BPoint(60, 205);
    BPoint end = targetFrame.LeftTop() + BPoint(150, 140);
    PointerTo(start, 0);
    // The drop window was shown last and is the active one; a first click
    // into the other window only brings it to the front.
    PointerTo(start, B_PRIMARY_MOUSE_BUTTON);
    PointerTo(start, 0);
    Settle();
    PointerTo(start, B_PRIMARY_MOUSE_BUTTON);
    const int steps = 40;
    for (int i = 1; i <= steps; i++) {
        BPoint at(start.x + (end.x - start.x) * i / steps, start.y + (end.y - start.y) * i / steps);
        PointerTo(at, B_PRIMARY_MOUSE_BUTTON);
        if (i == steps / 2 + 5) {
            Settle();
            WriteScreen("screen-drag.png");
        }
    }
    PointerTo(end, 0);
    Settle();
    WriteScreen("screen-dropped.png");

    int32 drops = 0;
    if (fTarget->Lock()) {
        if (auto* drop = dynamic_cast<DropView*>(fTarget->FindView("drop")))
            drops = drop->Drops();
        fTarget->Unlock();
    }
    printf("drops received: %d\n", static_cast<int>(drops));
    BMessage report(fReportCode);
    report.AddBool("passed", drops == 1);
    fReport.SendMessage(&report);
}
