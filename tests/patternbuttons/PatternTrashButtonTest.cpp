/*
 * Drives a trash can button through simulated mouse input on a test desktop and checks its
 * picture, its value, the question it asks and the message that reaches the window. The fixture
 * puts the can into a toolbar and keeps its two reference pictures; the helpers read pixels,
 * control value and message log afresh at each call. The tests follow a press or a drag from start
 * to finish: the can opens, a release on it brings up an alert, and the clear message goes out
 * after the confirming answer. The can starts disabled, so tests that need it working call Enable
 * first.
 */
#include <string>

#include "Button.h"
#include "MessageCodes.h"
#include "PatternButtonsSupport.h"
#include "PatternNrButton.h"
#include "PatternTrashButton.h"

using namespace patternbuttons_test;

namespace {

// In the can's own coordinates, which run from 0 to 19 across and 0 to 20 down.
const BPoint kCanMiddle(10, 10);

// Starts dragging an instrument when pressed, as the palette does.
class InstrumentSource : public BView {
public:
    explicit InstrumentSource(BRect frame) : BView(frame, "instrument", B_FOLLOW_NONE, B_WILL_DRAW)
    {
        SetViewColor(make_color(40, 60, 110));
    }
    // MouseMoved isn't told the buttons, so they are fetched. The test for a null drag keeps a
    // drag already under way from starting another on the next movement.
    void MouseMoved(BPoint, uint32, const BMessage* drag) override
    {
        BPoint where;
        uint32 buttons = 0;
        GetMouse(&where, &buttons);
        if (buttons != 0 && drag == nullptr) {
            BMessage instrument(kMsgInstrument);
            instrument.AddInt8("key", 38);
            DragMessage(&instrument, BRect(0, 0, 9, 9));
        }
    }
};

class PatternTrashButtonTest : public PatternButtonsTest {
protected:
    void SetUp() override
    {
        PatternButtonsTest::SetUp();
        ShowWindow(BRect(60, 80, 60 + 643, 80 + 27));
        can = new PatternTrashButton(BRect(0, 0, 19, 20), new BMessage(kMsgTrashPattern));
        can->MoveTo(456, 4);
        AddToToolbar(can);
        closed = Picture("trash0");
        open = Picture("trash1");
    }

    // The can is attached to a window, so its state is changed under Locked, here and in the
    // tests.
    void Enable(bool enabled = true)
    {
        Locked(can, [&] { can->SetEnabled(enabled); });
    }

    // "open", "closed" or what else the can shows.
    std::string Face()
    {
        // Compares 20 x 20 pixels; the can's frame is one row taller, and that last row is left
        // out.
        TestImage image = ViewPixels(can, BRect(0, 0, 19, 19));
        std::string mismatch;
        if (shows_picture(image, 0, 0, open, kToolbarColor))
            return "open";
        // The mismatch text is collected here alone, so a "neither" result tells how the can
        // differs from the closed picture, not from the open one.
        if (shows_picture(image, 0, 0, closed, kToolbarColor, &mismatch))
            return "closed";
        return "neither: " + mismatch;
    }

    int32 Value()
    {
        // -1 is neither of the values the tests expect (0 closed, 1 open), so a read that didn't
        // happen can't pass for one.
        int32 value = -1;
        Locked(can, [&] { value = can->Value(); });
        return value;
    }

    std::vector<BMessage> Sent() { return window->log.Messages(); }

