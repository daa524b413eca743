/*
 * Types raw keys into a simulated desktop and checks what the menus of a fixture window do with
 * them: moving the highlight, choosing, closing, and answering shortcuts with menus open or
 * closed. Results are read from three places, the application's log for items targeted at it, the
 * window's log for an item without a target, and the content view for keys the menus let through.
 * Changes to menus at run time are made with the window locked, and the lock is released before
 * the next key is typed.
 */
#include <gtest/gtest.h>

#include "Keys.h"
#include "MenuTestSupport.h"

namespace {

// Each of these sets holds the bit of the left-hand key besides the general one, so shortcut
// matching has to cope with the side bits.
constexpr uint32 kCtrl = B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
constexpr uint32 kShift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
constexpr uint32 kAlt = B_OPTION_KEY | B_LEFT_OPTION_KEY;

// Raw codes of the keys the tests type.
constexpr uint32 kKey0 = 0x1b;
constexpr uint32 kKey1 = 0x12;
constexpr uint32 kKey2 = 0x13;
constexpr uint32 kKey3 = 0x14;
constexpr uint32 kKeyN = 0x51;
constexpr uint32 kKeyO = 0x2f;
constexpr uint32 kKeyS = 0x3d;
constexpr uint32 kKeyP = 0x30;
constexpr uint32 kKeyW = 0x28;
constexpr uint32 kKeyH = 0x41;

// The desktop is declared before the window, so it is constructed first and destroyed last; the
// window needs it for its whole life.
class MenuKeyboard : public ::testing::Test {
protected:
    // Opening the window sets off work in other threads, and input sent before that settles could
    // miss the bar.
    void SetUp() override { ASSERT_TRUE(desktop.WaitIdle()); }

    // Looks through the submenus as well, so labels must be unique in the fixture; a missing label
    // gives null, which most callers use unchecked.
    BMenuItem* Item(const char* label) const { return fixture.bar->FindItem(label); }
    int32 Sent(uint32 what) const { return fixture.application->log.Count(what); }
    // Counts messages of every kind, so a test can show that nothing at all was sent.
    int32 SentInAll() const
    {
        return static_cast<int32>(fixture.application->log.Messages().size());
    }
    // A full click, after which the menu stays open with no item highlighted; the first Down
    // therefore lands on the first item.
    void OpenFile() { desktop.Click(TitleCenter(fixture.bar, 0)); }

    TestDesktop desktop;
    MenuFixtureWindow fixture;
};

// #pragma mark - Navigation in open menus

TEST_F(MenuKeyboard, ArrowsMoveOverEnabledItemsOnlyAndWrapAround)
{
    OpenFile();
    // Six steps over five labels: the sixth wraps round to New. Separators and the disabled Print
    // are passed over, so they don't appear here.
    const char* down[] = {"New", "Open...", "Save", "Save as...", "Close", "New"};
    for (const char* label : down) {
        desktop.PressKey(B_DOWN_ARROW_KEY);
        EXPECT_TRUE(Item(label)->IsSelected()) << "Down should reach " << label;
    }
    desktop.PressKey(B_UP_ARROW_KEY);
    EXPECT_TRUE(Item("Close")->IsSelected()) << "Up from the first wraps to the last";
    EXPECT_FALSE(Item("Print")->IsSelected());
    EXPECT_EQ(SentInAll(), 0);
}

TEST_F(MenuKeyboard, EnterChoosesTheHighlightedItem)
{
    OpenFile();
    desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_ENTER_KEY);
    EXPECT_EQ(Sent(kSave), 1);
    EXPECT_EQ(CountOpenMenus(), 0);
    EXPECT_TRUE(fixture.content->Keys().empty()) << "keys of an open menu are the menu's";
}

TEST_F(MenuKeyboard, EnterOnAnItemWithASubmenuSendsItsOwnMessage)
{
    OpenFile();
    desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_DOWN_ARROW_KEY);
    // Two steps down reach Open..., and Enter chooses it rather than opening its submenu. The
    // keypad's Enter counts as Enter.
    desktop.PressKey(B_KEYPAD_ENTER_KEY);
    EXPECT_EQ(Sent(kOpen), 1);
    EXPECT_EQ(CountOpenMenus(), 0);
}

