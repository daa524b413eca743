#pragma once
// What the Song window's tests share: the program's application object
// (made without start-up) that writes down what reaches it and, like the
// real one, passes the transport commands to the song and back to the
// windows; a song; the Song window as the program builds it; and a stand-in
// for the Pattern window's number row to drag pattern numbers from.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App.h"
#include "ColorChecks.h"
#include "MessageLog.h"
#include "TestDesktop.h"
#include "TestSong.h"
#include "Window.h"

class DisplayButton;
class PatternNrButton;
class PlayButton;
class PlayListField;
class SongWindow;

namespace songwindow_test {

class RecordingApp : public App {
public:
    RecordingApp() : App(App::kNoStartUp) {}
    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

    MessageLog log;
    std::atomic<int32> quitRequests{0};
    std::atomic<bool> allowQuit{false};
};

// The Pattern window as far as these tests need it: a window whose toolbar
// holds the enabled row of pattern numbers.
class NumberWindow : public BWindow {
public:
    explicit NumberWindow(BRect frame);
    void MessageReceived(BMessage* message) override;
    PatternNrButton* row = nullptr;
};

class SongWindowTest : public ::testing::Test {
protected:
    static constexpr float kWindowLeft = 100;
    static constexpr float kWindowTop = 100;

    void SetUp() override;
    void TearDown() override;

    // The Song window as the application builds it: 288 x 122 at `leftTop`.
    SongWindow* MakeWindow(BPoint leftTop = BPoint(kWindowLeft, kWindowTop));
    // Shows the stand-in Pattern window below the Song window.
    NumberWindow* ShowNumberWindow();
    void Locked(BView* view, const std::function<void()>& action) { desktop.Locked(view, action); }
    void Post(uint32 what);
    void Post(BMessage* message);

    // The song's playlist as pattern numbers (1..12), "-" for an empty
    // entry before the end, and the active entry: "1 3 2 @2".
    std::string SongState();
    // Fills the playlist with pattern numbers 1..12 (as the song file
    // would), makes `active` the active entry and redraws the window.
    void SetPlayList(const std::vector<int32>& numbers, int32 active = 0);
    int32 ActiveNr();

    // What slot `index` shows: the pattern number, "-" for the empty image,
    // with "*" for the highlighted face; "?" with a description otherwise.
    std::string SlotFace(int32 index);
    // The faces of the first `count` slots, separated by blanks.
    std::string Faces(int32 count);

    // Presses on pattern number `number` of the stand-in row and moves the
    // pointer into the field at the points, one after another (the drag
    // starts at the first move); the button stays held.
    void DragNumberInto(int32 number, const std::vector<BPoint>& fieldPoints);
    // The middle of slot `index`'s image, in field coordinates.
    static BPoint SlotCenter(int32 index);

    bool PlayEnabled();
    bool PlayInStopMode();
    std::vector<BMessage> AppMessages(uint32 what);

    // Writes what the screen shows of the window, each pixel `zoom` times,
    // for a person to look at.
    void Screenshot(BWindow* shown, const std::string& name, int32 zoom = 1);

    TestDesktop desktop;
    TestSong song;
    std::unique_ptr<RecordingApp> app;
    std::thread appThread;
    SongWindow* window = nullptr;
    NumberWindow* numbers = nullptr;
    PlayListField* field = nullptr;
    PlayButton* play = nullptr;
    DisplayButton* speed = nullptr;
    DisplayButton* volume = nullptr;
    std::vector<BWindow*> windows;
};

using test_colors::blend;
using test_colors::describe;
using test_colors::near_rgb;

}   // namespace songwindow_test
