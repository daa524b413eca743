// Keys: the messages windows get, focus, shortcuts; and the pointer
// functions: modifiers(), cursor visibility, warping, the mouse's buttons.

#include <gtest/gtest.h>

#include <mutex>

#include "Application.h"
#include "Input.h"
#include "Keys.h"
#include "RecordingView.h"
#include "WindowFixture.h"

namespace {

// A window that writes down the key messages it receives itself.
class KeyWindow : public BWindow {
public:
    KeyWindow() : BWindow(BRect(100, 100, 299, 199), "Keys", B_TITLED_WINDOW, 0) {}

    // Runs in the window's thread. The copy is made before the base class handles the message, and
    // the lock is dropped first, so the test's thread can read while the base class works.
    void MessageReceived(BMessage* message) override
    {
        {
            std::lock_guard<std::mutex> guard(fLock);
            fMessages.push_back(*message);
        }
        BWindow::MessageReceived(message);
    }
    // Hands out copies, so the test can look at them without the lock while the window's thread
    // goes on adding.
    std::vector<BMessage> Messages(uint32 what)
    {
        std::lock_guard<std::mutex> guard(fLock);
        std::vector<BMessage> matching;
        for (const BMessage& message : fMessages)
            if (message.what == what)
                matching.push_back(message);
        return matching;
    }

private:
    std::mutex fLock;
    std::vector<BMessage> fMessages;
};

// A window at (100, 100) with a view in its left top corner. The view is not given the focus here:
// a test that wants keys to reach it calls MakeFocus() itself, and otherwise the window gets them.
class KeyboardTest : public WindowFixture {
protected:
    void SetUp() override
    {
        window = new KeyWindow;
        view = new RecordingView(BRect(0, 0, 49, 49), "view");
        window->AddChild(view);
        window->Show();
        ASSERT_TRUE(desktop.WaitIdle());
    }

    KeyWindow* window = nullptr;
    RecordingView* view = nullptr;
};

// One key press and what the window should read from it. The bytes have the modifiers applied and
// rawChar does not: raw code 0x3c with Shift gives "A" in the bytes but still 'a' as the raw
// character.
struct KeyCase {
    uint32 raw;
    uint32 modifiers;
    const char* bytes;
    int32 rawChar;
};

class KeyMessageTest : public KeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMessageTest, KeyDownAndUpCarryTheRawCodeBytesAndModifiers)
{
    const KeyCase& c = GetParam();
    desktop.PressKey(c.raw, c.modifiers);
    auto downs = window->Messages(B_KEY_DOWN);
    auto ups = window->Messages(B_KEY_UP);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    // The defaults in these reads (-1 and "?") match no case, so a field that is absent fails the
    // test instead of passing by chance.
    EXPECT_EQ(downs[0].GetInt32("key", -1), static_cast<int32>(c.raw));
    EXPECT_EQ(static_cast<uint32>(downs[0].GetInt32("modifiers", -1)), c.modifiers);
    EXPECT_STREQ(downs[0].GetString("bytes", "?"), c.bytes);
    EXPECT_EQ(downs[0].GetInt32("raw_char", -1), c.rawChar);
    EXPECT_FALSE(downs[0].HasInt32("be:key_repeat"));
    EXPECT_EQ(ups[0].GetInt32("key", -1), static_cast<int32>(c.raw));
}

// F1 and F12 send the same byte and the same raw character, so a program can tell them apart by
// the raw code alone. The two Enter keys likewise differ only in that code.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMessageTest,
    ::testing::Values(KeyCase{B_F1_KEY, 0, "\x10", B_FUNCTION_KEY},
        KeyCase{B_F12_KEY, 0, "\x10", B_FUNCTION_KEY},
        KeyCase{B_ENTER_KEY, 0, "\n", B_ENTER},
        KeyCase{B_KEYPAD_ENTER_KEY, 0, "\n", B_ENTER},
        KeyCase{B_ESCAPE_KEY, 0, "\x1b", B_ESCAPE},
        KeyCase{0x3c, 0, "a", 'a'},
        KeyCase{0x3c, B_SHIFT_KEY | B_LEFT_SHIFT_KEY, "A", 'a'},
        KeyCase{0x13, B_SHIFT_KEY, "@", '2'}));

