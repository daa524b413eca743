/*
 * Builds the windows the control tests work in and lists each one for TearDown to close.
 */
#include "ControlTestSupport.h"

namespace knobs_test {

TargetWindow* ControlTest::ShowWindow(BRect frame, rgb_color background)
{
    auto* shown = new TargetWindow(frame);
    auto* view = new TargetView(shown->Bounds(), "parent", background);
    shown->AddChild(view);
    shown->Show();
    EXPECT_TRUE(desktop.WaitIdle());
    windows.push_back(shown);
    // Only the first window sets these, so after a second call AddToParent still adds to the first
    // window's view.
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

void ControlTest::Screenshot(BWindow* shown, const std::string& name)
{
    std::string path = std::string(TBX_BINARY_DIR) + "/knobs-" + name + ".png";
    EXPECT_TRUE(TestDesktop::WritePng(desktop.WindowPixels(shown), path)) << path;
}

}   // namespace knobs_test