    // Expects exactly one message since the log was last cleared, so clear it before the gesture.
    // A failing ASSERT leaves this helper, not the calling test.
    void ExpectClearSent()
    {
        std::vector<BMessage> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].what, kMsgTrashPattern);
        EXPECT_EQ(sent[0].GetPointer("source", nullptr), static_cast<void*>(can));
        // "when", "source" and "be:value" are the fields BControl adds on invoking; finding them
        // shows the message came by the control's normal way.
        EXPECT_TRUE(sent[0].HasInt64("when"));
        EXPECT_TRUE(sent[0].HasInt32("be:value"));
    }

    // Returns null if no alert came. ASSERT macros need a void function, hence the explicit check
    // here and the ASSERT_NE in the callers before they use the pointer.
    BAlert* ExpectQuestion()
    {
        BAlert* alert = WaitForAlert();
        EXPECT_NE(alert, nullptr);
        if (alert == nullptr)
            return nullptr;
        EXPECT_STREQ(alert->Text(), "Are you sure, that you want to clear this pattern?");
        EXPECT_STREQ(alert->Title(), "");
        EXPECT_EQ(alert->AlertType(), B_INFO_ALERT);
        EXPECT_EQ(alert->CountButtons(), 2);
        // The button order matters to the tests: Answer(alert, 0) confirms and Answer(alert, 1)
        // declines.
        EXPECT_STREQ(alert->ButtonAt(0)->Label(), "Absolutely");
        EXPECT_STREQ(alert->ButtonAt(1)->Label(), "Oh, wrong button...");
        return alert;
    }

    PatternTrashButton* can = nullptr;
    TestImage closed;
    TestImage open;
};

TEST_F(PatternTrashButtonTest, StartsDisabledAndClosedAndIgnoresPresses)
{
    EXPECT_EQ(Face(), "closed");
    desktop.MoveTo(can, kCanMiddle);
    desktop.Press();
    EXPECT_EQ(Face(), "closed");
    desktop.Release();
    EXPECT_TRUE(NoAlert());
    EXPECT_TRUE(Sent().empty());

    // That press is over: enabled again, a press that began elsewhere
    // neither opens the can nor asks when released on it.
    Enable();
    // Forces a new drawing, so that Face judges the enabled can and not pixels left from before.
    Locked(can, [&] { can->Invalidate(); });
    EXPECT_EQ(Face(), "closed");
    desktop.Drag(toolbar, BPoint(300, 12), can, kCanMiddle, 4);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(Face(), "closed");
    EXPECT_TRUE(NoAlert());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PatternTrashButtonTest, OpensUnderAPressAndAsksOnTheReleaseInside)
{
    Enable();
    struct Case {
        int32 answer;
        bool clears;
    };
    // Declining comes first, so the second round also shows that a declined question leaves the
    // can ready for another press.
    for (const Case& c : {Case{1, false}, Case{0, true}}) {
        // Without this, messages of an earlier round would upset the count of one in
        // ExpectClearSent.
        window->log.Clear();
        desktop.MoveTo(can, kCanMiddle);
        desktop.Press();
        EXPECT_EQ(Face(), "open");
        EXPECT_EQ(Value(), 1);
        desktop.MoveTo(toolbar, BPoint(300, 12));
        EXPECT_EQ(Face(), "closed") << "moved off while held";
        EXPECT_EQ(Value(), 0);
        // Comes back at a different point than the press, so the can must react to its whole area
        // and not to the starting position.
        desktop.MoveTo(can, BPoint(4, 15));
        EXPECT_EQ(Face(), "open") << "and back";
        desktop.Release();
        BAlert* alert = ExpectQuestion();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(Face(), "open") << "the can stays open during the question";
        if (c.clears)
            Screenshot(window, "trash-open");
        // Checked before the answer: the question alone must not send anything.
        EXPECT_TRUE(Sent().empty());
        Answer(alert, c.answer);
        if (c.clears)
            ExpectClearSent();
        else
            EXPECT_TRUE(Sent().empty()) << "\"Oh, wrong button...\" sends nothing";
        EXPECT_EQ(Face(), "closed");
        EXPECT_EQ(Value(), 0);
    }
    // The clear message goes to the window; neither the toolbar nor the application may get a
    // copy.
    EXPECT_TRUE(toolbar->log.Messages().empty());
    EXPECT_TRUE(app->log.Messages().empty());
}

TEST_F(PatternTrashButtonTest, AReleaseOutsideSendsNothingAndCloses)
{
    Enable();
    desktop.Drag(can, kCanMiddle, toolbar, BPoint(200, 10), 3);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(NoAlert());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Face(), "closed");
    // The next press starts afresh.
    desktop.MoveTo(can, kCanMiddle);
    // Pressed and carried off once more, to show that the abandoned press left no state behind.
    desktop.Press();
    EXPECT_EQ(Face(), "open");
    desktop.MoveTo(toolbar, BPoint(200, 10));
    desktop.Release();
    EXPECT_EQ(Face(), "closed");
    EXPECT_TRUE(NoAlert());
}

