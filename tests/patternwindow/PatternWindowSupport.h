#pragma once
// What the Pattern window tests share: the test desktop, a song, the MIDI
// output captured in process, an application that plays the part of the
// program's (it passes the transport commands to the song and back to the
// windows, and writes down what reaches it), and a shown Pattern window.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Alert.h"
#include "App.h"
#include "ColorChecks.h"
#include "MessageLog.h"
#include "DrumsetButton.h"
#include "EditView.h"
#include "Knob.h"
#include "PatternMainView.h"
#include "PatternRowView.h"
#include "PatternWindow.h"
#include "PlaybackHarness.h"
#include "TestDesktop.h"
#include "TestSong.h"

namespace patternwindow_test {

class TestApp : public App {
public:
    TestApp() : App(App::kNoStartUp) {}
    void MessageReceived(BMessage* message) override;
    // Counts the requests and refuses them: the test ends the application.
    bool QuitRequested() override
    {
        quitRequests++;
        return false;
    }
    MessageLog log;
    std::atomic<int32> quitRequests{0};
};

// Starts a drag of an instrument ('TbxM' with "key") when the pointer
// moves with a button held after a press on it.
class InstrumentSource : public BView {
public:
    InstrumentSource(BRect frame, int8 key);
    void MouseDown(BPoint) override { fPressed = true; }
    void MouseUp(BPoint) override { fPressed = false; }
    void MouseMoved(BPoint, uint32, const BMessage* drag) override;
    void SetKey(int8 key) { fKey = key; }

private:
    int8 fKey;
    bool fPressed = false;
};

class PatternWindowTest : public ::testing::Test {
protected:
    static constexpr BPoint kWindowPlace{40, 60};

    void SetUp() override;
    void TearDown() override;
    // The desktop's scale for the test's windows (fixtures that run their
    // tests at several scales answer their parameter).
    virtual int32 DesktopScale() const { return 1; }

    // Replaces the song's rows by these (full records) and sends the
    // window the full update the application sends after loading a song.
    void LoadRows(const std::vector<BMessage>& records);
    // Drags an instrument from the palette stand-in onto the drop field.
    void DropInstrument(int8 key);

    PatternMainView* Main() const { return window->MainView(); }
    PatternRowView* Row(int32 index);
    int32 RowCount();
    BRect RowFrame(int32 index);
    BRect WindowBounds();
    BView* Find(const char* name);
    BView* DropField();
    bool ToolBarEnabled();
    // The model row's steps of a part, and its key and velocity.
    std::vector<int8> ModelSteps(int32 row, int32 part);
    int8 ModelKey(int32 row);
    int8 ModelVelocity(int32 row);
    int32 ModelRowCount();
    bool ModelModified();
    void ClearModified();
    // The grid's own copy of a step.
    uint8 GridNote(int32 row, uint8 step);

    // Where a step's cell of a row lies (its centre) in the grid's coordinates.
    BPoint CellPoint(int32 row, int32 step);
    void ClickStep(int32 row, int32 step, uint32 buttons = B_PRIMARY_MOUSE_BUTTON);
    // Posts to the window and waits until everything has settled.
    void Post(const BMessage& message);
    void Post(uint32 what) { Post(BMessage(what)); }
    void Locked(BView* view, const std::function<void()>& action) { desktop.Locked(view, action); }

    // The alert up now, waited for a bounded time; null when none came.
    BAlert* WaitForAlert();
    void Answer(BAlert* alert, int32 button);

    void Screenshot(const std::string& name);
    static std::string ScreenshotPath(const std::string& name);

    TestDesktop desktop;
    TestSong song;
    CapturedMidi midi;
    std::unique_ptr<TestApp> app;
    std::thread appThread;
    PatternWindow* window = nullptr;
    BWindow* paletteWindow = nullptr;
    InstrumentSource* palette = nullptr;
};

// The MIDI events of a list that are notes of one key.
std::vector<MidiEvent> notes_of(const std::vector<MidiEvent>& events, uint8 key);

}   // namespace patternwindow_test
