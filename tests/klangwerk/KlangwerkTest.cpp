// The real Klangwerk: it plays a drumset button's note that the program
// sends it through the MIDI roster, on a JACK server of the test's own; it
// runs (and says so) without any sound device.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "App.h"
#include "AudioRecorder.h"
#include "DrumsetWindow.h"
#include "KlangwerkProcess.h"
#include "MIDIProducer.h"
#include "MidiConsumer.h"
#include "OS.h"
#include "OnsetDetector.h"
#include "PrivateJack.h"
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

KlangwerkSettings quiet_settings()
{
    // Without reverb a hit ends cleanly, so the one hit stands alone.
    KlangwerkSettings settings;
    settings.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    settings.reverb = false;
    settings.chorus = false;
    return settings;
}

class KlangwerkOnJackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateJack::IsInstalled())
            GTEST_SKIP() << "jackd is not installed";
        ASSERT_TRUE(home.IsValid());
        ASSERT_TRUE(jack.IsReady()) << jack.Log();
        KlangwerkProcess::WriteSettings(home, quiet_settings());
        synth = std::make_unique<KlangwerkProcess>(home, std::map<std::string, std::string>{});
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
    PrivateJack jack;
    std::unique_ptr<KlangwerkProcess> synth;
};

TEST_F(KlangwerkOnJackTest, ADrumsetButtonPressIsHeard)
{
    AudioRecorder recorder(jack, "recorder", kRecordingSeconds);
    ASSERT_TRUE(recorder.IsReady());
    ASSERT_TRUE(recorder.Listen("Klangwerk:left"));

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

    window->Lock();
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

TEST(KlangwerkWithoutSoundTest, StartsAndReportsThatItHasNoOutput)
{
    TempDirectory home;
    ASSERT_TRUE(home.IsValid());
    // No JACK server by that name, no sound server, no ALSA devices.
    KlangwerkProcess synth(home, {
        {"JACK_DEFAULT_SERVER", "tbx-absent-server"},
        {"PULSE_SERVER", "unix:" + home / "no-pulse"},
        {"PIPEWIRE_REMOTE", home / "no-pipewire"},
        {"ALSA_CONFIG_PATH", home / "no-alsa.conf"},
    });
    ASSERT_TRUE(synth.Started());
    ASSERT_TRUE(synth.WaitForLog("Klangwerk: no audio output", kStartBound)) << synth.Log();
    // It does not give up: it goes on with its window, which tells why
    // nothing sounds.
    ASSERT_TRUE(synth.WaitForLog("Klangwerk: started", kStartBound)) << synth.Log();
    EXPECT_TRUE(synth.IsRunning()) << synth.Log();
}

}   // namespace
