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

class PatternWindowOnXTest : public RealDisplayTest {};

TEST_F(PatternWindowOnXTest, ShowsItsRowsAndTakesARealClick)
{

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
    const BRect inner(gridOnScreen.left + 3, gridOnScreen.top + 3, gridOnScreen.left + 6,
        gridOnScreen.bottom - 3);
    EXPECT_TRUE(TestDesktop::WaitUntil([&] {
        return RunTool({"xwd", "-root", "-silent", "-display", Display(), "-out",
                           Folder() / "root.xwd"}, Folder() / "xwd.log")
            && ReadXwdImage(Folder() / "root.xwd", &screen)
            && screen.CountColor(kWhite, inner) == 4 * static_cast<int32>(inner.Height() + 1);
    }, 10000000)) << "the grid is not on the X screen";

    midi.Take();
    ASSERT_TRUE(RunTool({"xdotool", "mousemove", "--sync", std::to_string(int(cell.x)),
        std::to_string(int(cell.y)), "click", "1"}, Folder() / "xdotool.log"));
    ASSERT_TRUE(TestDesktop::WaitUntil([&] {
        SongLocker lock(*song);
        return song->fPattern->ItemAt(0)->fNotes[48] == 1;
    })) << "the click wrote no note";
    EXPECT_EQ(midi.Take(), (std::vector<MidiEvent>{NoteOff(38, 100), NoteOn(38, 100), NoteOff(38, 100)}));

    // The note's symbol reaches the X screen: the cell is no longer white.
    const BRect symbol(cell.x - 4, gridOnScreen.top + 5, cell.x + 4, gridOnScreen.top + 12);
    EXPECT_TRUE(TestDesktop::WaitUntil([&] {
        return RunTool({"xwd", "-root", "-silent", "-display", Display(), "-out",
                           Folder() / "root.xwd"}, Folder() / "xwd.log")
            && ReadXwdImage(Folder() / "root.xwd", &screen)
            && screen.CountColor(kWhite, symbol) < 20;
    }, 10000000)) << "the note is not on the X screen";

    if (window->Lock())
        window->Quit();
    if (app.Lock())
        app.Quit();
    appThread.join();
}

}   // namespace
