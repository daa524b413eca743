/*
 * Runs alerts on a simulated desktop and checks what they answer, how they are laid out and what
 * they draw. Every test sets up its own TestDesktop. Where an answer is wanted, AsyncGo, a
 * window's thread or a looper takes it, so that the test itself can go on to click and type;
 * WaitIdle lets the alert come up before input is sent. The layout tests do without Go() and have
 * to lock and quit their alerts themselves. What happens in other threads is awaited with a limit,
 * so a failure ends the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AlertTestSupport.h"
#include "AlertView.h"
#include "BoundedWait.h"
#include "Keys.h"
#include "MessageRunner.h"

using namespace alert_test;

namespace {

// The question a song program asks before it gives up unsaved changes.
BAlert* SaveChangesAlert()
{
    // Button numbers follow the order of the labels: 0 Cancel, 1 Don't save, 2 Save. Button 1 gets
    // no shortcut, so the tests reach it by a click; Enter goes to the last button.
    auto* alert = new BAlert("", "Save changes to the current song?", "Cancel", "Don't save",
        "Save", B_WIDTH_AS_USUAL, B_INFO_ALERT);
    alert->SetShortcut(0, B_ESCAPE);
    alert->SetShortcut(2, 's');
    return alert;
}

TEST(AlertTest, ClickingAButtonAnswersItsIndex)
{
    for (int32 index = 0; index < 3; index++) {
        // An answer ends the alert, so each button needs a new one on a fresh desktop.
        TestDesktop desktop;
        BAlert* alert = SaveChangesAlert();
        AsyncGo go(alert);
        ASSERT_TRUE(desktop.WaitIdle());
        desktop.Click(alert->ButtonAt(index), Middle(alert->ButtonAt(index)));
        EXPECT_EQ(go.Answer(), index) << "button " << index;
    }
}

TEST(AlertTest, PressAndReleaseOutsideTheButtonChoosesNothing)
{
    TestDesktop desktop;
    BAlert* alert = SaveChangesAlert();
    AsyncGo go(alert);
    ASSERT_TRUE(desktop.WaitIdle());
    BButton* save = alert->ButtonAt(2);
    // The press starts on the button, so a release there would answer 2. The later point (-40,
    // -20) lies left of and above it.
    desktop.MoveTo(save, Middle(save));
    desktop.Press();
    // Moved off the button while held, as a user who changes their mind.
    desktop.MoveTo(save, BPoint(-40, -20));
    desktop.Release();
    EXPECT_FALSE(go.Answered());
    // Shows that the alert is still waiting and that the dropped press on Save did not stay
    // behind: the answer is 1, not 2.
    desktop.Click(alert->ButtonAt(1), Middle(alert->ButtonAt(1)));
    EXPECT_EQ(go.Answer(), 1);
}

// One key press and the button number it should answer. rawKey names a key's place on the
// keyboard, not a character, so the same 0x3d serves for s and S.
struct KeyCase {
    const char* name;
    uint32 rawKey;
    uint32 modifiers;
    int32 answer;
};

TEST(AlertTest, KeysChooseTheDefaultAndTheShortcutButtons)
{
    const KeyCase cases[] = {
        {"Enter chooses the default (last) button", B_ENTER_KEY, 0, 2},
        {"keypad Enter too", B_KEYPAD_ENTER_KEY, 0, 2},
        {"Escape is the shortcut of Cancel", B_ESCAPE_KEY, 0, 0},
        {"s is the shortcut of Save", 0x3d, 0, 2},
        {"S with Shift as well", 0x3d, B_SHIFT_KEY, 2},
    };
    for (const KeyCase& c : cases) {
        TestDesktop desktop;
        BAlert* alert = SaveChangesAlert();
        AsyncGo go(alert);
        ASSERT_TRUE(desktop.WaitIdle());
        desktop.PressKey(c.rawKey, c.modifiers);
        EXPECT_EQ(go.Answer(), c.answer) << c.name;
    }
}

TEST(AlertTest, KeysWithoutAShortcutChooseNothing)
{
    TestDesktop desktop;
    BAlert* alert = SaveChangesAlert();
    AsyncGo go(alert);
    ASSERT_TRUE(desktop.WaitIdle());
    desktop.PressKey(0x4d);   // x
    desktop.PressKey(B_SPACE_KEY);
    desktop.PressKey(B_F3_KEY);
    // Checked before Escape, which then proves that the alert was still listening and ends the
    // wait in go.
    EXPECT_FALSE(go.Answered());
    desktop.PressKey(B_ESCAPE_KEY);
    EXPECT_EQ(go.Answer(), 0);
}

TEST(AlertTest, WithoutAShortcutEscapeDoesNotAnswer)
{
    TestDesktop desktop;
    // Two buttons make number 1 the last and so the default; no SetShortcut call is made, so
    // Escape has nothing to match.
    auto* alert = new BAlert("", "Are you sure, that you want to clear this pattern?",
        "Absolutely", "Oh, wrong button...");
    AsyncGo go(alert);
    ASSERT_TRUE(desktop.WaitIdle());
    desktop.PressKey(B_ESCAPE_KEY);
    EXPECT_FALSE(go.Answered());
    desktop.PressKey(B_ENTER_KEY);
    EXPECT_EQ(go.Answer(), 1);
}

// A window that asks the question in its own thread, as a control's handler
// does, while a runner keeps changing one of its views.
class AskingWindow : public BWindow {
public:
    static constexpr uint32 kAsk = 'ask ';

    AskingWindow()
        : BWindow(BRect(40, 40, 339, 239), "Pattern", B_TITLED_WINDOW, 0)
    {
        ticking = new TickingView(BRect(10, 10, 59, 59));
        AddChild(ticking);
    }
    // Go() is called inside the handler, so the window's own loop stands still until the answer,
    // and ticks and drawing depend on Go() serving them meanwhile.
    void MessageReceived(BMessage* message) override
    {
        if (message->what != kAsk) {
            BWindow::MessageReceived(message);
            return;
        }
        BAlert* question = new BAlert("", "This part already contains data!", "What shalls?",
            "Don't overwrite!", nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
        // Published before Go() blocks; the test thread needs the pointer to click the buttons
        // while this thread waits.
        alert = question;
        askingThread = find_thread(nullptr);
        answer = question->Go();
        ticksAfterAnswer = ticking->ticks.load();
    }

    TickingView* ticking;
    // The test thread reads these while the window's thread writes them, hence the atomics. An
    // answer of -2 is no button number and so means that Go() has not returned.
    std::atomic<BAlert*> alert{nullptr};
    std::atomic<int32> answer{-2};
    std::atomic<thread_id> askingThread{-1};
    std::atomic<int32> ticksAfterAnswer{-1};
};

TEST(AlertTest, GoFromAWindowThreadKeepsThatWindowDrawing)
{
    TestDesktop desktop;
    auto* window = new AskingWindow;
    window->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    // A tick every 20 ms goes to the view through the window's looper, the very thread that will
    // wait in Go().
    auto runner = std::make_unique<BMessageRunner>(BMessenger(window->ticking, window),
        BMessage(TickingView::kTick), 20000);
    ASSERT_EQ(runner->InitCheck(), B_OK);

    window->PostMessage(AskingWindow::kAsk);
    wait_until([&] { return window->alert != nullptr; }, kPatience);
    ASSERT_NE(window->alert.load(), nullptr);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(window->askingThread.load(), window->Thread());

    // The runner's ticks are handled and drawn while the thread waits.
    int32 ticksBefore = window->ticking->ticks;
    rgb_color before = desktop.PixelAt(window->ticking, BPoint(5, 5));
    // The count shows that messages are handled, the pixel that the drawing also reaches the
    // screen. Both are waited for, and the checks below then tell which one failed.
    auto advanced = [&] {
        return window->ticking->ticks >= ticksBefore + 2
            && desktop.PixelAt(window->ticking, BPoint(5, 5)) != before;
    };
    wait_until(advanced, kPatience);
    EXPECT_NE(desktop.PixelAt(window->ticking, BPoint(5, 5)), before)
        << "the window did not redraw while its thread waited in Go()";
    EXPECT_GT(window->ticking->ticks.load(), ticksBefore);
    EXPECT_EQ(window->answer.load(), -2) << "Go() returned without an answer";

    BAlert* alert = window->alert;
    desktop.Click(alert->ButtonAt(0), Middle(alert->ButtonAt(0)));
    wait_until([&] { return window->answer != -2; }, kPatience);
    EXPECT_EQ(window->answer.load(), 0);
    runner.reset();
}

TEST(AlertTest, QuittingAWindowThatWaitsInGoClosesTheAlert)
{
    TestDesktop desktop;
    auto* window = new AskingWindow;
    window->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    window->PostMessage(AskingWindow::kAsk);
    ASSERT_TRUE(desktop.WaitIdle());
    ASSERT_NE(window->alert.load(), nullptr);
    // Taken while the alert is alive. Once the alert has quit its pointer is dead, but the
    // messenger can still be asked whether its target exists.
    BMessenger alert(window->alert.load());

    // Another thread quits the window while its thread is inside Go(): the
    // wait ends and the window goes, without a deadlock.
    std::promise<void> quit;
    std::future<void> quitDone = quit.get_future();
    std::thread quitter([window, &quit] {
        // Quit() must be called with the looper locked, and from another thread it returns after
        // the window's thread has ended. A thread that stayed in Go() would therefore block it for
        // good.
        EXPECT_TRUE(window->Lock());
        window->Quit();
        quit.set_value();
    });
    bool finished = quitDone.wait_for(std::chrono::microseconds(kPatience)) == std::future_status::ready;
    if (!finished)
        quitter.detach();   // the fault under test; joining would hang the test program
    else
        quitter.join();
    ASSERT_TRUE(finished) << "quitting a window that waits in Go() deadlocked";
    wait_until([&] { return !alert.IsValid(); }, kPatience);
    EXPECT_FALSE(alert.IsValid()) << "the alert outlived the question";
}

TEST(AlertTest, OtherWindowsTakeNoInputWhileTheAlertIsUp)
{
    TestDesktop desktop;
    auto* window = new BWindow(BRect(20, 20, 219, 169), "Song", B_TITLED_WINDOW, 0);
    auto* counter = new InputCounter(window->Bounds());
    window->AddChild(counter);
    window->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    desktop.Click(counter, BPoint(10, 10));
    desktop.PressKey(0x3c);   // a
    // The counts before the alert prove that clicks and keys do arrive, so the same numbers later
    // mean that input was held back.
    ASSERT_EQ(counter->presses, 1);
    ASSERT_EQ(counter->keys, 1);

    {
        BAlert* alert = SaveChangesAlert();
        AsyncGo go(alert);
        ASSERT_TRUE(desktop.WaitIdle());
        desktop.Click(counter, BPoint(10, 10));
        desktop.Click(counter, BPoint(50, 60));
        desktop.PressKey(0x3c);
        EXPECT_EQ(counter->presses, 1) << "a click reached a window behind the alert";
        EXPECT_EQ(counter->keys, 1) << "a key reached a window behind the alert";
        EXPECT_FALSE(go.Answered());
        // Input is not stopped altogether: Enter still reaches the alert and chooses Save, number
        // 2.
        desktop.PressKey(B_ENTER_KEY);
        EXPECT_EQ(go.Answer(), 2);
    }

    ASSERT_TRUE(desktop.WaitIdle());
    window->Activate();
    ASSERT_TRUE(desktop.WaitIdle());
    desktop.Click(counter, BPoint(10, 10));
    desktop.Click(counter, BPoint(30, 30));
    // One click before the alert and at least one of the two after it make 2.
    EXPECT_GE(counter->presses, 2) << "the window takes input again after the alert";
}

class RecordingLooper : public BLooper {
public:
    RecordingLooper() : BLooper("answers") {}
    void MessageReceived(BMessage* message) override
    {
        if (message->what == 'Answ') {
            // A -9 would mean an answer without a "which" field, as distinct from the starting -1
            // of no answer at all.
            which = message->GetInt32("which", -9);
            tag = message->GetInt32("tag", 0);
            count++;
            return;
        }
        BLooper::MessageReceived(message);
    }
    std::atomic<int32> which{-1};
    std::atomic<int32> tag{0};
    std::atomic<int32> count{0};
};

TEST(AlertTest, GoWithAnInvokerReturnsAtOnceAndSendsTheChoice)
{
    TestDesktop desktop;
    auto* target = new RecordingLooper;
    target->Run();
    auto* alert = new BAlert("", "Really delete that track?", "Sure.", "Ooops!");
    // The alert quits by itself after the answer, so the checks at the end go through the
    // messenger, not the pointer.
    BMessenger alertMessenger(alert);
    auto* message = new BMessage('Answ');
    message->AddInt32("tag", 77);
    EXPECT_EQ(alert->Go(new BInvoker(message, target)), B_OK);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(target->count, 0);

    desktop.Click(alert->ButtonAt(1), Middle(alert->ButtonAt(1)));
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(target->count, 1);
    // The alert adds the button number to the invoker's message as "which"; with the count at 1,
    // the choice was sent once.
    EXPECT_EQ(target->which, 1);
    EXPECT_EQ(target->tag, 77) << "the invoker's own fields are kept";
    wait_until([&] { return !alertMessenger.IsValid(); }, kPatience);
    EXPECT_FALSE(alertMessenger.IsValid()) << "the alert quits after answering";
    EXPECT_TRUE(target->Lock());
    // Quit() ends the looper's thread and deletes the looper, so there is no delete here.
    target->Quit();
}

TEST(AlertTest, GoWithoutAnInvokerIsRefused)
{
    TestDesktop desktop;
    auto* alert = new BAlert("", "text", "OK");
    BMessenger messenger(alert);
    // Passing nullptr picks the version of Go() with an invoker. The refusal still ends the alert,
    // and the next check does not wait for it: by the time B_BAD_VALUE comes back the pointer must
    // not be used.
    EXPECT_EQ(alert->Go(nullptr), B_BAD_VALUE);
    EXPECT_FALSE(messenger.IsValid());
}

// Labels for one width rule. In each row below the middle label is the longest, which the
// comparisons with button 1 rely on.
struct LayoutCase {
    const char* name;
    button_width width;
    const char* labels[3];
};

TEST(AlertTest, ButtonsLieLeftToRightAtTheBottomRightWithTheLastOneDefault)
{
    const LayoutCase cases[] = {
        {"usual width", B_WIDTH_AS_USUAL, {"Cancel", "Don't save", "Save"}},
        {"usual width, a long label", B_WIDTH_AS_USUAL, {"No", "Don't overwrite this part!", "Yes"}},
        {"from the widest", B_WIDTH_FROM_WIDEST, {"No", "Don't overwrite!", "Yes"}},
        {"from each label", B_WIDTH_FROM_LABEL, {"No", "Don't overwrite!", "Yes"}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDesktop desktop;
        auto* alert = new BAlert("", "Text", c.labels[0], c.labels[1], c.labels[2], c.width,
            B_WARNING_ALERT);
        ASSERT_EQ(alert->CountButtons(), 3);
        EXPECT_TRUE(alert->Lock());
        BRect bounds = alert->Bounds();
        BRect frames[3];
        float faces[3];
        float labelWidths[3];
        for (int32 i = 0; i < 3; i++) {
            BButton* button = alert->ButtonAt(i);
            frames[i] = button->Frame();
            // The default button's frame is larger by the inset on each side to hold its heavy
            // border; taking it off leaves a face that compares with the others. The 1 is there
            // because BRect measures distance, not pixels: 10 to 84 gives Width() 74 but 75
            // pixels.
            float inset = button->IsDefault() ? BButton::kDefaultFrameInset : 0;
            faces[i] = frames[i].Width() + 1 - 2 * inset;
            labelWidths[i] = button->StringWidth(c.labels[i]);
            EXPECT_EQ(button->IsDefault(), i == 2) << "button " << i;
            EXPECT_STREQ(button->Label(), c.labels[i]);
        }
        // Frames and widths are copied by now; the buttons die with the alert, so nothing below
        // may touch them.
        alert->Quit();

        for (int32 i = 0; i < 2; i++) {
            EXPECT_LT(frames[i].right, frames[i + 1].left) << "buttons " << i << " and " << i + 1;
            // The default frame starts higher by the inset, so the plain buttons' tops lie that
            // much lower and the faces line up.
            EXPECT_NEAR(frames[i].top, frames[2].top + BButton::kDefaultFrameInset, 0.01f);
        }
        EXPECT_NEAR(bounds.right - frames[2].right, AlertView::kMargin, 0.01f)
            << "the default button ends at the right margin";
        EXPECT_NEAR(bounds.bottom - frames[2].bottom, AlertView::kMargin, 0.01f);
        for (int32 i = 0; i < 3; i++) {
            EXPECT_GT(faces[i], labelWidths[i]) << "the label fits button " << i;
            if (c.width == B_WIDTH_AS_USUAL) {
                EXPECT_GE(faces[i], BAlert::kUsualButtonWidth);
            }
            // Button 1 has the widest label and sets the width for all three.
            if (c.width == B_WIDTH_FROM_WIDEST) {
                EXPECT_FLOAT_EQ(faces[i], faces[1]);
            }
        }
        // "Don't save" has 10 characters and passes; the long label of the second row has 26 and
        // skips this check.
        if (c.width == B_WIDTH_AS_USUAL && std::string(c.labels[1]).size() < 12) {
            EXPECT_FLOAT_EQ(faces[0], BAlert::kUsualButtonWidth) << "short labels get the usual width";
        }
        if (c.width == B_WIDTH_FROM_LABEL) {
            EXPECT_LT(faces[0], faces[1]) << "a short label makes a narrow button";
        }
    }
}

TEST(AlertTest, FewerButtonsStillEndWithTheDefault)
{
    TestDesktop desktop;
    auto* one = new BAlert("", "I cannot open the help file.", "Oh...", nullptr, nullptr,
        B_WIDTH_AS_USUAL, B_INFO_ALERT);
    EXPECT_EQ(one->CountButtons(), 1);
    EXPECT_TRUE(one->ButtonAt(0)->IsDefault());
    EXPECT_EQ(one->ButtonAt(1), nullptr);
    // An alert that was not started with Go() has to be locked and quit by hand.
    EXPECT_TRUE(one->Lock());
    one->Quit();
    // Even a null first label gives a button, named OK.
    auto* unnamed = new BAlert("", "text", nullptr);
    EXPECT_STREQ(unnamed->ButtonAt(0)->Label(), "OK");
    EXPECT_TRUE(unnamed->Lock());
    unnamed->Quit();
}

std::vector<std::string> Words(const std::string& text)
{
    // Splits at spaces and line feeds. Runs of them add no empty words, and the last word is added
    // after the loop, as no separator need follow it: "a b:", a line feed and "No" give a, b: and
    // No.
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

TEST(AlertTest, LongTextIsWrappedToTheAlertAndMakesItTaller)
{
    TestDesktop desktop;
    const std::string shortText = "An error occured while writing the data";
    const std::string longText = "I'm sorry, I can't open the file '/home/user/songs/"
        "a rather long folder name/Funky Drummer Variations.tbx':\nNo such file or directory";
    auto* small = new BAlert("", shortText.c_str(), "Oh...", nullptr, nullptr, B_WIDTH_AS_USUAL,
        B_STOP_ALERT);
    auto* large = new BAlert("", longText.c_str(), "Oh...", nullptr, nullptr, B_WIDTH_AS_USUAL,
        B_STOP_ALERT);
    EXPECT_TRUE(small->Lock());
    EXPECT_TRUE(large->Lock());
    EXPECT_EQ(small->TextLines().size(), 1u);
    std::vector<std::string> lines = large->TextLines();
    // One break comes from the line feed in the text, so three lines mean that the part before it
    // was wrapped too.
    EXPECT_GE(lines.size(), 3u);
    EXPECT_GT(large->Bounds().Height(), small->Bounds().Height());
    EXPECT_FLOAT_EQ(large->Bounds().Width(), small->Bounds().Width()) << "the width stays usual";

    // Pixels between the text's left edge and the right margin; the 1 turns the BRect distance
    // into a count.
    float room = large->Bounds().Width() + 1 - AlertView::kTextLeft - AlertView::kMargin;
    std::string joined;
    BView* view = large->FindView("alert");
    ASSERT_NE(view, nullptr);
    for (const std::string& line : lines) {
        EXPECT_LE(view->StringWidth(line.c_str()), room) << line;
        // Lines are joined with a space, so a word cut in two would show up as two words and fail
        // the comparison.
        joined += line + " ";
    }
    EXPECT_EQ(Words(joined), Words(longText)) << "no word is lost or split needlessly";
    // The line break in the text starts a line of its own.
    EXPECT_EQ(lines.back(), "No such file or directory");
    small->Quit();
    large->Quit();
}

TEST(AlertTest, AppearsCentredOnTheScreenOfTheActiveWindow)
{
    // Two screens side by side. The window at x 1200 lies on the second, whose middle is at 1663.5
    // across and 511.5 down; an alert on the first would be near 511.5 across. The tolerance of 1
    // leaves room for whole pixels.
    TestDesktop desktop({BRect(0, 0, 1023, 767), BRect(1024, 0, 2303, 1023)});
    auto* window = new BWindow(BRect(1200, 100, 1399, 299), "Drumset", B_TITLED_WINDOW, 0);
    window->Show();
    ASSERT_TRUE(desktop.WaitIdle());
    ASSERT_TRUE(window->IsActive());
    auto* alert = new BAlert("", "Centred?", "Oh...");
    // The frame is read without any Go(), so the constructor has to settle the place from the
    // window active at that moment.
    BRect frame = alert->Frame();
    EXPECT_NEAR((frame.left + frame.right) / 2, (1024 + 2303) / 2.0f, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, 1023 / 2.0f, 1);
    EXPECT_TRUE(alert->Lock());
    alert->Quit();

    EXPECT_TRUE(window->Lock());
    window->Quit();
    // The window must be gone before the next alert is built, or it could still count as the
    // active one.
    ASSERT_TRUE(desktop.WaitIdle());
    auto* alone = new BAlert("", "Centred?", "Oh...");
    frame = alone->Frame();
    EXPECT_NEAR((frame.left + frame.right) / 2, 1023 / 2.0f, 1) << "the main screen without a window";
    EXPECT_TRUE(alone->Lock());
    alone->Quit();
}

TEST(AlertTest, TheDefaultButtonHasTheHeavierFrame)
{
    TestDesktop desktop;
    BAlert* alert = SaveChangesAlert();
    AsyncGo go(alert);
    ASSERT_TRUE(desktop.WaitIdle());
    BButton* save = alert->ButtonAt(2);
    BButton* cancel = alert->ButtonAt(0);
    rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
    // Just inside the left edge, at half height: the default frame is dark,
    // beside a plain button there is the button's own border.
    rgb_color defaultEdge = desktop.PixelAt(save, BPoint(1, Middle(save).y));
    rgb_color plainEdge = desktop.PixelAt(cancel, BPoint(1, Middle(cancel).y));
    // Only the red channel is compared. The default edge must be more than 20 below the panel, so
    // a faint shade does not pass for the heavy frame.
    EXPECT_LT(defaultEdge.red, panel.red - 20);
    EXPECT_GT(plainEdge.red, defaultEdge.red) << "a plain button has no heavy frame";
    desktop.PressKey(B_ESCAPE_KEY);
    EXPECT_EQ(go.Answer(), 0);
}

TEST(AlertTest, ScreenshotsOfAStopAndAnInfoAlert)
{
    struct Shot {
        const char* file;
        alert_type type;
        const char* text;
        const char* buttons[3];
    };
    const Shot shots[] = {
        {"alert-stop.png", B_STOP_ALERT,
            "I'm sorry, I can't open the file '/home/user/Songs/Breakbeat.tbx':\nPermission denied",
            {"Oh...", nullptr, nullptr}},
        {"alert-info.png", B_INFO_ALERT, "Save changes to the current song?",
            {"Cancel", "Don't save", "Save"}},
        {"alert-warning.png", B_WARNING_ALERT, "This part already contains data!",
            {"What shalls?", "Don't overwrite!", nullptr}},
        {"alert-idea.png", B_IDEA_ALERT, "Drag instruments from the Drumset window into the pattern.",
            {"Oh...", nullptr, nullptr}},
    };
    for (const Shot& shot : shots) {
        TestDesktop desktop;
        auto* alert = new BAlert("", shot.text, shot.buttons[0], shot.buttons[1], shot.buttons[2],
            B_WIDTH_AS_USUAL, shot.type);
        AsyncGo go(alert);
        ASSERT_TRUE(desktop.WaitIdle());
        TestImage image = desktop.WindowPixels(alert);
        ASSERT_GT(image.width, 0);
        // The stripe and the panel, and the picture's own colour.
        rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
        // Points near the corners, clear of text and icon: 5 in from the left and bottom for the
        // stripe, 3 from the right and top for the panel.
        EXPECT_EQ(image.At(5, image.height - 5), tint_color(panel, B_DARKEN_1_TINT));
        EXPECT_EQ(image.At(image.width - 3, 3), panel);
        // Below the bar of the stop sign and the foot of the "i".
        rgb_color middle = image.At(static_cast<int32>(AlertView::kIconLeft + 16),
            static_cast<int32>(AlertView::kIconTop + 25));
        // The picture's colour is checked for the stop and info alerts; the warning and idea
        // alerts just pass the panel checks and are written out.
        if (shot.type == B_STOP_ALERT) {
            EXPECT_GT(middle.red, 150) << "red stop sign";
        }
        if (shot.type == B_INFO_ALERT) {
            EXPECT_GT(middle.blue, 150) << "blue information disc";
        }
        EXPECT_TRUE(TestDesktop::WritePng(image, ScreenshotPath(shot.file)));
        std::string zoomed = std::string("zoomed-") + shot.file;
        // BRect edges are inclusive, so the cut-out at the top left is 60 by 48 pixels.
        EXPECT_TRUE(TestDesktop::WritePng(Zoomed(image, BRect(0, 0, 59, 47), 8),
            ScreenshotPath(zoomed)));
        desktop.PressKey(B_ENTER_KEY);
        // Enter takes the last button, whose number depends on how many labels the row gives: 0, 1
        // or 2.
        EXPECT_GE(go.Answer(), 0);
    }
}

}   // namespace
