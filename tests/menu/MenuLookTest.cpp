#include <gtest/gtest.h>

#include "MenuRenderer.h"
#include "MenuTestSupport.h"

namespace {

TestImage Enlarged(const TestImage& image, int32 factor)
{
    TestImage big;
    big.width = image.width * factor;
    big.height = image.height * factor;
    big.pixels.resize(static_cast<size_t>(big.width) * big.height);
    for (int32 y = 0; y < big.height; y++)
        for (int32 x = 0; x < big.width; x++)
            big.pixels[static_cast<size_t>(y) * big.width + x]
                = image.pixels[static_cast<size_t>(y / factor) * image.width + x / factor];
    return big;
}

TEST(MenuLook, OpenMenuIsDrawnAsItsOwnWindowBelowItsTitle)
{
    TestDesktop desktop;
    MenuFixtureWindow fixture;
    ASSERT_TRUE(desktop.WaitIdle());
    desktop.Click(TitleCenter(fixture.bar, 0));
    ASSERT_EQ(CountOpenMenus(), 1);
    BRect menu = OpenMenuFrames()[0];
    BRect bar = TestDesktop::ToScreen(fixture.bar, BPoint(0, 0)) == BPoint()
        ? BRect() : fixture.window->ConvertToScreen(fixture.bar->Frame());
    EXPECT_EQ(menu.top, bar.bottom + 1);
    TestImage screen = desktop.ScreenPixels(BRect(80, 80, 479, 399));
    EXPECT_TRUE(TestDesktop::WritePng(screen, TBX_BINARY_DIR "/menu-open.png"));
    EXPECT_TRUE(TestDesktop::WritePng(Enlarged(desktop.ScreenPixels(BRect(95, 95, 300, 280)), 4),
        TBX_BINARY_DIR "/menu-open-4x.png"));
}

}   // namespace
