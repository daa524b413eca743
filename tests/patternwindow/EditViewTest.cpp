// The step grids: where a pointer position lands, the editing gestures of
// every mode, what reaches the song and the MIDI output.

#include "PatternWindowSupport.h"

#include "MessageCodes.h"
#include "MouseButton.h"
#include "PatternToolBar.h"
#include "Prefs.h"
#include "ScaleName.h"

#include <algorithm>

using namespace patternwindow_test;

namespace {

constexpr uint8 kKey = 38;

// Every grid gesture runs on a desktop of scale 1 and one of scale 2: the
// pointer stays logical while the grid is drawn at the device's resolution,
// so what is hit and what is drawn must still agree to the cell.
class EditViewTest : public PatternWindowTest, public ::testing::WithParamInterface<int32> {
protected:
    int32 DesktopScale() const override { return GetParam(); }

    // The step's symbol is drawn (mostly not white) in its cell.
    bool Inked(int32 step)
    {
        const BPoint symbol = Grid()->SymbolPosition(step);
        TestImage cell = desktop.ViewPixels(Grid(), BRect(symbol.x + 2, symbol.y + 3, symbol.x + 8, symbol.y + 10));
        return cell.CountColor(make_color(255, 255, 255), BRect(0, 0, cell.width - 1, cell.height - 1))
            < cell.width * cell.height / 2;
    }

    void SetUp() override
    {
        PatternWindowTest::SetUp();
        LoadRows({MakeRowRecord(kKey, 100), MakeRowRecord(42, 80)});
        midi.Take();
        ClearModified();
    }

    EditView* Grid(int32 row = 0) { return Row(row)->StepGrid(); }

    // Sets one button's mode as its selector reports it.
    void SetMode(uint32 button, int32 mode)
    {
        BMessage message(kMsgMouseButtonMode);
        message.AddInt32("be:value", mode);
        message.AddInt32("mousebutton", static_cast<int32>(button));
        Post(message);
    }

    void SetModelStep(int32 row, int32 step, int8 value)
    {
        BMessage record = MakeRowRecord(0, 0);
        SongLocker lock(*song);
        song->fPattern->ItemAt(row)->fNotes[step] = value;
    }

    void Reload() { Locked(Main(), [&] { Main()->UpdateRowViews(); }); }

    void Press(int32 step, uint32 buttons = B_PRIMARY_MOUSE_BUTTON)
    {
        desktop.MoveTo(Grid(), CellPoint(0, step));
        desktop.Press(buttons);
    }
    void MoveToStep(int32 step) { desktop.MoveTo(Grid(), CellPoint(0, step)); }
    void Release(uint32 buttons = B_PRIMARY_MOUSE_BUTTON) { desktop.Release(buttons); }
};

}   // namespace

TEST_P(EditViewTest, PointerPositionsToSteps)
{
    struct Case {
        float x;
        int32 step;
    };
    // Default width: W = 501, cells 7.8125 pixels wide.
    EXPECT_EQ(Grid()->Bounds().right, 501);
    for (Case c : {Case{100, 48}, Case{3, 0}, Case{0, 0}, Case{-20, 0}, Case{11.8f, 0},
             Case{11.9f, 4}, Case{500, 252}, Case{501, 252}, Case{900, 252}}) {
        EXPECT_EQ(Grid()->StepAt(c.x), c.step) << "x = " << c.x;
    }
    EXPECT_FLOAT_EQ(Grid()->SymbolPosition(48).x, 1 + 93.75f);

    // A real click at x = 100 writes step 48.
    desktop.Click(Grid(), BPoint(100, 9));
    EXPECT_EQ(ModelSteps(0, 0)[48], 1);
    EXPECT_TRUE(ModelModified());

    // Either side of a cell edge: the click writes the cell it lands in and
    // that cell's symbol is drawn, the neighbour's not.
    desktop.Click(Grid(), BPoint(11.8f, 9));
    EXPECT_EQ(ModelSteps(0, 0)[0], 1);
    EXPECT_TRUE(Inked(0));
    EXPECT_FALSE(Inked(4));
    desktop.Click(Grid(), BPoint(11.9f, 9));
    EXPECT_EQ(ModelSteps(0, 0)[4], 1);
    EXPECT_TRUE(Inked(4));
}

