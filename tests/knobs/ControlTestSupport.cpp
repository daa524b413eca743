#include "ControlTestSupport.h"

#include <cstdio>

#include "OS.h"

namespace knobs_test {

bool ControlTest::WaitFor(const std::function<bool()>& condition, bigtime_t timeout)
{
    bigtime_t deadline = system_time() + timeout;
    while (!condition()) {
        if (system_time() > deadline)
            return false;
        snooze(1000);
    }
    return true;
}

TargetWindow* ControlTest::ShowWindow(BRect frame, rgb_color background)
{
    auto* shown = new TargetWindow(frame);
    auto* view = new TargetView(shown->Bounds(), "parent", background);
    shown->AddChild(view);
    shown->Show();
    EXPECT_TRUE(desktop.WaitIdle());
    windows.push_back(shown);
    if (window == nullptr) {
        window = shown;
        parent = view;
    }
    return shown;
}

void ControlTest::AddToParent(BView* view)
{
    Locked(parent, [&] { parent->AddChild(view); });
}

void ControlTest::Locked(BView* view, const std::function<void()>& action)
{
    BWindow* owner = view->Window();
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(owner->Lock());
    action();
    owner->Unlock();
    ASSERT_TRUE(desktop.WaitIdle());
}

TestImage ControlTest::ViewPixels(BView* view, BRect area)
{
    BWindow* owner = view->Window();
    TestImage whole = desktop.WindowPixels(owner);
    BPoint origin = TestDesktop::ToScreen(view, area.LeftTop());
    owner->Lock();
    origin -= owner->Frame().LeftTop();
    owner->Unlock();
    TestImage image;
    image.width = area.IntegerWidth() + 1;
    image.height = area.IntegerHeight() + 1;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int32 y = 0; y < image.height; y++) {
        for (int32 x = 0; x < image.width; x++) {
            rgb_color c = whole.At(static_cast<int32>(origin.x) + x, static_cast<int32>(origin.y) + y);
            image.pixels[static_cast<size_t>(y) * image.width + x] = 0xff000000u
                | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
        }
    }
    return image;
}

void ControlTest::Screenshot(BWindow* shown, const std::string& name)
{
    std::string path = std::string(TBX_BINARY_DIR) + "/knobs-" + name + ".png";
    EXPECT_TRUE(TestDesktop::WritePng(desktop.WindowPixels(shown), path)) << path;
}

std::string describe(rgb_color c)
{
    char text[48];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", c.red, c.green, c.blue, c.alpha);
    return text;
}

}   // namespace knobs_test
