// The real Klangwerk: it plays a drumset button's note that the program
// sends it through the MIDI roster, on a JACK server of the test's own; it
// runs (and says so) without any sound device.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "App.h"
#include "AudioRecorder.h"
#include "BoundedWait.h"
#include "DrumsetWindow.h"
#include "KlangwerkProcess.h"
#include "MidiConsumer.h"
#include "MIDIProducer.h"
#include "OnsetDetector.h"
#include "OS.h"
#include "PrivateJack.h"
#include "PrivateXvfb.h"
#include "Roster.h"
#include "TestDesktop.h"
#include "View.h"

namespace {

constexpr int32 kBassDrum = 36;
constexpr bigtime_t kStartBound = 30000000;
constexpr bigtime_t kLinkBound = 20000000;
// From the press to the sound: the note crosses two JACK clients, each a
// period or so; the bound leaves room for a busy machine.
constexpr bigtime_t kSoundBound = 300000;
constexpr size_t kRecordingSeconds = 30;
constexpr uint32 kCtrl = B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
constexpr uint32 kKeyP = 0x30;

KlangwerkSettings quiet_settings()
{
    // Without reverb a hit ends cleanly, so the one hit stands alone.
    KlangwerkSettings settings;
    settings.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    settings.reverb = false;
    settings.chorus = false;
    return settings;
}

// Runs a tool on an X display and waits (bounded) for its end: its exit
// status, or -1.
int run_tool(const std::vector<std::string>& argv, const std::string& display)
{
    std::string displayVariable = "DISPLAY=" + display;
    std::vector<char*> environment = {displayVariable.data(), nullptr};
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (!wait_until([&] { return waitpid(pid, &status, WNOHANG) != 0; }, 10000000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a shown window of that title is on the X server's screen.
bool window_shown(const char* title, const std::string& display)
{
    return run_tool({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", title}, display)
        == 0;
}

class KlangwerkOnJackTest : public ::testing::Test {
protected:
    // What the synthesizer gets besides its home and this test's runtime
    // folder (through which the roster finds it).
    virtual std::map<std::string, std::string> ChildEnvironment() { return {}; }

    void SetUp() override
    {
        if (!PrivateJack::IsInstalled())
            GTEST_SKIP() << "jackd is not installed";
        ASSERT_TRUE(home.IsValid());
        ASSERT_TRUE(runtime.IsValid());
        ASSERT_TRUE(jack.IsReady()) << jack.Log();
        KlangwerkProcess::WriteSettings(home, quiet_settings());
        synth = std::make_unique<KlangwerkProcess>(home, ChildEnvironment());
        ASSERT_TRUE(synth->Started());
        ASSERT_TRUE(jack.WaitForPorts({"Klangwerk:midi_00", "Klangwerk:left", "Klangwerk:right"},
            static_cast<int>(kStartBound / 1000)))
            << synth->Log();
    }

    void TearDown() override
    {
        if (HasFailure() && synth != nullptr)
            std::printf("Klangwerk:\n%s\njackd:\n%s\n", synth->Log().c_str(), jack.Log().c_str());
    }

    TempDirectory home;
    TempDirectory runtime;
    ScopedEnvironment runtimeScope{"XDG_RUNTIME_DIR", runtime.Path()};
    PrivateJack jack;
    std::unique_ptr<KlangwerkProcess> synth;
};

TEST_F(KlangwerkOnJackTest, ADrumsetButtonPressIsHeard)
{
    AudioRecorder recorder(jack, "recorder", kRecordingSeconds);
    ASSERT_TRUE(recorder.IsReady());
    ASSERT_TRUE(recorder.Listen("Klangwerk:left"));

    EXPECT_TRUE(TestDesktop::WaitUntil([] { return be_roster->IsRunning(kSynthesizerSignature); },
        kStartBound))
        << "the roster knows the synthesizer by its signature";
    TestDesktop desktop;
    App app(App::kNoStartUp);
    std::thread appThread([&] { app.Run(); });
    gMidiProducer = new MIDIProducer;
    auto* window = new DrumsetWindow(BRect(40, 40, 140, 44));
    app.AdoptWindow(window);
    window->Show();
    // The window's link check finds the synthesizer's input on the JACK
    // server through the roster.
    ASSERT_TRUE(TestDesktop::WaitUntil([] { return gMidiProducer->Consumer() != nullptr; },
        kLinkBound));
    EXPECT_STREQ(gMidiProducer->Consumer()->Name(), "Klangwerk");

    EXPECT_TRUE(window->Lock());
    BView* kick = window->FindView("main")->ChildAt(kBassDrum - 27);
    window->Unlock();
    bigtime_t pressed = system_time();
    desktop.MoveTo(kick, BPoint(40, 8));
    desktop.Press();
    ASSERT_TRUE(TestDesktop::WaitUntil(
        [&] {
            size_t recorded = recorder.RecordedSamples();
            return recorded > 0 && recorder.TimeOf(recorded - 1) > pressed + 2 * kSoundBound;
        },
        kLinkBound));
    desktop.Release();

    OnsetDetector detector(recorder.SampleRate());
    std::vector<Onset> onsets = detector.Find(recorder.Samples(), recorder.RecordedSamples());
    ASSERT_EQ(onsets.size(), 1u) << "one press, one hit";
    bigtime_t heard = recorder.TimeOf(onsets[0].sample);
    EXPECT_GE(heard, pressed);
    EXPECT_LT(heard - pressed, kSoundBound);
    EXPECT_GT(onsets[0].peak, 0.05f);

    if (window->Lock())
        window->Quit();
    app.PostMessage(B_QUIT_REQUESTED);
    appThread.join();
    gMidiProducer->Disconnect();
    gMidiProducer->Release();
    gMidiProducer = nullptr;
    EXPECT_TRUE(synth->IsRunning());
}

TEST_F(KlangwerkOnJackTest, ASecondStartEndsAndLeavesTheFirstAlone)
{
    ASSERT_TRUE(TestDesktop::WaitUntil([] { return be_roster->IsRunning(kSynthesizerSignature); },
        kStartBound));
    KlangwerkProcess second(home, ChildEnvironment(), "second.log");
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(second.WaitForExit(kStartBound)) << second.Log();
    EXPECT_NE(second.Log().find("already running"), std::string::npos) << second.Log();
    EXPECT_TRUE(synth->IsRunning());
    EXPECT_TRUE(be_roster->IsRunning(kSynthesizerSignature));
    EXPECT_TRUE(jack.WaitForPorts({"Klangwerk:midi_00", "Klangwerk:left"}, 1000))
        << "the first one still plays";
}

// The synthesizer on an X server of the test's own, for what it shows.
class KlangwerkOnScreenTest : public KlangwerkOnJackTest {
protected:
    std::map<std::string, std::string> ChildEnvironment() override
    {
        return {{"DISPLAY", xvfb.Display()}, {"TBX_BACKEND", "sdl"}};
    }
    void SetUp() override
    {
        if (!PrivateXvfb::IsInstalled() || access("/usr/bin/xdotool", X_OK) != 0)
            GTEST_SKIP() << "Xvfb or xdotool is missing";
        ASSERT_TRUE(xvfb.IsReady()) << xvfb.Log();
        KlangwerkOnJackTest::SetUp();
    }

    bool WindowShown(const char* title) { return window_shown(title, xvfb.Display()); }

    PrivateXvfb xvfb;
};

TEST_F(KlangwerkOnScreenTest, SettingsFromTheDrumsetMenuOpenItsWindow)
{
    ASSERT_TRUE(TestDesktop::WaitUntil([] { return be_roster->IsRunning(kSynthesizerSignature); },
        kStartBound));
    EXPECT_FALSE(WindowShown("Klangwerk Settings")) << "with sound it starts without a window";

    TestDesktop desktop;
    App app(App::kNoStartUp);
    std::thread appThread([&] { app.Run(); });
    auto* window = new DrumsetWindow(BRect(40, 40, 140, 44));
    app.AdoptWindow(window);
    window->Show();
    desktop.WaitIdle();
    desktop.PressKey(kKeyP, kCtrl, "p");   // "Settings..."
    EXPECT_TRUE(TestDesktop::WaitUntil([&] { return WindowShown("Klangwerk Settings"); },
        kStartBound))
        << synth->Log();

    if (window->Lock())
        window->Quit();
    app.PostMessage(B_QUIT_REQUESTED);
    appThread.join();
}

TEST(KlangwerkWithoutSoundTest, StartsAndReportsThatItHasNoOutput)
{
    TempDirectory home;
    TempDirectory runtime;
    ScopedEnvironment runtimeScope("XDG_RUNTIME_DIR", runtime.Path());
    ASSERT_TRUE(home.IsValid());
    // Its window is looked for on an X server of the test's own.
    std::unique_ptr<PrivateXvfb> xvfb;
    if (PrivateXvfb::IsInstalled() && access("/usr/bin/xdotool", X_OK) == 0) {
        xvfb = std::make_unique<PrivateXvfb>();
        ASSERT_TRUE(xvfb->IsReady()) << xvfb->Log();
    }
    // No JACK server by that name, no sound server, no ALSA devices.
    std::map<std::string, std::string> environment = {
        {"JACK_DEFAULT_SERVER", "tbx-absent-server"},
        {"PULSE_SERVER", "unix:" + home / "no-pulse"},
        {"PIPEWIRE_REMOTE", home / "no-pipewire"},
        {"ALSA_CONFIG_PATH", home / "no-alsa.conf"},
    };
    if (xvfb != nullptr) {
        environment["DISPLAY"] = xvfb->Display();
        environment["TBX_BACKEND"] = "sdl";
    }
    KlangwerkProcess synth(home, environment);
    ASSERT_TRUE(synth.Started());
    ASSERT_TRUE(synth.WaitForLog("Klangwerk: no audio output", kStartBound)) << synth.Log();
    // It does not give up: it goes on, and its window tells why nothing
    // sounds.
    ASSERT_TRUE(synth.WaitForLog("Klangwerk: started", kStartBound)) << synth.Log();
    EXPECT_TRUE(synth.IsRunning()) << synth.Log();
    EXPECT_TRUE(be_roster->IsRunning(kSynthesizerSignature));
    if (xvfb != nullptr) {
        EXPECT_TRUE(TestDesktop::WaitUntil(
            [&] { return window_shown("Klangwerk Settings", xvfb->Display()); }, kStartBound))
            << synth.Log();
    }
}

}   // namespace
