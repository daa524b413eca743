// No note is lost between the song and the JACK port when the server
// stalls: what piles up meanwhile goes out late, all of it, in order.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <MidiConsumer.h>
#include <OS.h>

#include "JackMidiReceiver.h"
#include "MIDIProducer.h"
#include "MidiTestSupport.h"
#include "PrivateJack.h"
#include "RecordingConsumer.h"
#include "Song.h"
#include "SynthLink.h"

namespace {

using namespace std::chrono_literals;

// 600 BPM with twelve rows each sending a note-off and a note-on per step:
// the heaviest playback the program makes.
constexpr bigtime_t kStep = kStepTimeBase / kMaxSpeed;
constexpr int kEventsPerStep = 24;
constexpr int kSteps = 320;
constexpr int kStallAfterSteps = 60;
// Long enough that what the song sends meanwhile is more than the output's
// ring holds.
constexpr auto kStall = 1500ms;

TEST(JackOutputTest, AfterTheServerStalledEveryNoteGoesOutLateAndInOrder)
{
    if (!PrivateJack::IsInstalled())
        GTEST_SKIP() << "jackd is not installed on this machine";
    PrivateJack jack;
    ASSERT_TRUE(jack.IsReady()) << jack.Log();
    auto synth = std::make_unique<JackMidiReceiver>(jack, "Klangwerk");
    ASSERT_TRUE(synth->IsReady());
    EndpointRef<MIDIProducer> producer(new MIDIProducer);
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!FindKlangwerk(producer.get()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    ASSERT_NE(producer->Consumer(), nullptr);
    ASSERT_TRUE(jack.WaitForPorts({"Tamborix:Tamborix"}, 20000));
    deadline = std::chrono::steady_clock::now() + 20s;
    while (synth->ConnectionsOf(0).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(synth->ConnectionsOf(0).empty());

    // The song's way: every step stamped its deadline plus the output
    // latency; the server stopped (as the kernel stops a process it does
    // not schedule) for a while in the middle.
    std::vector<std::vector<uint8_t>> sent;
    bigtime_t next = system_time();
    for (int step = 0; step < kSteps; step++) {
        if (step == kStallAfterSteps)
            kill(jack.Pid(), SIGSTOP);
        if (step == kStallAfterSteps + kStall.count() * 1000 / kStep)
            kill(jack.Pid(), SIGCONT);
        next += kStep;
        snooze_until(next, B_SYSTEM_TIMEBASE);
        for (int i = 0; i < kEventsPerStep; i++) {
            int index = step * kEventsPerStep + i;
            uint8_t note = index % 128;
            uint8_t velocity = 1 + (index / 128) % 127;
            if (i % 2 == 0)
                producer->SprayNoteOff(10, note, velocity, next + kOutputLatency);
            else
                producer->SprayNoteOn(10, note, velocity, next + kOutputLatency);
            sent.push_back({static_cast<uint8_t>(i % 2 == 0 ? 0x89 : 0x99), note, velocity});
        }
    }
    kill(jack.Pid(), SIGCONT);

    ASSERT_TRUE(synth->WaitForEvents(sent.size(), 30s)) << synth->Events().size() << " of "
        << sent.size() << " arrived";
    std::vector<JackMidiReceiver::Event> events = synth->Events();
    ASSERT_EQ(events.size(), sent.size());
    size_t firstWrong = sent.size();
    for (size_t i = 0; i < sent.size() && firstWrong == sent.size(); i++) {
        if (events[i].bytes != sent[i] || (i > 0 && events[i].frame < events[i - 1].frame))
            firstWrong = i;
    }
    EXPECT_EQ(firstWrong, sent.size()) << "out of order or changed from this event on";
}

}   // namespace
