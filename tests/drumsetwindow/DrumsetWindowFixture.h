#pragma once
// The Drumset window's tests: the program's application (without its
// start-up) running in a thread and writing down what reaches it, the MIDI
// producer, an in-process consumer named "Klangwerk" standing in for the
// synthesizer, and the test desktop.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "App.h"
#include "DrumsetWindow.h"
#include "MIDIProducer.h"
#include "MessageLog.h"
#include "MidiTestSupport.h"
#include "RecordingConsumer.h"
#include "TempDirectory.h"
#include "TestDesktop.h"

namespace drumset_window_test {

// The application, which keeps the program's messages to itself (the help
// pages and the About box are not its business here) and lets the quit
// request take its course.
class RecordingApp : public App {
public:
    RecordingApp() : App(kNoStartUp) {}
    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

    MessageLog log;
    std::atomic<int32> quitChecks{0};
    std::atomic<bool> agreesToQuit{true};
    // While the quit check runs (it may put up an alert), this window must
    // not be held by its own thread: its lock is tried, bounded.
    std::atomic<BWindow*> freeWhileAsked{nullptr};
    std::atomic<bool> windowWasHeld{false};
};

class DrumsetWindowTest : public ::testing::Test {
protected:
    static constexpr BRect kDefaultFrame{60, 60, 160, 64};

    explicit DrumsetWindowTest(BRect screen = BRect(0, 0, 1023, 767));
    void SetUp() override;
    void TearDown() override;

    // Makes the window (as start-up does: adopted, then shown) and settles.
    DrumsetWindow* OpenWindow(BRect frame = kDefaultFrame);
    // Quits a window of the test and forgets it.
    void QuitWindow(BWindow* window);
    // A plain window among the application's, shown.
    BWindow* OpenOtherWindow();

    // The palette button of a key.
    BView* Button(DrumsetWindow* window, int32 key);
    BPoint ButtonPosition(DrumsetWindow* window, int32 key);
    BRect Frame(BWindow* window);
    int32 Rows(DrumsetWindow* window);
    int32 Columns(DrumsetWindow* window);
    bool IsHidden(BWindow* window);

    // Opens the bar's menu at `title` with a click and chooses the item
    // `downs` presses of the Down key away.
    void ChooseFromMenu(DrumsetWindow* window, int32 title, int32 downs);

    bool AppEnded() const { return appEnded.load(); }

    NoJackServer noJack;
    // The user's own programs, desktop entries and running applications
    // stay out of the tests.
    TempDirectory home;
    TempDirectory runtime;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    TestDesktop desktop;
    std::unique_ptr<RecordingApp> app;
    std::thread appThread;
    std::atomic<bool> appEnded{false};
    std::vector<BWindow*> windows;
    EndpointRef<RecordingConsumer> synth;
};

}   // namespace drumset_window_test