TEST_F(PatternTrashButtonTest, APatternNumberDraggedOverItOpensItAndDroppedAsks)
{
    auto* row = new PatternNrButton(BRect(0, 0, 202, 17), new BMessage(kMsgPatternNumber));
    row->MoveTo(250, 4);
    AddToToolbar(row);
    Locked(row, [&] { row->SetEnabled(true); });
    Enable();
    // Numbers are 17 pixels apart, so 17 * 5 + 8 = 93 is the middle of the sixth one. The click's
    // own messages are then cleared from the log, as ExpectClearSent counts what is there.
    desktop.Click(row, BPoint(17 * 5 + 8, 9));   // pattern 6
    window->log.Clear();

    desktop.MoveTo(row, BPoint(17 * 5 + 8, 9));
    desktop.Press();
    desktop.MoveSmoothly(TestDesktop::ToScreen(can, kCanMiddle), 6);
    // Makes sure a real drag is under way; otherwise the faces below would say nothing about drag
    // and drop.
    ASSERT_TRUE(desktop.IsDragging());
    EXPECT_EQ(Face(), "open");
    // The can covers x = 456 to 475 of the toolbar, so 520 lies to the right of it.
    desktop.MoveTo(toolbar, BPoint(520, 12));
    EXPECT_EQ(Face(), "closed") << "the drag left the can";
    desktop.MoveTo(can, BPoint(12, 8));
    EXPECT_EQ(Face(), "open");
    desktop.Release();
    BAlert* alert = ExpectQuestion();
    ASSERT_NE(alert, nullptr);
    Answer(alert, 0);
    ExpectClearSent();
    EXPECT_EQ(Face(), "closed") << "the can closes after the drop";
    EXPECT_EQ(Value(), 0);
}

TEST_F(PatternTrashButtonTest, OtherDropsAndDropsOnADisabledCanDoNothing)
{
    auto* row = new PatternNrButton(BRect(0, 0, 202, 17), new BMessage(kMsgPatternNumber));
    row->MoveTo(250, 4);
    AddToToolbar(row);
    Locked(row, [&] { row->SetEnabled(true); });
    auto* source = new InstrumentSource(BRect(20, 4, 117, 21));
    AddToToolbar(source);
    // Cleared once for both halves: the check at the end of the test covers the instrument and the
    // pattern number together.
    window->log.Clear();

    // Enabled: an instrument dragged over and dropped on the can.
    Enable();
    desktop.MoveTo(source, BPoint(10, 8));
    desktop.Press();
    desktop.MoveSmoothly(TestDesktop::ToScreen(can, kCanMiddle), 6);
    // A closed can proves nothing unless the instrument is really being dragged over it.
    ASSERT_TRUE(desktop.IsDragging());
    EXPECT_EQ(Face(), "closed") << "only pattern numbers open the can";
    desktop.Release();
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(NoAlert());

    // Disabled: a pattern number dropped on it.
    Enable(false);
    desktop.Drag(row, BPoint(8, 9), can, kCanMiddle, 6);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(NoAlert());
    EXPECT_EQ(Face(), "closed");
    EXPECT_TRUE(Sent().empty());
}

// Disables the can in the middle of a press: it must close at once, and the release that follows
// must neither ask nor send.
TEST_F(PatternTrashButtonTest, ADisabledCanIsDrawnClosed)
{
    Enable();
    desktop.MoveTo(can, kCanMiddle);
    desktop.Press();
    ASSERT_EQ(Face(), "open");
    Locked(can, [&] {
        can->SetEnabled(false);
        can->Update();
    });
    EXPECT_EQ(Face(), "closed");
    desktop.Release();
    EXPECT_TRUE(NoAlert());
    EXPECT_TRUE(Sent().empty());

    // That press is over: enabled again, a press that began elsewhere
    // neither opens the can nor asks when released on it.
    Enable();
    Locked(can, [&] { can->Invalidate(); });
    EXPECT_EQ(Face(), "closed");
    desktop.Drag(toolbar, BPoint(300, 12), can, kCanMiddle, 4);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(Face(), "closed");
    EXPECT_TRUE(NoAlert());
    EXPECT_TRUE(Sent().empty());
}

}   // namespace
