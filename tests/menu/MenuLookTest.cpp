#include <gtest/gtest.h>

#include "MenuRenderer.h"
#include "MenuTestSupport.h"

namespace {

constexpr rgb_color kGroove = {152, 152, 152, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};

// Text is smoothed: its pixels run from the text colour to the background.
// Ink of black text is what is darker than any grey the menus use.
int32 CountInk(const TestImage& image, BRect rect)
{
    int32 count = 0;
    for (int32 y = static_cast<int32>(rect.top); y <= rect.bottom; y++)
        for (int32 x = static_cast<int32>(rect.left); x <= rect.right; x++)
            if (image.Contains(x, y) && image.At(x, y).green < 100)
                count++;
    return count;
}

// Ink of greyed text: between its grey and the background.
int32 CountGreyInk(const TestImage& image, BRect rect)
{
    int32 count = 0;
    for (int32 y = static_cast<int32>(rect.top); y <= rect.bottom; y++)
        for (int32 x = static_cast<int32>(rect.left); x <= rect.right; x++) {
            rgb_color c = image.At(x, y);
            if (image.Contains(x, y) && c.green >= 130 && c.green < 200)
                count++;
        }
    return count;
}

class MenuLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop.WaitIdle());
        desktop.Click(TitleCenter(fixture.bar, 0));
        ASSERT_EQ(CountOpenMenus(), 1);
        menu = OpenMenuFrames()[0];
        pixels = desktop.ScreenPixels(menu);
    }

    BMenuItem* Item(const char* label) const { return fixture.bar->FindItem(label); }
    // An item's rectangle in `pixels`, the picture of its open menu.
    static BRect Frame(BMenuItem* item) { return item->Frame(); }

    TestDesktop desktop;
    MenuFixtureWindow fixture;
    BRect menu;
    TestImage pixels;
};

TEST_F(MenuLook, AnOpenMenuIsAPictureOfItsItems)
{
    // For a person to look at.
    TestImage screen = desktop.ScreenPixels(BRect(80, 80, 479, 399));
    EXPECT_TRUE(TestDesktop::WritePng(screen, TBX_BINARY_DIR "/menu-open.png"));
    EXPECT_TRUE(TestDesktop::WritePng(desktop.ScreenPixels(BRect(95, 95, 300, 280)).Enlarged(4),
        TBX_BINARY_DIR "/menu-open-4x.png"));

    // Below its title, on the light grey of the bar.
    BPoint barBottom = TestDesktop::ToScreen(fixture.bar, fixture.bar->Bounds().LeftBottom());
    BPoint title = TestDesktop::ToScreen(fixture.bar, fixture.bar->ItemAt(0)->Frame().LeftTop());
    EXPECT_EQ(menu.top, barBottom.y + 1);
    EXPECT_EQ(menu.left, title.x);
    EXPECT_EQ(desktop.PixelAt(fixture.bar, BPoint(fixture.bar->Bounds().right - 3, 8)),
        MenuRenderer::Background());

    // Labels in black, the disabled one in grey only.
    EXPECT_GT(CountInk(pixels, Frame(Item("New"))), 20);
    EXPECT_EQ(CountInk(pixels, Frame(Item("Print"))), 0);
    EXPECT_GT(CountGreyInk(pixels, Frame(Item("Print"))), 20);

    // The shortcut stands at the right: ink right of the label's gap, none
    // in the middle of the row.
    BRect row = Frame(Item("New"));
    float middle = 60;
    EXPECT_EQ(CountInk(pixels, BRect(middle, row.top, middle + 30, row.bottom)), 0);
    EXPECT_GT(CountInk(pixels, BRect(row.right - 50, row.top, row.right, row.bottom)), 20);

    // A submenu's arrow at the right end of its row, in black.
    BRect open = Frame(Item("Open..."));
    EXPECT_GT(CountInk(pixels, BRect(open.right - 12, open.top, open.right, open.bottom)),
        10);

    // Separators are a groove: a dark line over a white one.
    BMenu* file = fixture.bar->SubmenuAt(0);
    BRect separator = file->ItemAt(2)->Frame();
    ASSERT_TRUE(file->ItemAt(2)->IsSeparator());
    int32 grooveRow = -1;
    for (int32 y = static_cast<int32>(separator.top); y <= separator.bottom; y++)
        if (pixels.At(20, y) == kGroove)
            grooveRow = y;
    ASSERT_GE(grooveRow, 0);
    EXPECT_EQ(pixels.At(20, grooveRow + 1), kWhite);
}

TEST_F(MenuLook, DisabledTitlesAreGreyAndDoNotOpen)
{
    EXPECT_TRUE(fixture.window->Lock());
    fixture.bar->SubmenuAt(1)->SetEnabled(false);
    fixture.window->Unlock();
    desktop.PressKey(B_ESCAPE_KEY);
    ASSERT_EQ(CountOpenMenus(), 0);
    desktop.Click(TitleCenter(fixture.bar, 1));
    EXPECT_EQ(CountOpenMenus(), 0);
    EXPECT_FALSE(fixture.bar->IsTracking());
    BRect title = fixture.bar->ItemAt(1)->Frame();
    TestImage bar = desktop.WindowPixels(fixture.window);
    EXPECT_EQ(CountInk(bar, title), 0);
    EXPECT_GT(CountGreyInk(bar, title), 20);
}

}   // namespace