TEST_F(MenuKeyboard, RightEntersASubmenuAndLeftLeavesIt)
{
    OpenFile();
    desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_RIGHT_ARROW_KEY);
    ASSERT_EQ(CountOpenMenus(), 2);
    EXPECT_TRUE(Item("first")->IsSelected());
    desktop.PressKey(B_LEFT_ARROW_KEY);
    EXPECT_EQ(CountOpenMenus(), 1);
    EXPECT_TRUE(Item("Open...")->IsSelected());

    desktop.PressKey(B_RIGHT_ARROW_KEY);
    // Entering the submenu highlights its first entry, so one Down gives the second, whose command
    // is kOpenRecent0 + 1.
    desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_ENTER_KEY);
    EXPECT_EQ(Sent(kOpenRecent0 + 1), 1);
    EXPECT_EQ(Sent(kOpen), 0);
}

TEST_F(MenuKeyboard, RightAndLeftGoToTheNeighbouringTitles)
{
    OpenFile();
    // No item is highlighted in the File menu, so Right goes to the next title. With three titles
    // the highlight runs 1, 2, 0, and Left then wraps back to 2.
    desktop.PressKey(B_RIGHT_ARROW_KEY);
    EXPECT_TRUE(fixture.bar->ItemAt(1)->IsSelected());
    EXPECT_TRUE(Item("Pattern")->IsSelected());
    desktop.PressKey(B_RIGHT_ARROW_KEY);
    desktop.PressKey(B_RIGHT_ARROW_KEY);
    EXPECT_TRUE(fixture.bar->ItemAt(0)->IsSelected()) << "past the last title comes the first";
    desktop.PressKey(B_LEFT_ARROW_KEY);
    EXPECT_TRUE(fixture.bar->ItemAt(2)->IsSelected());
    EXPECT_TRUE(Item("Help")->IsSelected());
    desktop.PressKey(B_ENTER_KEY);
    EXPECT_EQ(Sent(kHelp), 1);
}

TEST_F(MenuKeyboard, EscapeClosesTheInnermostMenuWithoutChoosing)
{
    OpenFile();
    desktop.MoveTo(ItemCenter(Item("Open..."), 1));
    ASSERT_EQ(CountOpenMenus(), 2);
    desktop.PressKey(B_ESCAPE_KEY);
    EXPECT_EQ(CountOpenMenus(), 1);
    desktop.PressKey(B_ESCAPE_KEY);
    EXPECT_EQ(CountOpenMenus(), 0);
    EXPECT_FALSE(fixture.bar->IsTracking());
    EXPECT_EQ(SentInAll(), 0);
    // The keyboard is the window's again.
    desktop.PressKey(kKeyS);
    EXPECT_EQ(fixture.content->Keys(), std::vector<std::string>{"s"});
}

TEST_F(MenuKeyboard, TheMenusKeepTheReleasesOfTheirKeysAndHandOnTheOthers)
{
    // Enter chooses; its release must not reach the window, which never saw
    // it go down (a window pairs the two, as the play button does).
    OpenFile();
    desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_ENTER_KEY);
    ASSERT_EQ(Sent(kNew), 1);
    EXPECT_TRUE(fixture.content->Keys().empty());
    EXPECT_TRUE(fixture.content->KeysUp().empty());
    desktop.PressKey(kKeyS);
    EXPECT_EQ(fixture.content->Keys(), std::vector<std::string>{"s"});
    EXPECT_EQ(fixture.content->KeysUp(), std::vector<std::string>{"s"});

    // A key that went down to the window comes up there, menus or not.
    desktop.KeyDown(B_ENTER_KEY);
    OpenFile();
    desktop.KeyUp(B_ENTER_KEY);
    // The two releases are the earlier s and this Enter, which was pressed before the menu opened.
    EXPECT_EQ(fixture.content->KeysUp().size(), 2u);
    EXPECT_EQ(CountOpenMenus(), 1);

    // A shortcut typed into open menus goes down and comes up in the window.
    desktop.PressKey(kKeyS, kCtrl);
    EXPECT_EQ(Sent(kSave), 1);
    EXPECT_EQ(CountOpenMenus(), 0);
    desktop.PressKey(kKeyS);
    // The three presses are s, Enter and this s; Ctrl+S in between was taken by the menus and
    // isn't counted.
    EXPECT_EQ(fixture.content->Keys().size(), 3u) << "the keyboard is the window's again";
}

