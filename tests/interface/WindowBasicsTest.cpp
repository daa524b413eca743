/*
 * Puts one window with a coloured child view on a test desktop and checks, by counting pixels,
 * that showing the window is enough to paint the view.
 */
#include <gtest/gtest.h>

#include "TestDesktop.h"
#include "View.h"
#include "Window.h"

namespace {

class ColorView : public BView {
public:
    ColorView(BRect frame, rgb_color color) : BView(frame, "color", B_FOLLOW_NONE, B_WILL_DRAW)
    {
        SetViewColor(color);
    }
};

TEST(WindowBasics, ShownWindowShowsItsViewColour)
{
    TestDesktop desktop;
    auto* window = new BWindow(BRect(100, 100, 199, 149), "Test", B_TITLED_WINDOW, 0);
    auto* view = new ColorView(BRect(10, 10, 29, 19), make_color(255, 0, 0));
    window->AddChild(view);
    window->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    TestImage pixels = desktop.WindowPixels(window);
    // BRect edges are inclusive: 100 to 199 is 100 pixels wide and 100 to 149 is 50 high.
    ASSERT_EQ(pixels.width, 100);
    ASSERT_EQ(pixels.height, 50);
    EXPECT_EQ(pixels.CountColor(make_color(255, 0, 0)), 20 * 10);
    EXPECT_EQ(desktop.PixelAt(view, BPoint(0, 0)), make_color(255, 0, 0));
    EXPECT_TRUE(window->Lock());
    window->Quit();
}

}   // namespace