TEST_F(KeyboardTest, TheKeyTableHasTheCodesProgramsRead)
{
    EXPECT_EQ(B_ESCAPE_KEY, 0x01u);
    // The function keys have consecutive raw codes: f = 0 asks for code 2 and expects "F1", f = 11
    // asks for code 13 and expects "F12".
    for (uint32 f = 0; f < 12; f++)
        EXPECT_STREQ(key_info_for_raw(2 + f)->name, ("F" + std::to_string(f + 1)).c_str());
    EXPECT_EQ(key_info_for_scancode(40)->raw, 0x47u);   // Return
    EXPECT_EQ(key_info_for_scancode(88)->raw, 0x5bu);   // keypad Enter
    // An unknown code gives a null pointer, so callers have to check the result before they read a
    // name or code from it.
    EXPECT_EQ(key_info_for_raw(0x999), nullptr);
}

TEST_F(KeyboardTest, AutoRepeatIsCounted)
{
    // One press and three repeats make four key-down messages, but a single key-up. The first has
    // no repeat field at all; the counts 1 to 3 begin with the second message.
    desktop.HoldKey(B_ENTER_KEY, 3);
    auto downs = window->Messages(B_KEY_DOWN);
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_FALSE(downs[0].HasInt32("be:key_repeat"));
    EXPECT_EQ(downs[1].GetInt32("be:key_repeat", 0), 1);
    EXPECT_EQ(downs[3].GetInt32("be:key_repeat", 0), 3);
    EXPECT_EQ(window->Messages(B_KEY_UP).size(), 1u);
}

TEST_F(KeyboardTest, TheFocusViewGetsKeysBeforeTheWindow)
{
    Locked(window, [&] { view->MakeFocus(); });
    desktop.PressKey(0x3d);   // S
    auto downs = view->log.OfKind(RecordedEvent::kKeyDown);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].bytes, "s");
    // The view's default passes the key on to the window.
    EXPECT_EQ(window->Messages(B_KEY_DOWN).size(), 1u);
}

TEST_F(KeyboardTest, SuspendedFocusGetsNoKeysWhileTheButtonIsHeld)
{
    Locked(window, [&] { view->MakeFocus(); });
    // The switches must be set before the press: the view reads them in MouseDown, where it asks
    // for the event mask with these options.
    view->maskOnDown = true;
    view->maskOptions = B_SUSPEND_VIEW_FOCUS;
    desktop.MoveTo(view, BPoint(5, 5));
    desktop.Press();
    desktop.PressKey(0x3d);
    EXPECT_TRUE(view->log.OfKind(RecordedEvent::kKeyDown).empty());
    desktop.Release();
    // The release has ended the mask and with it the suspension. The log still holds nothing from
    // the first key, so the one event counted is this press.
    desktop.PressKey(0x3d);
    EXPECT_EQ(view->log.OfKind(RecordedEvent::kKeyDown).size(), 1u);
}

TEST_F(KeyboardTest, ShortcutsTakeTheCommandKey)
{
    // The command key is not among the modifiers given here, yet the presses below need it. Shift
    // does have to be named: 's' is registered with it, so the same key without Shift finds no
    // shortcut and arrives as an ordinary key-down.
    Locked(window, [&] {
        window->AddShortcut('w', 0, new BMessage('clos'));
        window->AddShortcut('s', B_SHIFT_KEY, new BMessage('sava'));
    });
    // Control is held as well, and the shortcut registered with no modifiers still matches.
    desktop.PressKey(0x28, B_COMMAND_KEY | B_CONTROL_KEY);   // Ctrl+W
    desktop.PressKey(0x3d, B_COMMAND_KEY | B_SHIFT_KEY);     // Ctrl+Shift+S
    desktop.PressKey(0x3d, B_COMMAND_KEY);                   // Ctrl+S: no shortcut
    EXPECT_EQ(window->Messages('clos').size(), 1u);
    EXPECT_EQ(window->Messages('sava').size(), 1u);
    EXPECT_EQ(window->Messages(B_KEY_DOWN).size(), 1u) << "only the key without a shortcut";
}