TEST_F(MenuKeyboard, ControlEscapeOpensTheFirstMenuAndClosesItAgain)
{
    desktop.PressKey(B_ESCAPE_KEY, kCtrl);
    ASSERT_EQ(CountOpenMenus(), 1);
    EXPECT_TRUE(fixture.bar->ItemAt(0)->IsSelected());
    EXPECT_TRUE(Item("New")->IsSelected());
    desktop.PressKey(B_ESCAPE_KEY, kCtrl);
    EXPECT_EQ(CountOpenMenus(), 0);

    desktop.PressKey(B_ESCAPE_KEY, kCtrl);
    // Opening by keyboard has already highlighted New, so a single Down reaches Open..., where a
    // menu opened by mouse would need two.
    desktop.PressKey(B_DOWN_ARROW_KEY);
    desktop.PressKey(B_ENTER_KEY);
    EXPECT_EQ(Sent(kOpen), 1);
    EXPECT_TRUE(fixture.content->Keys().empty());
}

// #pragma mark - Shortcuts

struct ShortcutCase {
    const char* what;
    uint32 key;
    uint32 modifiers;
    const char* bytes;   // as the keyboard types them; null: from the key
    uint32 expected;     // 0: nothing is chosen
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShortcutCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const ShortcutCase& shortcut, std::ostream* out)
{
    *out << shortcut.what;
}

class MenuShortcut : public MenuKeyboard, public ::testing::WithParamInterface<ShortcutCase> {
};

TEST_P(MenuShortcut, ChoosesTheItemWhoseShortcutMatchesExactly)
{
    const ShortcutCase& shortcut = GetParam();
    desktop.PressKey(shortcut.key, shortcut.modifiers, shortcut.bytes);
    std::vector<BMessage> sent = fixture.application->log.Messages();
    if (shortcut.expected == 0) {
        // Checks the application's log alone; whether the view got the key is left open, since a
        // plain s may well reach it.
        EXPECT_TRUE(sent.empty());
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].what, shortcut.expected);
    EXPECT_NE(sent[0].GetPointer("source", nullptr), nullptr);
    EXPECT_TRUE(fixture.content->Keys().empty()) << "a shortcut never reaches the views";
}

// Ctrl+2 and Ctrl+Shift+2 use the same key but choose different items, and the latter matches
// although the keyboard types "@". Modifiers beyond those of the item, as in Ctrl+Alt+S, choose
// nothing. The lambda turns the case names into test names, so they must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Keys, MenuShortcut,
    ::testing::Values(ShortcutCase{"CtrlN", kKeyN, kCtrl, nullptr, kNew},
        ShortcutCase{"CtrlO", kKeyO, kCtrl, nullptr, kOpen},
        ShortcutCase{"CtrlS", kKeyS, kCtrl, nullptr, kSave},
        ShortcutCase{"CtrlShiftS", kKeyS, kCtrl | kShift, "S", kSaveAs},
        ShortcutCase{"Ctrl0", kKey0, kCtrl, nullptr, kShowPattern},
        ShortcutCase{"Ctrl2", kKey2, kCtrl, nullptr, kShowDrumset},
        ShortcutCase{"CtrlShift2", kKey2, kCtrl | kShift, "@", kOpenRecent0 + 1},
        ShortcutCase{"CtrlShift1", kKey1, kCtrl | kShift, "!", kOpenRecent0},
        ShortcutCase{"CtrlShift3", kKey3, kCtrl | kShift, "#", 0},
        ShortcutCase{"CtrlAltS", kKeyS, kCtrl | kAlt, nullptr, 0},
        ShortcutCase{"CtrlShiftN", kKeyN, kCtrl | kShift, "N", 0},
        ShortcutCase{"DisabledCtrlP", kKeyP, kCtrl, nullptr, 0},
        ShortcutCase{"PlainS", kKeyS, 0, nullptr, 0},
        ShortcutCase{"CtrlH", kKeyH, kCtrl, nullptr, kHelp}),
    [](const ::testing::TestParamInfo<ShortcutCase>& test) { return test.param.what; });

