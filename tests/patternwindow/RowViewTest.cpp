// A row's instrument button, velocity knob and the mouse-button selectors
// that decide what a grid press does.

#include "PatternWindowSupport.h"

#include "MessageCodes.h"
#include "MouseButton.h"
#include "PatternToolBar.h"

using namespace patternwindow_test;

namespace {

class RowViewTest : public PatternWindowTest {
protected:
    void SetUp() override
    {
        PatternWindowTest::SetUp();
        LoadRows({MakeRowRecord(36, 100), MakeRowRecord(42, 90)});
        midi.Take();
        ClearModified();
    }
};

}   // namespace

TEST_F(RowViewTest, InstrumentButtonSoundsWhileHeld)
{
    desktop.MoveTo(Row(0)->InstrumentButton(), BPoint(40, 9));
    desktop.Press();
    EXPECT_EQ(midi.Take(), (std::vector<MidiEvent>{NoteOff(36, 100), NoteOn(36, 100)}));
    desktop.Release();
    EXPECT_EQ(midi.Take(), (std::vector<MidiEvent>{NoteOff(36, 100)}));
    EXPECT_FALSE(ModelModified());
}

TEST_F(RowViewTest, GridPreviewUsesTheKeyTheButtonShows)
{
    Locked(Main(), [&] { Row(1)->InstrumentButton()->SetKey(44); });
    ClickStep(1, 0);
    EXPECT_EQ(midi.Take(), (std::vector<MidiEvent>{NoteOff(44, 90), NoteOn(44, 90), NoteOff(44, 90)}));
}

TEST_F(RowViewTest, DroppedInstrumentChangesTheRowsKeySilently)
{
    Locked(palette, [&] { palette->SetKey(38); });
    desktop.Drag(palette, BPoint(20, 20), Row(1)->InstrumentButton(), BPoint(40, 9), 6);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(ModelKey(1), 38);
    EXPECT_EQ(ModelKey(0), 36);
    EXPECT_TRUE(ModelModified());
    EXPECT_TRUE(midi.Take().empty());
}

TEST_F(RowViewTest, TurnedKnobSetsTheVelocityAndStrikesOnceAtRest)
{
    desktop.MoveTo(Row(0)->VelocityKnob(), BPoint(9, 9));
    const BPoint anchor = desktop.PointerPosition();
    desktop.Press();
    // Down one pixel at a time (the knob holds the pointer at the press).
    for (int32 i = 0; i < 36; i++)
        desktop.MoveTo(anchor + BPoint(0, 1));
    desktop.Release();
    EXPECT_EQ(ModelVelocity(0), 64);
    EXPECT_TRUE(ModelModified());
    // Every change ends the sound at the new velocity; once the knob rests
    // the instrument is struck at it, once.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        return midi.Consumer().WaitForNotes(38, 0);
    }));
    std::vector<MidiEvent> events = midi.Take();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], NoteOff(36, 64));
    EXPECT_EQ(events.back(), NoteOn(36, 64));
    // A hand that stops longer than the rest time strikes on the way, and a
    // busy machine can space the test's moves that far apart; so only the
    // last strike is sure to be the one.
    int32 strikes = 0;
    for (const MidiEvent& event : events)
        strikes += event.kind == MidiEvent::kNoteOn;
    EXPECT_GE(strikes, 1);
    EXPECT_LE(strikes, 36);
    EXPECT_EQ(events.front(), NoteOff(36, 99));
}

TEST_F(RowViewTest, SelectorsFollowTheMouse)
{
    struct Case {
        int32 buttons;
        int32 selectors;
        int32 primary, secondary, tertiary;
    };
    // Modes of the buttons the mouse has come from their selectors; the
    // others keep their starting values (note on, note off, erase).
    for (Case c : {Case{1, 1, 1, 2, 0}, Case{2, 2, 1, 2, 0}, Case{3, 3, 1, 0, 2}}) {
        SCOPED_TRACE(c.buttons);
        desktop.SetMouse(c.buttons, mouse_map{B_PRIMARY_MOUSE_BUTTON, B_SECONDARY_MOUSE_BUTTON,
            B_TERTIARY_MOUSE_BUTTON});
        auto* other = new PatternWindow(BRect(0, 0, 643, 65));
        other->Show();
        ASSERT_TRUE(desktop.WaitIdle());
        EXPECT_TRUE(other->Lock());
        int32 made = 0;
        for (int32 entry = 0; entry < 3; entry++)
            made += other->ToolBar()->Selector(entry) != nullptr;
        EXPECT_EQ(made, c.selectors);
        // The selectors sit at the right edge, entry 2 rightmost.
        EXPECT_EQ(other->ToolBar()->Selector(2)->Frame().left, 604);
        EXPECT_EQ(other->DrawMode(B_PRIMARY_MOUSE_BUTTON), c.primary);
        EXPECT_EQ(other->DrawMode(B_SECONDARY_MOUSE_BUTTON), c.secondary);
        EXPECT_EQ(other->DrawMode(B_TERTIARY_MOUSE_BUTTON), c.tertiary);
        other->Quit();
    }
}

TEST_F(RowViewTest, ASelectorClickChangesWhatAButtonDoes)
{
    // The left selector stands for the primary button: note on -> note off.
    MouseButton* left = window->ToolBar()->Selector(0);
    desktop.Click(left, BPoint(17, 12));
    Locked(Main(), [&] { EXPECT_EQ(window->DrawMode(B_PRIMARY_MOUSE_BUTTON), 2); });
    ClickStep(0, 32);
    EXPECT_EQ(ModelSteps(0, 0)[32], 2);
}