TEST_F(KeyboardTest, KeysGoToTheActiveWindow)
{
    // The window shown last becomes the active one, so the key should reach this one and leave the
    // first without a message.
    auto* other = new KeyWindow;
    other->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    desktop.PressKey(B_F3_KEY);
    EXPECT_TRUE(window->Messages(B_KEY_DOWN).empty());
    EXPECT_EQ(other->Messages(B_KEY_DOWN).size(), 1u);
}

TEST_F(KeyboardTest, ModifiersFollowTheKeyboard)
{
    // Setting and clearing are two changes, and the window hears of both, hence two messages at
    // the end.
    desktop.SetModifiers(B_SHIFT_KEY | B_LEFT_SHIFT_KEY);
    EXPECT_EQ(modifiers(), B_SHIFT_KEY | B_LEFT_SHIFT_KEY);
    desktop.SetModifiers(0);
    EXPECT_EQ(modifiers(), 0u);
    EXPECT_EQ(window->Messages(B_MODIFIERS_CHANGED).size(), 2u);
}

class PointerFunctionsTest : public KeyboardTest {};

TEST_F(PointerFunctionsTest, HidingIsNotCounted)
{
    BApplication app("application/x-vnd.tamborix-interface-test");
    ASSERT_EQ(app.InitCheck(), B_OK);
    app.HideCursor();
    // A second hide must not need a second show: the single ShowCursor() below has to bring the
    // cursor back.
    app.HideCursor();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_FALSE(desktop.CursorVisible());
    EXPECT_TRUE(app.IsCursorHidden());
    app.ShowCursor();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(desktop.CursorVisible());
    EXPECT_FALSE(app.IsCursorHidden());
}

TEST_F(PointerFunctionsTest, WarpMovesThePointerAndTheViewsSeeIt)
{
    // Puts the pointer outside the window first, so the warp counts as entering the view. The log
    // is cleared after that, which leaves exactly one move to find. The view's left top is at
    // (100, 100) on the screen, so (110, 120) becomes (10, 20).
    desktop.MoveTo(BPoint(500, 500));
    view->log.Clear();
    set_mouse_position(110, 120);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(desktop.PointerPosition(), BPoint(110, 120));
    auto moves = view->log.OfKind(RecordedEvent::kMoved);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].where, BPoint(10, 20));
    EXPECT_EQ(moves[0].transit, B_ENTERED_VIEW);
}

TEST_F(PointerFunctionsTest, MouseTypeAndMapComeFromTheDesktop)
{
    int32 buttons = 0;
    mouse_map map{};
    ASSERT_EQ(get_mouse_type(&buttons), B_OK);
    ASSERT_EQ(get_mouse_map(&map), B_OK);
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(map.left, B_PRIMARY_MOUSE_BUTTON);
    EXPECT_EQ(map.right, B_SECONDARY_MOUSE_BUTTON);
    EXPECT_EQ(map.middle, B_TERTIARY_MOUSE_BUTTON);
    // Two buttons, with the primary and secondary ones swapped. The calls below must give the new
    // values, so neither may keep an answer from before.
    desktop.SetMouse(2, mouse_map{B_SECONDARY_MOUSE_BUTTON, B_PRIMARY_MOUSE_BUTTON, 0});
    get_mouse_type(&buttons);
    get_mouse_map(&map);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(map.left, B_SECONDARY_MOUSE_BUTTON);
    EXPECT_EQ(get_mouse_type(nullptr), B_BAD_VALUE);
}

TEST_F(PointerFunctionsTest, BeepReachesTheDesktop)
{
    // Two calls in a row must be counted as two, not merged into one.
    beep();
    beep();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(desktop.Beeps(), 2);
}

}   // namespace
