/*
 * Drives the menus with a simulated pointer and checks what opens, what is highlighted, what the
 * screen shows and which message arrives where. Each test works on a fresh desktop and fixture
 * window, moves or clicks at points given by TitleCenter and ItemCenter, and then reads the open
 * menu frames and the message logs. ItemCenter needs the item's menu to be open already, so a test
 * opens the menu before it asks for the place. Tests that change the fixture's window or menus
 * directly lock that window first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DisplayServer.h"
#include "MenuRenderer.h"
#include "MenuTestSupport.h"

namespace {

// Google Test builds a new object of this class for every test, so no log, open menu or pointer
// position carries over. The desktop is declared before the fixture because members are built in
// that order and destroyed in reverse: the window is gone before the desktop is.
class MenuMouse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desktop.WaitIdle()); }

    BMenu* FileMenu() const { return fixture.bar->SubmenuAt(0); }
    // The search starts at the bar and reaches into submenus, so "second" is found as well as
    // "Save". Labels must therefore be unique across all the menus.
    BMenuItem* Item(const char* label) const { return fixture.bar->FindItem(label); }

    // As a hand does: straight down out of the bar first, so that the way
    // to the item crosses no other title.
    void MoveDownThenAcross(BPoint item)
    {
        // Keeps x and takes the item's y, then travels level. With the pointer at (120, 110) and
        // the item at (180, 170), it goes by way of (120, 170).
        desktop.MoveSmoothly(BPoint(desktop.PointerPosition().x, item.y), 3);
        desktop.MoveSmoothly(item, 3);
    }

    // What the application (the items' target) got, by code.
    int32 Sent(uint32 what) const { return fixture.application->log.Count(what); }

    TestDesktop desktop;
    MenuFixtureWindow fixture;
};

TEST_F(MenuMouse, ClickOpensTheMenuAndAClickOnAnItemChoosesIt)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    ASSERT_EQ(CountOpenMenus(), 1) << "a click on a title leaves its menu open";
    EXPECT_TRUE(fixture.bar->IsTracking());

    BMenuItem* save = Item("Save");
    desktop.Click(ItemCenter(save, 1));
    EXPECT_EQ(CountOpenMenus(), 0);
    EXPECT_FALSE(fixture.bar->IsTracking());
    ASSERT_EQ(Sent(kSave), 1);
    BMessage sent = fixture.application->log.Last(kSave);
    // The message carries the item's own pointer, its index in its menu and a time. A missing
    // pointer or time would come back as nullptr or 0 and fail here.
    EXPECT_EQ(sent.GetPointer("source", nullptr), save);
    EXPECT_EQ(sent.GetInt32("index", -1), FileMenu()->IndexOf(save));
    EXPECT_GT(sent.GetInt64("when", 0), 0);
}

TEST_F(MenuMouse, PressDragAndReleaseOnAnItemChoosesIt)
{
    desktop.MoveTo(TitleCenter(fixture.bar, 1));
    desktop.Press();
    ASSERT_EQ(CountOpenMenus(), 1) << "the press opens the menu";
    MoveDownThenAcross(ItemCenter(Item("Drumset"), 1));
    EXPECT_TRUE(Item("Drumset")->IsSelected());
    desktop.Release();
    EXPECT_EQ(Sent(kShowDrumset), 1);
    EXPECT_EQ(Sent(kShowPattern) + Sent(kShowSong), 0);
    EXPECT_EQ(CountOpenMenus(), 0);
}

TEST_F(MenuMouse, DraggingAcrossTitlesSwitchesMenusAndReleasingOutsideChoosesNothing)
{
    desktop.MoveTo(TitleCenter(fixture.bar, 0));
    desktop.Press();
    desktop.MoveSmoothly(TitleCenter(fixture.bar, 2), 4);
    ASSERT_EQ(CountOpenMenus(), 1);
    EXPECT_TRUE(fixture.bar->ItemAt(2)->IsSelected());
    EXPECT_FALSE(fixture.bar->ItemAt(0)->IsSelected());
    desktop.MoveSmoothly(BPoint(700, 600), 4);
    desktop.Release();
    EXPECT_EQ(CountOpenMenus(), 0);
    EXPECT_TRUE(fixture.application->log.Messages().empty());
    EXPECT_EQ(fixture.content->Presses(), 0);
}

TEST_F(MenuMouse, ClickAndMoveHighlightsAndTheNextClickChooses)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    MoveDownThenAcross(ItemCenter(Item("New"), 1));
    EXPECT_TRUE(Item("New")->IsSelected());
    desktop.MoveSmoothly(ItemCenter(Item("Save as..."), 1), 3);
    EXPECT_FALSE(Item("New")->IsSelected());
    EXPECT_TRUE(Item("Save as...")->IsSelected());
    EXPECT_EQ(CountOpenMenus(), 1);
    desktop.Press();
    desktop.Release();
    EXPECT_EQ(Sent(kSaveAs), 1);
    EXPECT_EQ(Sent(kNew), 0);
}

TEST_F(MenuMouse, MovingOverAnotherTitleWhileOpenSwitchesMenus)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    desktop.MoveSmoothly(TitleCenter(fixture.bar, 1), 3);
    ASSERT_EQ(CountOpenMenus(), 1);
    desktop.Click(ItemCenter(Item("Song"), 1));
    EXPECT_EQ(Sent(kShowSong), 1);
}

TEST_F(MenuMouse, AClickOutsideClosesAndGoesNowhereElse)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    ASSERT_EQ(CountOpenMenus(), 1);
    // On the window's own content, beside the menu.
    desktop.Click(fixture.content, BPoint(280, 100));
    EXPECT_EQ(CountOpenMenus(), 0);
    EXPECT_EQ(fixture.content->Presses(), 0) << "the click that closes is the menu's";
    EXPECT_TRUE(fixture.application->log.Messages().empty());
    // The window takes clicks again afterwards.
    desktop.Click(fixture.content, BPoint(280, 100));
    // The count is one and not two, as the click that closed the menu was not passed on to the
    // view.
    EXPECT_EQ(fixture.content->Presses(), 1);
}

TEST_F(MenuMouse, ClickingTheOpenTitleAgainCloses)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    ASSERT_EQ(CountOpenMenus(), 1);
    desktop.Click(TitleCenter(fixture.bar, 0));
    EXPECT_EQ(CountOpenMenus(), 0);
    EXPECT_FALSE(fixture.bar->IsTracking());
}

TEST_F(MenuMouse, DisabledItemsAreNeitherHighlightedNorChosen)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    BMenuItem* print = Item("Print");
    // Worked out while the menu is open and kept, because the drag at the end starts with the menu
    // closed, when ItemCenter would answer a point off the screen.
    BPoint center = ItemCenter(print, 1);
    desktop.MoveTo(center);
    EXPECT_FALSE(print->IsSelected());
    BRect menu = OpenMenuFrames()[0];
    TestImage pixels = desktop.ScreenPixels(menu);
    // The picture starts at the menu's top left corner, so a height on the screen becomes a row by
    // subtracting the menu's top: a centre at 190 in a menu starting at 120 is row 70.
    rgb_color band = pixels.At(4, static_cast<int32>(center.y - menu.top));
    EXPECT_EQ(band, MenuRenderer::Background()) << "no highlight under a disabled item";

    desktop.Click(center);
    EXPECT_EQ(Sent(kPrint), 0);
    EXPECT_EQ(CountOpenMenus(), 1) << "a click on a disabled item leaves the menu open";

    // Released there at the end of a drag, nothing is chosen either.
    desktop.Click(TitleCenter(fixture.bar, 0));
    // The click before this closed the menu that the disabled item had left open, so the drag's
    // press opens it anew. Ending a drag closes the menu even though nothing was chosen, unlike
    // the plain click above.
    desktop.Drag(TitleCenter(fixture.bar, 0), center, 4);
    EXPECT_EQ(Sent(kPrint), 0);
    EXPECT_EQ(CountOpenMenus(), 0);
}

TEST_F(MenuMouse, TheHighlightedItemIsDrawnOnTheSelectionBand)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    BPoint center = ItemCenter(Item("Save"), 1);
    desktop.MoveTo(center);
    BRect menu = OpenMenuFrames()[0];
    TestImage pixels = desktop.ScreenPixels(menu);
    EXPECT_EQ(pixels.At(4, static_cast<int32>(center.y - menu.top)), MenuRenderer::Selection());
    desktop.MoveTo(BPoint(700, 600));
    pixels = desktop.ScreenPixels(menu);
    EXPECT_EQ(pixels.At(4, static_cast<int32>(center.y - menu.top)), MenuRenderer::Background())
        << "the highlight goes when the pointer leaves the menu";
}

TEST_F(MenuMouse, AnItemWithoutTargetReachesTheWindowAndOneWithATargetReachesIt)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    desktop.Click(ItemCenter(Item("Close"), 1));
    // Close was built with its target cleared, so its message goes to the window that holds the
    // bar.
    EXPECT_EQ(fixture.window->log.Count(kClose), 1);
    EXPECT_EQ(Sent(kClose), 0);

    desktop.Click(TitleCenter(fixture.bar, 0));
    desktop.Click(ItemCenter(Item("New"), 1));
    EXPECT_EQ(Sent(kNew), 1);
    EXPECT_EQ(fixture.window->log.Count(kNew), 0);
}

TEST_F(MenuMouse, ClickingAnItemWithASubmenuSendsItsOwnMessage)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    // This item was made from a submenu and a message of its own. Pointing at it opens the
    // submenu, but a click sends the item's message and closes everything.
    desktop.Click(ItemCenter(Item("Open..."), 1));
    EXPECT_EQ(Sent(kOpen), 1);
    EXPECT_EQ(Sent(kOpenRecent0), 0);
    EXPECT_EQ(CountOpenMenus(), 0);
}

TEST_F(MenuMouse, HoveringAnItemWithASubmenuOpensItBesideTheMenu)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    BMenuItem* open = Item("Open...");
    desktop.MoveTo(ItemCenter(open, 1));
    std::vector<BRect> frames = OpenMenuFrames();
    ASSERT_EQ(frames.size(), 2u);
    // Allows the two frames to overlap a little at the border: with the menu's right edge at 220,
    // the submenu may start at 219.
    EXPECT_GE(frames[1].left, frames[0].right - 1) << "to the right of the menu";
    BMenuItem* second = Item("second");
    BMenuItem* first = open->Submenu()->ItemAt(0);
    // Item frames are relative to their own menu, so each side adds that menu's top to get a
    // height on the screen.
    EXPECT_EQ(frames[1].top + first->Frame().top, frames[0].top + open->Frame().top)
        << "its first item level with the item it belongs to";

    desktop.MoveSmoothly(ItemCenter(second, 2), 4);
    EXPECT_TRUE(open->IsSelected()) << "the way into the submenu stays highlighted";
    EXPECT_TRUE(second->IsSelected());
    desktop.Click(ItemCenter(second, 2));
    EXPECT_EQ(Sent(kOpenRecent0 + 1), 1);
    EXPECT_EQ(Sent(kOpen), 0);
    EXPECT_EQ(CountOpenMenus(), 0);
}

TEST_F(MenuMouse, HeadingDiagonallyIntoASubmenuCrossesOtherItemsWithoutClosingIt)
{
    BMenuItem* open = Item("Open...");
    EXPECT_TRUE(fixture.window->Lock());
    // This deletes the old items of the submenu, but `open` itself stays and remains usable below.
    FillRecentMenu(open->Submenu(), {"one", "two", "three", "four"}, fixture.application);
    fixture.window->Unlock();
    desktop.Click(TitleCenter(fixture.bar, 0));
    desktop.MoveTo(ItemCenter(open, 1));
    ASSERT_EQ(CountOpenMenus(), 2);
    // Down and to the right, over the separator and "Save" of the File menu,
    // on the way to the submenu's last item.
    BPoint four = ItemCenter(Item("four"), 2);
    ASSERT_GT(four.y, ItemCenter(Item("Save"), 1).y);
    bool crossedSave = false;
    BPoint start = desktop.PointerPosition();
    for (int32 step = 1; step <= 6; step++) {
        // Each point is a fraction of the whole way from the start, so rounding errors do not add
        // up and step 6 lands on the target. With 90 pixels to go across and 48 down, every step
        // moves 15 and 8.
        BPoint at = start + BPoint((four.x - start.x) * step / 6, (four.y - start.y) * step / 6);
        desktop.MoveTo(BPoint(std::round(at.x), std::round(at.y)));
        BPoint save = ItemCenter(Item("Save"), 1);
        // Over "Save" means still left of the File menu's right edge and less than 9 pixels above
        // or below the item's middle: for a middle at 180, between 171 and 189.
        if (at.x < OpenMenuFrames()[0].right && std::fabs(at.y - save.y) < 9)
            crossedSave = true;
        EXPECT_EQ(CountOpenMenus(), 2) << "at step " << step;
        EXPECT_FALSE(Item("Save")->IsSelected()) << "at step " << step;
    }
    // Without a step over "Save" the checks in the loop would pass and prove nothing.
    EXPECT_TRUE(crossedSave) << "the way should cross Save";
    EXPECT_TRUE(Item("four")->IsSelected());
    desktop.Click(four);
    EXPECT_EQ(Sent(kOpenRecent0 + 3), 1);

    // Straight down, the pointer means the items it is on.
    desktop.Click(TitleCenter(fixture.bar, 0));
    desktop.MoveTo(ItemCenter(open, 1));
    desktop.MoveSmoothly(ItemCenter(Item("Save"), 1), 3);
    EXPECT_EQ(CountOpenMenus(), 1);
    EXPECT_TRUE(Item("Save")->IsSelected());
}

TEST_F(MenuMouse, AnItemRemovedWithItsOpenSubmenuClosesItAndTheMenuShowsWhatIsLeft)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    BMenuItem* open = Item("Open...");
    desktop.MoveTo(ItemCenter(open, 1));
    ASSERT_EQ(CountOpenMenus(), 2);
    BRect before = OpenMenuFrames()[0];

    EXPECT_TRUE(fixture.window->Lock());
    // RemoveItem hands the item back to the caller, who deletes it; the submenu goes with it.
    ASSERT_TRUE(fixture.bar->SubmenuAt(0)->RemoveItem(open));
    delete open;
    fixture.window->Unlock();
    ASSERT_TRUE(desktop.WaitIdle());
    ASSERT_EQ(CountOpenMenus(), 1);
    EXPECT_LT(OpenMenuFrames()[0].Height(), before.Height());

    desktop.Click(ItemCenter(Item("Save"), 1));
    EXPECT_EQ(Sent(kSave), 1);
}

TEST_F(MenuMouse, ABarDeletedWithItsMenusOpenTakesThemAlong)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    desktop.MoveTo(ItemCenter(Item("Open..."), 1));
    ASSERT_EQ(CountOpenMenus(), 2);
    EXPECT_TRUE(fixture.window->Lock());
    // Detached from the window before it is deleted, and then set to null. TitleCenter and Item go
    // through this pointer, so they are of no use in the rest of the test; the fixture's
    // destructor does not need it.
    fixture.window->RemoveChild(fixture.bar);
    delete fixture.bar;
    fixture.bar = nullptr;
    fixture.window->Unlock();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(CountOpenMenus(), 0);
    // The window has its keyboard and its pointer back.
    desktop.Click(fixture.content, BPoint(20, 20));
    EXPECT_EQ(fixture.content->Presses(), 1);
    desktop.PressKey(0x3d);
    EXPECT_EQ(fixture.content->Keys(), std::vector<std::string>{"s"});
}

TEST_F(MenuMouse, MovingToAnotherItemClosesTheSubmenu)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    desktop.MoveTo(ItemCenter(Item("Open..."), 1));
    ASSERT_EQ(CountOpenMenus(), 2);
    desktop.MoveTo(ItemCenter(Item("Save"), 1));
    EXPECT_EQ(CountOpenMenus(), 1);
    EXPECT_FALSE(Item("Open...")->IsSelected());
}

TEST_F(MenuMouse, DraggingIntoASubmenuAndReleasingChoosesTheSubmenuItem)
{
    desktop.MoveTo(TitleCenter(fixture.bar, 0));
    desktop.Press();
    MoveDownThenAcross(ItemCenter(Item("Open..."), 1));
    // The submenu must be open by now for depth 2 to exist; arriving on "Open..." with the button
    // down has done that.
    desktop.MoveSmoothly(ItemCenter(Item("first"), 2), 4);
    desktop.Release();
    EXPECT_EQ(Sent(kOpenRecent0), 1);
    EXPECT_EQ(Sent(kOpen), 0);
}

TEST_F(MenuMouse, MenusReachPastTheWindowsEdges)
{
    EXPECT_TRUE(fixture.window->Lock());
    fixture.window->ResizeTo(60, 40);
    fixture.window->Unlock();
    ASSERT_TRUE(desktop.WaitIdle());
    desktop.Click(TitleCenter(fixture.bar, 0));
    ASSERT_EQ(CountOpenMenus(), 1);
    BRect menu = OpenMenuFrames()[0];
    BRect window = fixture.window->Frame();
    EXPECT_GT(menu.right, window.right);
    EXPECT_GT(menu.bottom, window.bottom);
    // And what the screen shows there is the menu, not the desktop.
    TestImage pixels = desktop.ScreenPixels(menu);
    EXPECT_EQ(pixels.At(pixels.width - 5, pixels.height - 5), MenuRenderer::Background());
}

TEST_F(MenuMouse, AMenuNearTheScreensEdgeStaysOnTheScreen)
{
    EXPECT_TRUE(fixture.window->Lock());
    // Leaves 34 columns and 68 rows of a screen of 1024 by 768 to the right of and below the
    // window's corner, too few for the menus to open the usual way.
    fixture.window->MoveTo(990, 700);
    fixture.window->Unlock();
    ASSERT_TRUE(desktop.WaitIdle());
    desktop.Click(TitleCenter(fixture.bar, 0));
    desktop.MoveTo(ItemCenter(Item("Open..."), 1));
    std::vector<BRect> frames = OpenMenuFrames();
    ASSERT_EQ(frames.size(), 2u);
    for (const BRect& frame : frames) {
        EXPECT_GE(frame.left, 0);
        EXPECT_LE(frame.right, 1023);
        EXPECT_GE(frame.top, 0);
        EXPECT_LE(frame.bottom, 767);
    }
    // The window's top is at 700, so a bottom smaller than that means that the whole menu lies
    // above the bar.
    EXPECT_LT(frames[0].bottom, 700) << "opened above the bar, where there is room";
    EXPECT_LE(frames[1].right, frames[0].left + 1) << "the submenu goes to the left";
}

TEST_F(MenuMouse, AWindowThatQuitsWithItsMenusOpenTakesThemAlong)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    desktop.MoveTo(ItemCenter(Item("Open..."), 1));
    ASSERT_EQ(CountOpenMenus(), 2);
    EXPECT_TRUE(fixture.window->Lock());
    // Quit ends the window and its lock with it, so no Unlock follows and fixture.window must not
    // be used again. The fixture's destructor learns through its messenger that the window is gone
    // and skips it.
    fixture.window->Quit();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(CountOpenMenus(), 0);
    EXPECT_EQ(DisplayServer::Get().WindowMessengers().size(), 0u)
        << "the menus' windows go with the window";
    // The pointer is free again: a click reaches nobody and breaks nothing.
    desktop.Click(BPoint(300, 300));
    EXPECT_TRUE(fixture.application->log.Messages().empty());
}

TEST_F(MenuMouse, TheMenusCloseWhenTheWindowIsNoLongerActive)
{
    desktop.Click(TitleCenter(fixture.bar, 0));
    ASSERT_EQ(CountOpenMenus(), 1);
    // Showing a second window makes it the active one. It starts at (600, 400), clear of the
    // fixture's window, so it closes the menu by taking the activity and not by a click or an
    // overlap.
    auto* other = new BWindow(BRect(600, 400, 700, 500), "Other", B_TITLED_WINDOW, 0);
    other->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(CountOpenMenus(), 0);
    EXPECT_FALSE(fixture.bar->IsTracking());
    EXPECT_TRUE(other->Lock());
    other->Quit();
}

}   // namespace
