// The Song window on the real SDL backend and a private X server: the
// playlist is on the X screen as the field drew it, and a real click on an
// entry makes it the active one.

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <thread>

#include "App.h"
#include "Bitmap.h"
#include "ChildProcess.h"
#include "ColorChecks.h"
#include "DisplayServer.h"
#include "MessageCodes.h"
#include "PlayListField.h"
#include "Prefs.h"
#include "PrivateXvfb.h"
#include "RealDisplay.h"
#include "SdlBackend.h"
#include "SongWindow.h"
#include "TempDirectory.h"
#include "TestDesktop.h"
#include "TestSong.h"
#include "XwdImage.h"

namespace {

// The application behind the window, run in a thread of its own; quits the
// window before it goes.
class RunningApp {
public:
    RunningApp() : fApp(new App(App::kNoStartUp)), fThread([this] { fApp->Run(); })
    {
        TestDesktop::WaitUntil([this] { return fApp->Thread() >= 0; });
    }
    ~RunningApp()
    {
        if (fWindow != nullptr && fWindow->Lock())
            fWindow->Quit();
        BLooper::WaitForAllIdle(2000000);
        // Ended without the quit request: the test's clicks changed the
        // song, and the program's question about it would wait for ever.
        fApp->Quit();
        fThread.join();
    }
    App* operator->() const { return fApp.get(); }
    void Keep(BWindow* window) { fWindow = window; }

private:
    std::unique_ptr<App> fApp;
    std::thread fThread;
    BWindow* fWindow = nullptr;
};

class SongWindowSdlTest : public RealDisplayTest {};

TEST_F(SongWindowSdlTest, PlaylistIsOnTheXScreenAndARealClickActivatesAnEntry)
{
    EXPECT_TRUE(gPrefs.Lock());
    gPrefs.RemoveName("songwindow_frame");
    gPrefs.Unlock();

    TestSong song;
    {
        SongLocker lock(*song);
        for (int32 i = 0; i < 5; i++)
            song->SetPlayListEntry(i, (i * 5) % 12);
        song->fLastEntry = 4;
    }
    RunningApp app;
    auto* window = new SongWindow(BRect(100, 80, 387, 201));
    app.Keep(window);
    app->AdoptWindow(window);
    window->Show();
    window->PostMessage(kMsgFullUpdate);
    ASSERT_TRUE(TestDesktop::WaitUntil([&] { return DisplayServer::Get().FramesPresented() > 0; }));

    EXPECT_TRUE(window->Lock());
    PlayListField* field = dynamic_cast<PlayListField*>(window->FindView("playlistfield"));
    BPoint slot3 = field->ConvertToScreen(PlayListField::SlotPosition(3));
    window->Unlock();
    ASSERT_NE(field, nullptr);

    // Slot 3 holds pattern 4 (entry 15 % 12 = 3), slot 0 the highlighted 1.
    std::unique_ptr<BBitmap> four(App::FetchResourceBitmap("4_normal"));
    TestImage expected = TestDesktop::BitmapPixels(four.get());
    auto matches = [&](const TestImage& screen) {
        for (int32 y = 0; y < expected.height; y++)
            for (int32 x = 0; x < expected.width; x++) {
                rgb_color e = expected.At(x, y);
                if (e.alpha != 255)
                    continue;
                if (!test_colors::near_rgb(screen.At(int32(slot3.x) + x, int32(slot3.y) + y), e, 2))
                    return false;
            }
        return true;
    };
    TestImage screen;
    bool shown = TestDesktop::WaitUntil(
        [&] {
            return RunTool({"xwd", "-root", "-silent", "-display", Display(), "-out",
                               Folder() / "root.xwd"},
                       Folder() / "xwd.log")
                && ReadXwdImage(Folder() / "root.xwd", &screen) && matches(screen);
        },
        10000000);
    EXPECT_TRUE(shown) << "pattern 4 is not in slot 3 on the X screen";

    const BPoint click = slot3 + BPoint(8, 9);
    ASSERT_TRUE(RunTool({"xdotool", "mousemove", "--sync", std::to_string(int(click.x)),
                            std::to_string(int(click.y)), "click", "1"},
        Folder() / "xdotool.log"));
    EXPECT_TRUE(TestDesktop::WaitUntil([&] {
        SongLocker lock(*song);
        return song->fActiveNr == 3;
    })) << "the click did not activate the entry";
}

}   // namespace
