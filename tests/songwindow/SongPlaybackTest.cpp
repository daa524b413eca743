// The Song window with the real song playing through the program's MIDI
// producer into an in-process consumer: the play button starts the
// playlist, the field's highlight follows the entry being played, and the
// end of the playlist stops everything again.

#include "SongWindowSupport.h"

#include "../playback/PlaybackHarness.h"
#include "MessageCodes.h"
#include "PlayButton.h"
#include "PlayListField.h"
#include "SongWindow.h"

using namespace songwindow_test;

namespace {

constexpr bigtime_t kPlayPatience = 30000000;

class SongWindowPlaybackTest : public SongWindowTest {
protected:
    void SetUp() override
    {
        SongWindowTest::SetUp();
        midi = std::make_unique<CapturedMidi>();
        MakeWindow();
        EXPECT_TRUE(window->Lock());
        window->Activate();
        window->Unlock();
        EXPECT_TRUE(desktop.WaitIdle());
    }

    void TearDown() override
    {
        app->PostMessage(kMsgStop);
        EXPECT_TRUE(desktop.WaitIdle());
        SongWindowTest::TearDown();
        midi.reset();
    }

    void AddRow(int8 key, std::initializer_list<std::pair<int32, int8>> steps)
    {
        SongLocker lock(*song);
        ASSERT_GE(song->fPattern->AddPatternRow(MakeRowRecord(key, 100, steps), -1), 0);
    }

    std::unique_ptr<CapturedMidi> midi;
};

TEST_F(SongWindowPlaybackTest, PlaysThePlaylistShowingTheEntryBeingPlayedAndStopsAfterTheLast)
{
    AddRow(36, {{0 * 256 + 0, 1}});
    AddRow(38, {{1 * 256 + 0, 1}, {1 * 256 + 128, 1}});
    AddRow(42, {{2 * 256 + 64, 1}});
    {
        SongLocker lock(*song);
        song->SetSpeed(kMaxSpeed);
        song->fVolume = 64 / 127.0f;
    }
    SetPlayList({1, 2, 3});
    EXPECT_EQ(Faces(4), "1* 2 3 -*");

    desktop.Click(play, BPoint(12, 12));
    ASSERT_EQ(AppMessages(kMsgPlaySong).size(), 1u);
    EXPECT_TRUE(PlayInStopMode());

    // Each entry lasts 256 steps of 6.25 ms; the highlight follows.
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return SlotFace(1) == "2*"; }, kPlayPatience))
        << Faces(4);
    EXPECT_EQ(SlotFace(0), "1");
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return SlotFace(2) == "3*"; }, kPlayPatience))
        << Faces(4);

    // The song asks the application to stop after the last entry.
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return AppMessages(kMsgStop).size() == 1; },
        kPlayPatience));
    EXPECT_TRUE(desktop.WaitIdle());
    EXPECT_FALSE(PlayInStopMode());
    EXPECT_EQ(SongState(), "1 2 3 @0");
    EXPECT_EQ(Faces(4), "1* 2 3 -*");

    std::vector<uint8> notesOn;
    for (const MidiEvent& event : midi->Take()) {
        EXPECT_EQ(event.channel, 9);
        if (event.kind == MidiEvent::kNoteOn) {
            notesOn.push_back(event.note);
            EXPECT_EQ(event.velocity, 50) << "row velocity 100 at the volume of 64 / 127";
        }
    }
    EXPECT_EQ(notesOn, (std::vector<uint8>{36, 38, 38, 42}));
}

TEST_F(SongWindowPlaybackTest, AClickWhilePlayingJumpsToTheEntry)
{
    AddRow(36, {{0 * 256 + 0, 1}});
    AddRow(40, {{3 * 256 + 0, 1}});
    {
        SongLocker lock(*song);
        song->SetSpeed(120);   // 8 s per entry: the click comes first
        song->fVolume = 100 / 127.0f;
    }
    SetPlayList({1, 1, 2, 3, 1, 1, 2, 4, 5, 5, 6, 7, 8, 8, 12, 9, 9, 10, 11, 4});
    desktop.Click(play, BPoint(12, 12));
    EXPECT_TRUE(PlayInStopMode());
    desktop.Click(field, SlotCenter(7));
    {
        SongLocker lock(*song);
        EXPECT_EQ(song->fActiveNr, 7);
        EXPECT_EQ(song->fCursor >> 8, 3) << "playback goes on in the clicked entry's pattern";
    }
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return SlotFace(7) == "4*"; }, kPlayPatience));
    EXPECT_EQ(SlotFace(0), "1");
    Screenshot(window, "playing");
    desktop.Click(play, BPoint(12, 12));
    EXPECT_TRUE(desktop.WaitIdle());
    EXPECT_FALSE(PlayInStopMode());
}

}   // namespace