TEST_P(EditViewTest, WiderWindowWiderCells)
{
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName("patternwindow_frame");
    gPrefs.AddRect("patternwindow_frame", BRect(10, 20, 810, 320));
    gPrefs.Unlock();
    auto* wide = new PatternWindow(BRect(0, 0, 643, 65));
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName("patternwindow_frame");
    gPrefs.Unlock();
    wide->Show();
    wide->PostMessage(kMsgFullUpdate);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(wide->Lock());
    EditView* grid = wide->MainView()->RowAt(0)->StepGrid();
    EXPECT_EQ(grid->Bounds().right, 658);
    // s = 657 / 256: cells 10.27 pixels wide.
    EXPECT_EQ(grid->StepAt(100), 36);
    EXPECT_EQ(grid->StepAt(14.26f), 0);
    EXPECT_EQ(grid->StepAt(14.3f), 4);
    EXPECT_EQ(grid->StepAt(700), 252);
    wide->Quit();
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName("patternwindow_frame");
    gPrefs.Unlock();
}

TEST_P(EditViewTest, NoteOnPressSoundsAndReleaseWrites)
{
    Press(16);
    EXPECT_EQ(ModelSteps(0, 0)[16], 0);   // nothing written yet
    std::vector<MidiEvent> pressed = midi.Take();
    EXPECT_EQ(pressed, (std::vector<MidiEvent>{NoteOff(kKey, 100), NoteOn(kKey, 100)}));
    Release();
    EXPECT_EQ(ModelSteps(0, 0)[16], 1);
    EXPECT_EQ(GridNote(0, 16), 1);
    EXPECT_EQ(midi.Take(), (std::vector<MidiEvent>{NoteOff(kKey, 100)}));
    EXPECT_TRUE(ModelModified());
}

TEST_P(EditViewTest, TogglingANoteOn)
{
    SetModelStep(0, 16, 1);
    Reload();
    // The press clears it at once; releasing on it leaves it empty.
    Press(16);
    EXPECT_EQ(ModelSteps(0, 0)[16], 0);
    Release();
    EXPECT_EQ(ModelSteps(0, 0)[16], 0);
    EXPECT_EQ(GridNote(0, 16), 0);
    EXPECT_TRUE(midi.Take().empty());

    // Pressed again on a mark, carried one cell right: the mark moves.
    SetModelStep(0, 16, 1);
    Reload();
    Press(16);
    MoveToStep(20);
    Release();
    std::vector<int8> steps = ModelSteps(0, 0);
    EXPECT_EQ(steps[16], 0);
    EXPECT_EQ(steps[20], 1);

    // Carried away and back: the protection is over, the mark returns.
    Press(20);
    MoveToStep(24);
    MoveToStep(20);
    Release();
    EXPECT_EQ(ModelSteps(0, 0)[20], 1);
}

TEST_P(EditViewTest, NoteOffButtonOnANoteOn)
{
    SetMode(B_SECONDARY_MOUSE_BUTTON, MouseButton::kModeNoteOff);
    SetModelStep(0, 8, 1);
    Reload();
    Press(8, B_SECONDARY_MOUSE_BUTTON);
    EXPECT_EQ(ModelSteps(0, 0)[8], 1);   // not cleared: it holds another mark
    EXPECT_EQ(midi.Take(), (std::vector<MidiEvent>{NoteOff(kKey, 100)}));
    Release(B_SECONDARY_MOUSE_BUTTON);
    EXPECT_EQ(ModelSteps(0, 0)[8], 2);
    // Pressed again, it toggles off.
    Press(8, B_SECONDARY_MOUSE_BUTTON);
    Release(B_SECONDARY_MOUSE_BUTTON);
    EXPECT_EQ(ModelSteps(0, 0)[8], 0);
}

TEST_P(EditViewTest, EraseStrokeErasesTheCellsItIsReportedOver)
{
    for (int32 step = 0; step < 64; step += 4)
        SetModelStep(0, step, 1);
    Reload();
    SetMode(B_TERTIARY_MOUSE_BUTTON, MouseButton::kModeErase);
    Press(4, B_TERTIARY_MOUSE_BUTTON);
    MoveToStep(8);
    // One movement jumps from cell 2 to cell 12: the cells between stay.
    MoveToStep(48);
    Release(B_TERTIARY_MOUSE_BUTTON);
    std::vector<int8> steps = ModelSteps(0, 0);
    for (int32 step = 0; step < 64; step += 4) {
        const bool erased = step == 4 || step == 8 || step == 48;
        EXPECT_EQ(steps[step], erased ? 0 : 1) << step;
    }
    // The eraser sounds nothing but note-offs.
    for (const MidiEvent& event : midi.Take())
        EXPECT_EQ(event.kind, MidiEvent::kNoteOff);
}

