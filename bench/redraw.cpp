// What redrawing costs with a window shown: a full redraw of a 640 x 200
// window, and a small strip redrawn 400 times a second (the pattern view's
// 2.5 ms ruler update), reported as frames the display server presented per
// second and CPU time of the whole process per second of wall time.
//
// The display is the one the program would use (SDL when there is one,
// else the desktop in memory; TBX_BACKEND=virtual forces the latter).

#include <cstdlib>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <memory>

#include "Bitmap.h"
#include "DisplayServer.h"
#include "Looper.h"
#include "MessageRunner.h"
#include "Messenger.h"
#include "OS.h"
#include "View.h"
#include "Window.h"

namespace {

constexpr uint32 kTick = 'upda';

bigtime_t ProcessCpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<bigtime_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000
        + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

// A window-filling view drawn like the program's main views: a tiled
// background, a grid of translucent bars and some text.
class BusyView : public BView {
public:
    explicit BusyView(BRect frame)
        : BView(frame, "busy", B_FOLLOW_ALL, B_WILL_DRAW),
          fTile(std::make_unique<BBitmap>(BRect(0, 0, 199, 88), B_RGB16))
    {
        uint16* pixels = static_cast<uint16*>(fTile->Bits());
        for (int32 i = 0; i < fTile->BitsLength() / 2; i++)
            pixels[i] = static_cast<uint16>(0x2a6f + (i % 7) * 0x21);
        SetViewBitmap(fTile.get(), B_FOLLOW_TOP | B_FOLLOW_LEFT, B_TILE_BITMAP);
    }

    void Draw(BRect) override
    {
        SetDrawingMode(B_OP_ALPHA);
        for (int32 row = 0; row < 9; row++) {
            SetHighColor(255, 255, 255, 40 + row * 10);
            FillRoundRect(BRect(137, 14 + row * 19, 630, 30 + row * 19), 2, 2);
        }
        SetDrawingMode(B_OP_OVER);
        SetHighColor(255, 255, 255);
        DrawString("instrument", BPoint(21, 12));
    }

    // The ruler: a 6-pixel strip redrawn at once on every tick.
    void MessageReceived(BMessage* message) override
    {
        if (message->what != kTick) {
            BView::MessageReceived(message);
            return;
        }
        fStep = (fStep + 1) % 256;
        SetDrawingMode(B_OP_COPY);
        SetHighColor(60, 70, 90);
        FillRect(BRect(137, 7, 630, 12));
        SetDrawingMode(B_OP_ALPHA);
        SetHighColor(255, 180 - fStep / 2, 0, 40 + fStep / 4);
        FillRect(BRect(137, 7, 137 + fStep * 493.0f / 256, 12));
        ticks++;
    }

    std::atomic<int64> ticks{0};

private:
    std::unique_ptr<BBitmap> fTile;
    int32 fStep = 0;
};

struct ShownWindow {
    ShownWindow()
    {
        window = new BWindow(BRect(50, 50, 50 + 639, 50 + 199), "Redraw", B_TITLED_WINDOW,
            B_NOT_RESIZABLE);
        view = new BusyView(BRect(0, 0, 639, 199));
        window->AddChild(view);
        window->Show();
        Settle();
    }
    ~ShownWindow()
    {
        if (window->Lock())
            window->Quit();
    }
    static void Settle()
    {
        DisplayServer::Get().WaitIdle(system_time() + 2000000);
        BLooper::WaitForAllIdle(2000000);
    }

    BWindow* window;
    BusyView* view;
};

void BM_FullRedraw640x200(benchmark::State& state)
{
    ShownWindow shown;
    int64 framesBefore = DisplayServer::Get().FramesPresented();
    bigtime_t cpuBefore = ProcessCpuTime();
    bigtime_t wallBefore = system_time();
    for (auto _ : state) {
        if (!shown.window->Lock())
            std::abort();
        shown.view->Invalidate();
        shown.window->UpdateIfNeeded();
        shown.window->Unlock();
    }
    bigtime_t wall = system_time() - wallBefore;
    state.SetItemsProcessed(state.iterations());
    state.counters["pixels_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 640 * 200, benchmark::Counter::kIsRate);
    state.counters["frames_presented_per_s"] =
        (DisplayServer::Get().FramesPresented() - framesBefore) * 1e6 / std::max<bigtime_t>(wall, 1);
    state.counters["process_cpu_percent"] =
        100.0 * (ProcessCpuTime() - cpuBefore) / std::max<bigtime_t>(wall, 1);
    state.SetLabel(DisplayServer::Get().BackendName());
}
BENCHMARK(BM_FullRedraw640x200)->Unit(benchmark::kMicrosecond);

// One iteration is one second of a 2.5 ms message runner ticking into the
// shown window.
void BM_SmallRegionAt400Hz(benchmark::State& state)
{
    ShownWindow shown;
    BMessenger target;
    if (shown.window->Lock()) {
        target = BMessenger(shown.view);
        shown.window->Unlock();
    }
    BMessage tick(kTick);
    double framesPerSecond = 0;
    double cpuPercent = 0;
    double ticksPerSecond = 0;
    for (auto _ : state) {
        int64 framesBefore = DisplayServer::Get().FramesPresented();
        int64 ticksBefore = shown.view->ticks;
        bigtime_t cpuBefore = ProcessCpuTime();
        bigtime_t start = system_time();
        {
            BMessageRunner runner(target, &tick, 2500);
            snooze(1000000);
        }
        bigtime_t wall = system_time() - start;
        framesPerSecond = (DisplayServer::Get().FramesPresented() - framesBefore) * 1e6 / wall;
        ticksPerSecond = (shown.view->ticks - ticksBefore) * 1e6 / wall;
        cpuPercent = 100.0 * (ProcessCpuTime() - cpuBefore) / wall;
        state.SetIterationTime(wall / 1e6);
    }
    state.counters["frames_presented_per_s"] = framesPerSecond;
    state.counters["redraws_per_s"] = ticksPerSecond;
    state.counters["process_cpu_percent"] = cpuPercent;
    state.SetLabel(DisplayServer::Get().BackendName());
}
BENCHMARK(BM_SmallRegionAt400Hz)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
