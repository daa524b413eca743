/*
 * Builds menus directly, mostly without a desktop, and checks the item list, label and command
 * lookup, enabling, shortcut matching, message delivery and the size of a menu bar. Ownership runs
 * through many of the cases: an added item belongs to its menu, and a removed or refused one
 * belongs to the caller, which is why such items land in unique_ptrs. Message delivery and bar
 * size do need a TestDesktop, and the delivery case lets it go idle before the target's log is
 * read.
 */
#include <gtest/gtest.h>

#include <memory>

#include "MenuMetrics.h"
#include "MenuRenderer.h"
#include "MenuTestSupport.h"
#include "SeparatorItem.h"

namespace {

// A plain shortcut press carries both bits; an item with no extra modifiers matches this
// combination.
constexpr uint32 kCtrl = B_COMMAND_KEY | B_CONTROL_KEY;

// Flattens a menu into strings so that order and content can be compared in one go. Separators
// show as "-", so their position is checked too.
std::vector<std::string> Labels(const BMenu& menu)
{
    std::vector<std::string> labels;
    for (int32 i = 0; i < menu.CountItems(); i++)
        labels.push_back(menu.ItemAt(i)->IsSeparator() ? "-" : menu.ItemAt(i)->Label());
    return labels;
}

TEST(MenuItems, AddAtAnIndexRemoveAndHandOver)
{
    BMenu menu("File");
    EXPECT_TRUE(menu.AddItem(new BMenuItem("b", nullptr)));
    EXPECT_TRUE(menu.AddItem(new BMenuItem("a", nullptr), 0));
    EXPECT_TRUE(menu.AddSeparatorItem());
    // The menu holds a, b and a separator by now, so index 3 equals the count and appends. Further
    // down, with four items, index 5 lies one past the last allowed position and is refused.
    EXPECT_TRUE(menu.AddItem(new BMenuItem("c", nullptr), 3));
    EXPECT_EQ(Labels(menu), (std::vector<std::string>{"a", "b", "-", "c"}));

    // Both attempts to add this item fail, so the menu never takes it and the unique_ptr stays its
    // owner.
    auto beyond = std::make_unique<BMenuItem>("x", nullptr);
    EXPECT_FALSE(menu.AddItem(beyond.get(), 5));
    EXPECT_FALSE(menu.AddItem(beyond.get(), -1));
    EXPECT_FALSE(menu.AddItem(static_cast<BMenuItem*>(nullptr)));
    EXPECT_FALSE(menu.AddItem(menu.ItemAt(0))) << "an item is in one menu at a time";
    EXPECT_EQ(menu.CountItems(), 4);

    // Removal by index returns the item and hands it to the caller. What remains is a, separator,
    // c, which puts c at index 2 below.
    std::unique_ptr<BMenuItem> b(menu.RemoveItem(1));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Menu(), nullptr);
    EXPECT_EQ(menu.RemoveItem(9), nullptr);
    BMenuItem* c = menu.ItemAt(2);
    EXPECT_TRUE(menu.RemoveItem(c));
    // Owning c here keeps the pointer valid for the second RemoveItem, which must fail because the
    // item is no longer in the menu.
    std::unique_ptr<BMenuItem> ownedC(c);
    EXPECT_FALSE(menu.RemoveItem(c));
    EXPECT_EQ(Labels(menu), (std::vector<std::string>{"a", "-"}));
    EXPECT_EQ(menu.ItemAt(-1), nullptr);
    EXPECT_EQ(menu.ItemAt(2), nullptr);
}