TEST_F(MenuKeyboard, AShortcutWithoutTargetReachesTheWindow)
{
    desktop.PressKey(kKeyW, kCtrl);
    EXPECT_EQ(fixture.window->log.Count(kClose), 1);
    EXPECT_EQ(SentInAll(), 0);
}

TEST_F(MenuKeyboard, ShortcutsComeBeforeTheViewsAndOtherKeysStillReachThem)
{
    desktop.PressKey(kKeyS, kCtrl);
    desktop.PressKey(kKeyS);
    EXPECT_EQ(Sent(kSave), 1);
    EXPECT_EQ(fixture.content->Keys(), std::vector<std::string>{"s"});
}

TEST_F(MenuKeyboard, ShortcutsWorkWhileAMenuIsOpenAndCloseIt)
{
    OpenFile();
    desktop.MoveTo(ItemCenter(Item("Open..."), 1));
    ASSERT_EQ(CountOpenMenus(), 2);
    desktop.PressKey(kKey2, kCtrl);
    EXPECT_EQ(Sent(kShowDrumset), 1);
    EXPECT_EQ(CountOpenMenus(), 0);
    // The same key with Shift, now with the menus closed, chooses the recent song instead of the
    // window.
    desktop.PressKey(kKey2, kCtrl | kShift, "@");
    EXPECT_EQ(Sent(kOpenRecent0 + 1), 1);
}

TEST_F(MenuKeyboard, HoldingControlAloneLeavesAnOpenMenuOpen)
{
    OpenFile();
    // The modifier key itself arrives as a key press, and it must neither close the menu nor count
    // as a shortcut, or no shortcut could be typed into an open menu.
    desktop.PressKey(B_LEFT_CONTROL_RAW_KEY, kCtrl);
    EXPECT_EQ(CountOpenMenus(), 1);
}

TEST_F(MenuKeyboard, ItemsAddedAtRunTimeAnswerTheirShortcuts)
{
    BMenu* recent = Item("Open...")->Submenu();
    // The window's thread reads the same menus when it handles keys, so they are refilled under
    // its lock and the lock is dropped before typing.
    EXPECT_TRUE(fixture.window->Lock());
    FillRecentMenu(recent, {"alpha", "beta", "gamma"}, fixture.application);
    fixture.window->Unlock();
    EXPECT_EQ(fixture.bar->FindItem("first"), nullptr);
    ASSERT_NE(fixture.bar->FindItem("gamma"), nullptr);

    // gamma is the third entry: Shift+3 chooses it, its command is kOpenRecent0 + 2 and its index
    // in the submenu is 2.
    desktop.PressKey(kKey3, kCtrl | kShift, "#");
    BMessage sent = fixture.application->log.Last(kOpenRecent0 + 2);
    EXPECT_EQ(sent.GetPointer("source", nullptr), fixture.bar->FindItem("gamma"));
    EXPECT_EQ(sent.GetInt32("index", -1), 2);

    EXPECT_TRUE(fixture.window->Lock());
    FillRecentMenu(recent, {"only"}, fixture.application);
    fixture.window->Unlock();
    // The message from gamma is still in the log and would spoil the count of 0 expected next.
    fixture.application->log.Clear();
    desktop.PressKey(kKey2, kCtrl | kShift, "@");
    EXPECT_EQ(SentInAll(), 0) << "the shortcut left with its item";
    desktop.PressKey(kKey1, kCtrl | kShift, "!");
    EXPECT_EQ(Sent(kOpenRecent0), 1);
}

