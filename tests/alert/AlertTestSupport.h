#pragma once
// Helpers of the alert tests: Go() on a thread of the test's own, a view
// that counts the input it gets, and a view whose pixels change with every
// tick of a runner.

#include <atomic>
#include <cmath>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "Alert.h"
#include "BoundedWait.h"
#include "Button.h"
#include "Looper.h"
#include "Messenger.h"
#include "OS.h"
#include "TestDesktop.h"
#include "View.h"
#include "Window.h"

namespace alert_test {

inline constexpr bigtime_t kPatience = 5000000;

// Go() in a plain thread; the answer arrives through a future. An alert
// still up when the helper goes is quit, so that the thread can end.
class AsyncGo {
public:
    explicit AsyncGo(BAlert* alert)
        : fAlert(alert)
    {
        std::promise<int32> promise;
        fAnswer = promise.get_future();
        fThread = std::thread([alert, promise = std::move(promise)]() mutable {
            promise.set_value(alert->Go());
        });
        // Go() shows the alert from the other thread: the test goes on once
        // it is on screen.
        wait_until([&] { return IsShown(); }, kPatience);
    }
    ~AsyncGo()
    {
        if (fAnswer.valid() && fAnswer.wait_for(std::chrono::seconds(0)) != std::future_status::ready
            && fAlert.LockTargetWithTimeout(1000000) == B_OK) {
            BLooper* looper = nullptr;
            fAlert.Target(&looper);
            looper->Quit();
        }
        fThread.join();
    }
    AsyncGo(const AsyncGo&) = delete;
    AsyncGo& operator=(const AsyncGo&) = delete;

    // The answer, or -2 when none came within the patience.
    int32 Answer()
    {
        if (fAnswer.wait_for(std::chrono::microseconds(kPatience)) != std::future_status::ready)
            return -2;
        return fAnswer.get();
    }
    bool Answered() const
    {
        return fAnswer.valid() && fAnswer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

private:
    bool IsShown() const
    {
        if (fAlert.LockTargetWithTimeout(100000) != B_OK)
            return false;
        BLooper* looper = nullptr;
        fAlert.Target(&looper);
        bool shown = !static_cast<BWindow*>(looper)->IsHidden();
        looper->Unlock();
        return shown;
    }

    BMessenger fAlert;
    std::future<int32> fAnswer;
    std::thread fThread;
};

// Counts the presses and keys that reach it.
class InputCounter : public BView {
public:
    explicit InputCounter(BRect frame) : BView(frame, "counter", B_FOLLOW_ALL, B_WILL_DRAW)
    {
        SetViewColor(make_color(200, 230, 200));
    }
    void AttachedToWindow() override { MakeFocus(true); }
    void MouseDown(BPoint) override { presses++; }
    void KeyDown(const char*, int32) override { keys++; }

    std::atomic<int32> presses{0};
    std::atomic<int32> keys{0};
};

// A ticking view: every 'tick' it counts and repaints itself in a colour
// taken from the count.
class TickingView : public BView {
public:
    static constexpr uint32 kTick = 'tick';

    explicit TickingView(BRect frame) : BView(frame, "ticking", B_FOLLOW_NONE, B_WILL_DRAW) {}
    void Draw(BRect) override
    {
        int32 count = ticks;
        SetHighColor(static_cast<uint8>(count * 37), static_cast<uint8>(255 - count * 11), 90);
        FillRect(Bounds());
    }
    void MessageReceived(BMessage* message) override
    {
        if (message->what == kTick) {
            ticks++;
            Invalidate();
            return;
        }
        BView::MessageReceived(message);
    }

    std::atomic<int32> ticks{0};
};

// Where the tests leave pictures for a person to look at.
inline std::string ScreenshotPath(const std::string& leaf)
{
    std::filesystem::path folder = std::filesystem::path(TBX_BINARY_DIR) / "test-screenshots";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return (folder / leaf).string();
}

// A part of an image enlarged, each pixel a square of `factor` pixels, so
// that a person can judge small pictures.
inline TestImage Zoomed(const TestImage& image, BRect area, int32 factor)
{
    TestImage zoomed;
    zoomed.width = (area.IntegerWidth() + 1) * factor;
    zoomed.height = (area.IntegerHeight() + 1) * factor;
    zoomed.pixels.resize(static_cast<size_t>(zoomed.width) * zoomed.height);
    for (int32 y = 0; y < zoomed.height; y++)
        for (int32 x = 0; x < zoomed.width; x++) {
            int32 sx = static_cast<int32>(area.left) + x / factor;
            int32 sy = static_cast<int32>(area.top) + y / factor;
            zoomed.pixels[static_cast<size_t>(y) * zoomed.width + x] = image.Contains(sx, sy)
                ? image.pixels[static_cast<size_t>(sy) * image.width + sx] : 0;
        }
    return zoomed;
}

// The centre of a button, in its own coordinates.
inline BPoint Middle(BButton* button)
{
    bool locked = button->LockLooper();
    BRect bounds = button->Bounds();
    if (locked)
        button->UnlockLooper();
    return BPoint(std::floor(bounds.Width() / 2), std::floor(bounds.Height() / 2));
}

}   // namespace alert_test