TEST_P(EditViewTest, SecondaryButtonWinsOverThePrimary)
{
    SetMode(B_SECONDARY_MOUSE_BUTTON, MouseButton::kModeErase);
    SetModelStep(0, 12, 1);
    Reload();
    Press(12, B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
    Release(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
    EXPECT_EQ(ModelSteps(0, 0)[12], 0);
    // 'mbut' without one of its fields, or for another button, changes nothing.
    BMessage incomplete(kMsgMouseButtonMode);
    incomplete.AddInt32("be:value", MouseButton::kModeNoteOn);
    Post(incomplete);
    BMessage other(kMsgMouseButtonMode);
    other.AddInt32("be:value", MouseButton::kModeNoteOn);
    other.AddInt32("mousebutton", 8);
    Post(other);
    Locked(Main(), [&] { EXPECT_EQ(window->DrawMode(B_SECONDARY_MOUSE_BUTTON), 0); });
}

TEST_P(EditViewTest, ReleaseOutsideTheGridLandsOnTheEdgeCell)
{
    Press(240);
    desktop.MoveTo(Grid(), BPoint(560, 40));
    Release();
    EXPECT_EQ(ModelSteps(0, 0)[252], 1);
    EXPECT_EQ(ModelSteps(0, 0)[240], 0);
    // Also on the other row's grid nothing happened.
    std::vector<int8> other = ModelSteps(1, 0);
    EXPECT_EQ(std::count(other.begin(), other.end(), 0), 256);
}

TEST_P(EditViewTest, StepsBetweenTheCellsSurviveUntouched)
{
    LoadRows({MakeRowRecord(kKey, 100, {{1, 1}, {2, 2}, {3, 9}, {5, 1}})});
    ClickStep(0, 4);
    // The grid was resized after it was built; the values came along.
    BMessage saved;
    Locked(Main(), [&] { Main()->RowAt(0)->SaveToMessage(saved); });
    EXPECT_EQ(saved.CountNames(B_ANY_TYPE), 3);
    int32 count = 0;
    type_code type = 0;
    saved.GetInfo("note", &type, &count);
    EXPECT_EQ(count, 256);
    std::vector<int8> steps = ModelSteps(0, 0);
    EXPECT_EQ(steps[1], 1);
    EXPECT_EQ(steps[2], 2);
    EXPECT_EQ(steps[3], 9);
    EXPECT_EQ(steps[4], 1);
    EXPECT_EQ(steps[5], 1);
    EXPECT_EQ(saved.GetInt8("note", 3, 0), 9);
}

TEST_P(EditViewTest, StepWrittenWhilePlayingIsHeardOnTheNextPass)
{
    {
        SongLocker lock(*song);
        song->SetSpeed(600);
    }
    window->PostMessage(kMsgPlayPattern);
    song->PostMessage(kMsgPlayPattern);
    // Wait until the cursor is past the middle, then write step 8.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        SongLocker lock(*song);
        return song->fPlaying && song->fCursor > 128;
    }));
    midi.Take();
    ClickStep(0, 8);
    midi.Take();
    // The next pass plays it: a note-on of the row's key.
    ASSERT_TRUE(midi.Consumer().WaitForNotes(1, 5000000));
    bool heard = false;
    for (int32 round = 0; round < 40 && !heard; round++) {
        for (const MidiEvent& event : midi.Take())
            heard = heard || (event.kind == MidiEvent::kNoteOn && event.note == kKey);
        if (!heard)
            TestDesktop::WaitUntil([] { return false; }, 100000);
    }
    EXPECT_TRUE(heard);
}

TEST_P(EditViewTest, TheMarkFollowsThePointerWhileHeld)
{
    auto inked = [&](int32 step) { return Inked(step); };
    Press(100);
    MoveToStep(200);
    EXPECT_TRUE(inked(200));
    EXPECT_FALSE(inked(100));
    MoveToStep(220);
    EXPECT_TRUE(inked(220));
    EXPECT_FALSE(inked(200));
    Release();
    EXPECT_TRUE(inked(220));
    EXPECT_EQ(ModelSteps(0, 0)[220], 1);
    EXPECT_EQ(ModelSteps(0, 0)[200], 0);
}

TEST_P(EditViewTest, RepeatedEditsLeaveTheGridAsItWas)
{
    const TestImage before = desktop.ViewPixels(Grid(), Grid()->Bounds());
    for (int32 i = 0; i < 6; i++)
        ClickStep(0, 60);
    EXPECT_EQ(ModelSteps(0, 0)[60], 0);
    // Nothing drawn over itself: the frame's soft corners stay as they were.
    EXPECT_EQ(desktop.ViewPixels(Grid(), Grid()->Bounds()).pixels, before.pixels);
}

INSTANTIATE_TEST_SUITE_P(Scales, EditViewTest, ::testing::Values(1, 2), ScaleName);
