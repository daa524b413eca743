// What the Pattern window shows while the song plays.

#include "PatternWindowSupport.h"

#include "DisplayServer.h"
#include "MessageCodes.h"
#include "OS.h"
#include "PatternNrButton.h"
#include "PlayButton.h"
#include "Skala.h"

using namespace patternwindow_test;

namespace {

class PlaybackDisplayTest : public PatternWindowTest {
protected:
    void SetUp() override
    {
        PatternWindowTest::SetUp();
        LoadRows({MakeRowRecord(36, 100, {{0, 1}}), MakeRowRecord(42, 90)});
        SongLocker lock(*song);
        song->SetSpeed(600);
    }

    // As the application does: to the song, then to the window.
    void Transport(uint32 what)
    {
        song->PostMessage(what);
        window->PostMessage(what);
    }
    int32 Cursor()
    {
        SongLocker lock(*song);
        return song->fCursor;
    }
    bool WaitForCursor(const std::function<bool(int32)>& condition)
    {
        return TestDesktop::WaitUntil([&] { return condition(Cursor()); });
    }
    // The ruler's last pixel row is also the first row's top edge.
    TestImage RulerPixels()
    {
        Skala* ruler = Main()->Ruler();
        BRect area = ruler->Bounds();
        area.bottom -= 1;
        return desktop.ViewPixels(ruler, area);
    }
    int32 ShownNumber() { return static_cast<BControl*>(Find("patternnrbutton"))->Value(); }
    int8 ShownPart()
    {
        SongLocker lock(*song);
        return song->fPattern->fActivePart;
    }
};

}   // namespace

TEST_F(PlaybackDisplayTest, RulerFollowsThePlayCursorAndClearsAtStop)
{
    const TestImage stopped = RulerPixels();
    Transport(kMsgPlayPattern);
    ASSERT_TRUE(WaitForCursor([](int32 cursor) { return cursor > 120; }));
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_TRUE(Main()->IsShowingPlayback());
    EXPECT_NE(RulerPixels().pixels, stopped.pixels);
    // The ruler is drawn when what it shows changes, not at every timer
    // message, and at most once per display frame: at 600 BPM a step
    // lasts 6.25 ms, so 40 steps get at most 16 pictures.
    const int64 drawsBefore = Main()->RulerDraws();
    const int64 framesBefore = DisplayServer::Get().FramesPresented();
    const int32 cursorBefore = Cursor();
    const bigtime_t start = system_time();
    ASSERT_TRUE(WaitForCursor([&](int32 cursor) { return (cursor - cursorBefore + 256) % 256 >= 40; }));
    const bigtime_t elapsed = system_time() - start;
    const int64 draws = Main()->RulerDraws() - drawsBefore;
    EXPECT_GT(draws, 0);
    EXPECT_LE(draws, elapsed / PatternMainView::kDisplayFrame + 2);
    // And the screen gets at most one picture a frame.
    const int64 frames = DisplayServer::Get().FramesPresented() - framesBefore;
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, (system_time() - start) / PatternMainView::kDisplayFrame + 2);

    Transport(kMsgStop);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        bool done = false;
        Locked(Main(), [&] { done = !Main()->IsShowingPlayback(); });
        return done;
    }));
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(RulerPixels().pixels, stopped.pixels);
    Locked(Main(), [&] {
        EXPECT_TRUE(static_cast<PlayButton*>(window->FindView("play"))->IsPlayMode());
    });
}

TEST_F(PlaybackDisplayTest, SongModeShowsThePlayedPattern)
{
    {
        SongLocker lock(*song);
        song->SetPlayListEntry(0, 3);
        song->SetPlayListEntry(1, 6);
        song->fLastEntry = 1;
        song->fActiveNr = 0;
    }
    Transport(kMsgPlaySong);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return ShownNumber() == 4 && ShownPart() == 3; }));
    // The second entry follows after one pass.
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return ShownNumber() == 7 && ShownPart() == 6; }));
    Transport(kMsgStop);
}

TEST_F(PlaybackDisplayTest, SongModeLeavesTheNumbersToAUserHoldingThem)
{
    {
        SongLocker lock(*song);
        song->SetPlayListEntry(0, 3);
        song->fLastEntry = 0;
        song->fActiveNr = 0;
    }
    Transport(kMsgPlaySong);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return ShownNumber() == 4; }));
    BView* numbers = Find("patternnrbutton");
    // Number 9 lies at 8 * 17 pixels.
    desktop.MoveTo(numbers, BPoint(8 * 17 + 8, 9));
    desktop.Press();
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return ShownNumber() == 9; }));
    const int32 from = Cursor();
    ASSERT_TRUE(WaitForCursor([&](int32 cursor) { return (cursor - from + 256) % 256 >= 24; }));
    EXPECT_EQ(ShownNumber(), 9);
    desktop.Release();
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return ShownNumber() == 4; }));
    Transport(kMsgStop);
}

TEST_F(PlaybackDisplayTest, AnEmptyPlaylistEntryKeepsTheShownPattern)
{
    Post(BMessage(kMsgPatternNumber));
    desktop.PressKey(B_F2_KEY);
    ASSERT_EQ(ShownPart(), 1);
    {
        SongLocker lock(*song);
        song->fActiveNr = 5;   // an empty entry
    }
    window->PostMessage(kMsgPlaySong);
    ASSERT_TRUE(desktop.WaitIdle());
    EXPECT_EQ(ShownPart(), 1);
    EXPECT_EQ(ShownNumber(), 2);
    window->PostMessage(kMsgStop);
    ASSERT_TRUE(desktop.WaitIdle());
}