TEST_F(MenuKeyboard, RebuildingAnOpenSubmenuShowsTheNewItems)
{
    OpenFile();
    desktop.MoveTo(ItemCenter(Item("Open..."), 1));
    ASSERT_EQ(CountOpenMenus(), 2);
    BMenu* recent = Item("Open...")->Submenu();
    // Index 1 is the submenu, opened after the File menu. The frame is copied now, to be compared
    // with the one after the refill.
    BRect before = OpenMenuFrames()[1];

    EXPECT_TRUE(fixture.window->Lock());
    FillRecentMenu(recent, {"alpha", "beta", "a much longer name of a song"}, fixture.application);
    fixture.window->Unlock();
    // The open submenu is laid out anew after the lock is released, so its frame is read once the
    // desktop is idle.
    ASSERT_TRUE(desktop.WaitIdle());
    ASSERT_EQ(CountOpenMenus(), 2);
    BRect after = OpenMenuFrames()[1];
    EXPECT_GT(after.Height(), before.Height());
    EXPECT_GT(after.Width(), before.Width());

    // Across into the submenu first, then down in it.
    BPoint longest = ItemCenter(Item("a much longer name of a song"), 2);
    desktop.MoveSmoothly(BPoint(longest.x, desktop.PointerPosition().y), 3);
    desktop.MoveSmoothly(longest, 3);
    desktop.Click(longest);
    EXPECT_EQ(Sent(kOpenRecent0 + 2), 1);

    // Emptied while open, the submenu closes and its item stays usable.
    OpenFile();
    desktop.MoveTo(ItemCenter(Item("Open..."), 1));
    ASSERT_EQ(CountOpenMenus(), 2);
    EXPECT_TRUE(fixture.window->Lock());
    FillRecentMenu(recent, {}, fixture.application);
    fixture.window->Unlock();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(CountOpenMenus(), 1);
    // With no entries left there is no submenu to open, so the click chooses Open... itself and
    // sends its own command.
    desktop.Click(ItemCenter(Item("Open..."), 1));
    EXPECT_EQ(Sent(kOpen), 1);
}

TEST_F(MenuKeyboard, OnlyTheKeyMenuBarAnswersShortcuts)
{
    EXPECT_TRUE(fixture.window->Lock());
    EXPECT_EQ(fixture.window->KeyMenuBar(), fixture.bar);
    // Being added second, this bar doesn't become the key bar, though its item has a target and a
    // shortcut that would otherwise work.
    auto* second = new BMenuBar(BRect(0, 60, 10000, 60), "second");
    auto* menu = new BMenu("Extra");
    menu->AddItem(new BMenuItem("Extra", new BMessage('Xtra'), 'X'));
    menu->SetTargetForItems(fixture.application);
    second->AddItem(menu);
    fixture.window->AddChild(second);
    EXPECT_EQ(fixture.window->KeyMenuBar(), fixture.bar) << "the first bar stays the key bar";
    fixture.window->Unlock();

    // 0x4d is the raw code of the key for the X shortcut. The same press is repeated after the key
    // bar changes, so the bar is the one difference between 0 and 1 messages.
    desktop.PressKey(0x4d, kCtrl);
    EXPECT_EQ(Sent('Xtra'), 0);

    EXPECT_TRUE(fixture.window->Lock());
    fixture.window->SetKeyMenuBar(second);
    fixture.window->Unlock();
    desktop.PressKey(0x4d, kCtrl);
    EXPECT_EQ(Sent('Xtra'), 1);
    // The switch works the other way too: Ctrl+N belongs to the first bar, which is still in the
    // window but no longer asked.
    desktop.PressKey(kKeyN, kCtrl);
    EXPECT_EQ(Sent(kNew), 0);
}

}   // namespace
