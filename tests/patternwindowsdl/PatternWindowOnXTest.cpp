// The Pattern window on a real X server (a private Xvfb) through the SDL
// backend: it shows its rows, and a real click in a step grid writes the
// step and sounds the instrument.

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <thread>

#include "App.h"
#include "ChildProcess.h"
#include "DisplayServer.h"
#include "EditView.h"
#include "MessageCodes.h"
#include "PatternMainView.h"
#include "PatternRowView.h"
#include "PatternWindow.h"
#include "PlaybackHarness.h"
#include "PrivateXvfb.h"
#include "RealDisplay.h"
#include "SdlBackend.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "TestSong.h"
#include "XwdImage.h"

namespace {

constexpr rgb_color kWhite = {255, 255, 255, 255};

// On a desktop of scale 1 and of scale 2 (GDK_SCALE): the X screen shows
// the window at its device pixels, and a click on a device pixel lands on
// the logical pixel it is part of.
class PatternWindowOnXTest : public RealDisplayTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        fScale = std::make_unique<ScopedEnvironment>("GDK_SCALE", std::to_string(GetParam()));
        RealDisplayTest::SetUp();
    }
    void TearDown() override
    {
        RealDisplayTest::TearDown();
        fScale.reset();
    }

    std::unique_ptr<ScopedEnvironment> fScale;
};

INSTANTIATE_TEST_SUITE_P(Desktops, PatternWindowOnXTest, ::testing::Values(1, 2),
    [](const ::testing::TestParamInfo<int>& test) { return "Scale" + std::to_string(test.param); });

TEST_P(PatternWindowOnXTest, ShowsItsRowsAndTakesARealClick)
{
    const int32 s = GetParam();
    // A logical rectangle of the screen in the X screen's device pixels.
    const auto device = [s](BRect r) {
        return BRect(r.left * s, r.top * s, r.right * s + s - 1, r.bottom * s + s - 1);
    };

    TestSong song;
    CapturedMidi midi;
    App app(App::kNoStartUp);
    std::thread appThread([&] { app.Run(); });
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return app.Thread() >= 0; }));
    {
        SongLocker lock(*song);
        song->fPattern->AddPatternRow(MakeRowRecord(38, 100), -1);
    }
    auto* window = new PatternWindow(BRect(0, 0, 643, 65));
    window->MoveTo(60, 50);
    app.AdoptWindow(window);
    window->Show();
    window->PostMessage(kMsgFullUpdate);

    // Step 48 of the grid: x = 100 in the grid, 137 + 100 in the window.
    BPoint cell;
    BRect gridOnScreen;
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        if (!window->Lock())
            return false;
        PatternRowView* row = window->MainView()->RowAt(0);
        if (row != nullptr) {
            cell = row->StepGrid()->ConvertToScreen(BPoint(100, 9));
            gridOnScreen = row->StepGrid()->ConvertToScreen(row->StepGrid()->Bounds());
        }
        window->Unlock();
        return row != nullptr;
    }));

    // The X screen shows the white grid (no window manager: the window is
    // where it was asked to be).
    TestImage screen;
    const BRect inner = device(BRect(gridOnScreen.left + 3, gridOnScreen.top + 3,
        gridOnScreen.left + 6, gridOnScreen.bottom - 3));
    EXPECT_TRUE(TestDesktop::WaitUntil([&] {
        return RunTool({"xwd", "-root", "-silent", "-display", Display(), "-out",
                           Folder() / "root.xwd"}, Folder() / "xwd.log")
            && ReadXwdImage(Folder() / "root.xwd", &screen)
            && screen.CountColor(kWhite, inner)
                == static_cast<int32>(inner.Width() + 1) * static_cast<int32>(inner.Height() + 1);
    }, 10000000)) << "the grid is not on the X screen";

    midi.Take();
    // The last device pixel of the cell's logical pixel.
    ASSERT_TRUE(RunTool({"xdotool", "mousemove", "--sync", std::to_string(int(cell.x) * s + s - 1),
        std::to_string(int(cell.y) * s + s - 1), "click", "1"}, Folder() / "xdotool.log"));
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        SongLocker lock(*song);
        return song->fPattern->ItemAt(0)->fNotes[48] == 1;
    })) << "the click wrote no note";
    EXPECT_EQ(midi.Take(), (std::vector<MidiEvent>{NoteOff(38, 100), NoteOn(38, 100), NoteOff(38, 100)}));

    // The note's symbol reaches the X screen: the cell is no longer white.
    const BRect symbol = device(BRect(cell.x - 4, gridOnScreen.top + 5, cell.x + 4,
        gridOnScreen.top + 12));
    EXPECT_TRUE(TestDesktop::WaitUntil([&] {
        return RunTool({"xwd", "-root", "-silent", "-display", Display(), "-out",
                           Folder() / "root.xwd"}, Folder() / "xwd.log")
            && ReadXwdImage(Folder() / "root.xwd", &screen)
            && screen.CountColor(kWhite, symbol) < 20 * s * s;
    }, 10000000)) << "the note is not on the X screen";

    if (window->Lock())
        window->Quit();
    if (app.Lock())
        app.Quit();
    appThread.join();
}

}   // namespace