TEST(MenuItems, RemoveItemsStopsAtTheEndAndDeletesOnlyWhenAsked)
{
    BMenu menu("Recent");
    for (const char* label : {"a", "b", "c", "d"})
        menu.AddItem(new BMenuItem(label, nullptr));
    // The pointers are fetched before the removal, since afterwards the menu can't be asked for
    // them and the undeleted items would leak.
    BMenuItem* c = menu.ItemAt(2);
    BMenuItem* d = menu.ItemAt(3);
    // Ten items are asked for from index 2 of four, so c and d go and the call still succeeds. A
    // start past the end, as index 3 with two items left, fails instead.
    EXPECT_TRUE(menu.RemoveItems(2, 10));
    std::unique_ptr<BMenuItem> keepC(c);
    std::unique_ptr<BMenuItem> keepD(d);
    EXPECT_EQ(c->Menu(), nullptr) << "kept items no longer belong to the menu";
    EXPECT_EQ(Labels(menu), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(menu.RemoveItems(3, 1));
    EXPECT_TRUE(menu.RemoveItems(0, menu.CountItems(), true));
    EXPECT_EQ(menu.CountItems(), 0);
}

TEST(MenuItems, AnItemDeletedWhileInAMenuLeavesIt)
{
    BMenu menu("File");
    auto* item = new BMenuItem("a", nullptr);
    menu.AddItem(item);
    menu.AddItem(new BMenuItem("b", nullptr));
    // The item has to take itself out of the list; a pointer left behind would be used by Labels
    // and deleted again with the menu.
    delete item;
    EXPECT_EQ(Labels(menu), std::vector<std::string>{"b"});
}

TEST(MenuItems, FindItemSearchesSubmenusByLabelAndCommand)
{
    BMenu file("File");
    auto* recent = new BMenu("Open...");
    recent->AddItem(new BMenuItem("/songs/a", new BMessage('Ope0')));
    // An item built from a menu takes its label from that menu and can still carry a message of
    // its own, so it is found both by title and by command.
    auto* open = new BMenuItem(recent, new BMessage('Open'));
    file.AddItem(new BMenuItem("New", new BMessage('New')));
    file.AddItem(open);
    file.AddSeparatorItem();

    EXPECT_EQ(file.FindItem("Open..."), open);
    EXPECT_EQ(std::string(open->Label()), "Open...") << "labelled with its submenu's title";
    EXPECT_EQ(file.FindItem("/songs/a"), recent->ItemAt(0));
    EXPECT_EQ(file.FindItem('Ope0'), recent->ItemAt(0));
    EXPECT_EQ(file.FindItem('New'), file.ItemAt(0));
    EXPECT_EQ(file.FindItem("missing"), nullptr);
    EXPECT_EQ(file.FindItem(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(file.FindItem(""), nullptr) << "separators have no label to find";
    EXPECT_EQ(file.FindItem('Nope'), nullptr);

    EXPECT_EQ(open->Submenu(), recent);
    EXPECT_EQ(recent->Superitem(), open);
    EXPECT_EQ(recent->Supermenu(), &file);
    EXPECT_EQ(file.Supermenu(), nullptr);
    EXPECT_EQ(file.SubmenuAt(1), recent);
    EXPECT_EQ(file.IndexOf(recent), 1);

    EXPECT_EQ(file.FindMarked(), nullptr);
    file.ItemAt(0)->SetMarked(true);
    EXPECT_EQ(file.FindMarked(), file.ItemAt(0));
}

TEST(MenuItems, SeparatorsStayDisabled)
{
    BSeparatorItem separator;
    EXPECT_TRUE(separator.IsSeparator());
    EXPECT_FALSE(separator.IsEnabled());
    separator.SetEnabled(true);
    EXPECT_FALSE(separator.IsEnabled());
    EXPECT_EQ(separator.Invoke(), B_NOT_ALLOWED);
}

TEST(MenuItems, ADisabledMenuDisablesItsItemAndItsItemsAndTheirShortcuts)
{
    BMenu bar("bar");
    auto* windows = new BMenu("Windows");
    windows->AddItem(new BMenuItem("Drumset", new BMessage('Win2'), '2'));
    bar.AddItem(windows);
    BMenuItem* drumset = windows->ItemAt(0);
    EXPECT_EQ(bar.FindShortcut('2', kCtrl), drumset);

    // The item's own flag is left alone: drumset reads as disabled because the menu above it is,
    // and becomes enabled again below without a call on it.
    windows->SetEnabled(false);
    EXPECT_FALSE(bar.ItemAt(0)->IsEnabled()) << "the item that holds the menu follows";
    EXPECT_FALSE(drumset->IsEnabled());
    EXPECT_EQ(drumset->Invoke(), B_NOT_ALLOWED);
    EXPECT_EQ(bar.FindShortcut('2', kCtrl), nullptr);

    // The link works in both directions: enabling the item that holds the menu enables the menu
    // and with it the items inside.
    bar.ItemAt(0)->SetEnabled(true);
    EXPECT_TRUE(windows->IsEnabled());
    EXPECT_TRUE(drumset->IsEnabled());
    drumset->SetEnabled(false);
    EXPECT_EQ(bar.FindShortcut('2', kCtrl), nullptr);
}

// One row of the table: what the item was given, what is pressed, and whether the two match. The
// key is a character here, not a raw key code.
struct MatchCase {
    char shortcut;
    uint32 itemModifiers;
    uint32 key;
    uint32 pressed;
    bool matches;
};

TEST(MenuItems, ShortcutsMatchTheCharacterInAnyCaseAndTheModifiersExactly)
{
    // The key is compared as typed without Shift: Shift+2 matches as '2' with the Shift bit, while
    // '@' with the same bits does not. The last row makes sure that an item without a shortcut
    // doesn't match a key of 0.
    const MatchCase cases[] = {
        {'S', 0, 's', kCtrl, true},
        {'s', 0, 's', kCtrl, true},
        {'S', 0, 's', 0, false},                          // no command key
        {'S', 0, 's', kCtrl | B_SHIFT_KEY, false},        // Shift not asked for
        {'S', B_SHIFT_KEY, 's', kCtrl | B_SHIFT_KEY, true},
        {'S', B_SHIFT_KEY, 's', kCtrl, false},            // Shift asked for
        {'2', B_SHIFT_KEY, '2', kCtrl | B_SHIFT_KEY, true},
        {'2', B_SHIFT_KEY, '@', kCtrl | B_SHIFT_KEY, false},
        {'2', 0, '2', kCtrl | B_OPTION_KEY, false},
        {'X', B_OPTION_KEY, 'x', kCtrl | B_OPTION_KEY, true},
        {'S', B_COMMAND_KEY, 's', kCtrl, true},           // the command key may be given
        {'S', 0, 's', kCtrl | B_CAPS_LOCK, true},         // Caps Lock plays no part
        {0, 0, 0, kCtrl, false},
    };
    for (const MatchCase& c : cases) {
        BMenuItem item("item", nullptr, c.shortcut, c.itemModifiers);
        EXPECT_EQ(item.MatchesShortcut(c.key, c.pressed), c.matches)
            << "shortcut '" << c.shortcut << "' " << c.itemModifiers << ", key '"
            << static_cast<char>(c.key) << "' " << c.pressed;
    }
}

// The character is put in upper case and the modifiers come in the fixed order Shift, Alt, Ctrl.
// Ctrl appears even when no modifier is given, and without a character the label is empty whatever
// the modifiers.
TEST(MenuItems, ShortcutLabelsSpellTheModifiers)
{
    EXPECT_EQ(MenuRenderer::ShortcutLabel('s', 0), "Ctrl+S");
    EXPECT_EQ(MenuRenderer::ShortcutLabel('S', B_SHIFT_KEY), "Shift+Ctrl+S");
    EXPECT_EQ(MenuRenderer::ShortcutLabel('2', B_SHIFT_KEY), "Shift+Ctrl+2");
    EXPECT_EQ(MenuRenderer::ShortcutLabel('x', B_OPTION_KEY | B_SHIFT_KEY), "Shift+Alt+Ctrl+X");
    EXPECT_EQ(MenuRenderer::ShortcutLabel(0, B_SHIFT_KEY), "");
}

TEST(MenuItems, InvokeAddsWhenSourceAndIndexAndAnswersWhyItCannot)
{
    TestDesktop desktop;
    auto* target = new RecordingLooper();
    target->Run();
    BMenu menu("File");
    menu.AddItem(new BMenuItem("New", new BMessage('New')));
    auto* save = new BMenuItem("Save", new BMessage('Save'));
    save->Message()->AddString("kept", "yes");
    menu.AddItem(save);
    menu.AddItem(new BMenuItem("Nothing", nullptr));

    EXPECT_EQ(save->Invoke(), B_NO_INIT) << "no target and no window to fall back on";
    EXPECT_EQ(menu.SetTargetForItems(target), B_OK);
    EXPECT_EQ(save->Invoke(), B_OK);
    // This item has a target by now but no message, which is a different error from the missing
    // target above.
    EXPECT_EQ(menu.ItemAt(2)->Invoke(), B_BAD_VALUE);
    save->SetEnabled(false);
    EXPECT_EQ(save->Invoke(), B_NOT_ALLOWED);
    // Delivery is asynchronous, so the log is complete only once the looper has caught up. Save
    // was invoked three times, but without a target and while disabled nothing was sent, which
    // leaves a count of 1.
    ASSERT_TRUE(desktop.WaitIdle());

    ASSERT_EQ(target->log.Count('Save'), 1);
    BMessage sent = target->log.Last('Save');
    EXPECT_EQ(sent.GetPointer("source", nullptr), save);
    EXPECT_EQ(sent.GetInt32("index", -1), 1);
    EXPECT_GT(sent.GetInt64("when", 0), 0);
    EXPECT_STREQ(sent.GetString("kept", ""), "yes");
    EXPECT_TRUE(target->Lock());
    target->Quit();
}

TEST(MenuBarSize, FitsItsFontAndSpansItsWindow)
{
    TestDesktop desktop;
    // Rectangles include their last pixel: 693 - 50 gives a right edge of 643 in the window's own
    // coordinates, which the bar must reach once added.
    auto* window = new BWindow(BRect(50, 50, 693, 115), "Pattern", B_TITLED_WINDOW, 0);
    // The width of 10000 and the height of 0 are not kept: the font sets the height at once, and
    // adding the bar to the window sets the width.
    auto* bar = new BMenuBar(BRect(0, 0, 10000, 0), "menubar");
    bar->AddItem(new BMenu("File"));
    bar->AddItem(new BMenu("Windows"));
    BFont font;
    MenuMetrics metrics(font);
    EXPECT_EQ(bar->Bounds().bottom, metrics.barHeight - 1) << "sized before it is added";
    EXPECT_EQ(bar->Bounds().bottom, 19);

    EXPECT_TRUE(window->Lock());
    window->AddChild(bar);
    EXPECT_EQ(bar->Frame(), BRect(0, 0, 643, 19));
    EXPECT_EQ(window->KeyMenuBar(), bar);
    window->ResizeBy(100, bar->Bounds().bottom);
    EXPECT_EQ(bar->Frame().right, 743) << "it follows the window's width";

    // This bar follows the left edge but not the right, so it shrinks to its titles instead of
    // spanning the window.
    auto* fitted = new BMenuBar(BRect(10, 40, 10000, 40), "fitted", B_FOLLOW_LEFT | B_FOLLOW_TOP);
    fitted->AddItem(new BMenu("File"));
    window->AddChild(fitted);
    EXPECT_LT(fitted->Frame().Width(), 100) << "as wide as its titles";
    EXPECT_GT(fitted->Frame().Width(), font.StringWidth("File"));
    EXPECT_EQ(window->KeyMenuBar(), bar);

    // The removed bar goes back to the caller, hence the delete. The fitted bar is still in the
    // window, yet it isn't promoted to key bar.
    window->RemoveChild(bar);
    EXPECT_EQ(window->KeyMenuBar(), nullptr) << "a removed bar no longer answers shortcuts";
    delete bar;
    window->Quit();
}

}   // namespace
