// The link check never waits on the JACK server: a synthesizer killed while
// linked, with the server stalled on it, and a server that goes away and
// comes back. The synthesizer stands in as a process of its own (this test
// program, run again for one hidden case), so that it can be killed.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <MidiConsumer.h>
#include <OS.h>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "JackMidiReceiver.h"
#include "MIDIProducer.h"
#include "MidiTestSupport.h"
#include "PrivateJack.h"
#include "RecordingConsumer.h"
#include "SynthLink.h"
#include "TempDirectory.h"

namespace {

using namespace std::chrono_literals;

constexpr char kServerVariable[] = "TBX_STAND_IN_SYNTH_SERVER";
// The kit opens its JACK client in the background and retries once a
// second; on a machine busy with a parallel test run that can take several
// tries.
constexpr auto kLinkBound = 20s;
constexpr auto kCheckInterval = 100ms;
// A check reads the service's own view: it takes microseconds. The bound
// leaves room for a busy machine that holds a thread back for a while, and
// is still far below one round trip to a stalled server (seconds).
constexpr bigtime_t kCheckBound = 50000;
// From the synthesizer's port showing on the server to the link.
constexpr bigtime_t kRelinkBound = 200000;
constexpr int kStartBoundMs = 30000;

// The hidden case: a synthesizer named "Klangwerk" that runs until killed.
TEST(JackStandInSynth, RunsUntilKilled)
{
    const char* server = std::getenv(kServerVariable);
    if (server == nullptr)
        GTEST_SKIP() << "runs only inside JackLinkTest";
    JackMidiReceiver synth(PrivateJack::OpenClientOf(server, "Klangwerk"));
    ASSERT_TRUE(synth.IsReady());
    std::this_thread::sleep_for(5min);
}

// Runs the link check as the Drumset window does, in a thread of its own at
// 10 Hz, and notes how long each call took.
class LinkChecker {
public:
    explicit LinkChecker(MIDIProducer* producer)
        : fProducer(producer), fThread([this] { Run(); })
    {
    }
    ~LinkChecker()
    {
        fQuit.store(true);
        fThread.join();
    }

    bigtime_t LongestCall() const { return fLongest.load(); }
    int64 Calls() const { return fCalls.load(); }
    // The consumer the producer was linked to at the last call, or -1.
    int32 LinkedId() const { return fLinkedId.load(); }
    bigtime_t LinkedSince() const { return fLinkedSince.load(); }

private:
    void Run()
    {
        while (!fQuit.load()) {
            bigtime_t start = system_time();
            bool linked = FindKlangwerk(fProducer);
            bigtime_t took = system_time() - start;
            fLongest.store(std::max(fLongest.load(), took));
            fCalls.fetch_add(1);
            int32 id = linked && fProducer->Consumer() != nullptr ? fProducer->Consumer()->ID() : -1;
            if (id != fLinkedId.load()) {
                fLinkedSince.store(system_time());
                fLinkedId.store(id);
            }
            std::this_thread::sleep_for(kCheckInterval);
        }
    }

    MIDIProducer* const fProducer;
    std::atomic<bool> fQuit{false};
    std::atomic<bigtime_t> fLongest{0};
    std::atomic<int64> fCalls{0};
    std::atomic<int32> fLinkedId{-1};
    std::atomic<bigtime_t> fLinkedSince{0};
    std::thread fThread;
};

// Sprays a step's notes every 6,250 us as the song does at 600 BPM.
class Drummer {
public:
    explicit Drummer(MIDIProducer* producer) : fProducer(producer), fThread([this] { Run(); }) {}
    ~Drummer()
    {
        fQuit.store(true);
        fThread.join();
    }

private:
    void Run()
    {
        bigtime_t next = system_time();
        while (!fQuit.load()) {
            next += 6250;
            snooze_until(next, B_SYSTEM_TIMEBASE);
            fProducer->SprayNoteOff(10, 36, 100, system_time());
            fProducer->SprayNoteOn(10, 36, 100, system_time());
        }
    }

    MIDIProducer* const fProducer;
    std::atomic<bool> fQuit{false};
    std::thread fThread;
};

class JackLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateJack::IsInstalled())
            GTEST_SKIP() << "jackd is not installed on this machine";
        ASSERT_TRUE(fJack->IsReady()) << fJack->Log();
        ASSERT_TRUE(fDirectory.IsValid());
    }

    void TearDown() override
    {
        if (HasFailure())
            std::printf("jackd's log:\n%s\n", fJack->Log().c_str());
    }

    std::unique_ptr<ChildProcess> StartSynth(const char* leaf)
    {
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        ScopedEnvironment server(kServerVariable, fJack->ServerName());
        auto synth = std::make_unique<ChildProcess>(
            std::vector<std::string>{self, "--gtest_filter=JackStandInSynth.*"}, fDirectory / leaf,
            ChildProcess::Input::kNone, ChildProcess::Lifetime::kEndsWithCaller);
        EXPECT_TRUE(fJack->WaitForPorts({"Klangwerk:midi_00"}, kStartBoundMs)) << synth->Log();
        return synth;
    }

    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
    {
        return wait_until(condition,
            std::chrono::duration_cast<std::chrono::microseconds>(bound).count());
    }

    TempDirectory fDirectory;
    // Declared before the producer, so the server outlives it.
    std::unique_ptr<PrivateJack> fJack = std::make_unique<PrivateJack>();
    EndpointRef<MIDIProducer> fProducer{new MIDIProducer};
};

TEST_F(JackLinkTest, AKilledSynthNeverHoldsUpTheCheckAndTheNextOneIsLinkedAtOnce)
{
    std::unique_ptr<ChildProcess> synth = StartSynth("synth1.log");
    LinkChecker checker(fProducer.get());
    ASSERT_TRUE(WaitUntil([&] { return checker.LinkedId() > 0; }, kLinkBound));
    int32 first = checker.LinkedId();
    Drummer drummer(fProducer.get());

    // Killed with the server in the middle of its periods: the server then
    // waits on the dead client's part of each period until it gives it up.
    kill(synth->Pid(), SIGKILL);
    synth->Stop();
    ASSERT_TRUE(WaitUntil([&] { return checker.LinkedId() != first; }, 120s));

    std::unique_ptr<ChildProcess> next = StartSynth("synth2.log");
    bigtime_t portShown = system_time();
    ASSERT_TRUE(WaitUntil([&] { return checker.LinkedId() > 0; }, kLinkBound));
    bigtime_t linkedAfter = checker.LinkedSince() - portShown;
    std::printf("link checks: %lld, longest %lld us; linked %lld us after the new port showed\n",
        static_cast<long long>(checker.Calls()), static_cast<long long>(checker.LongestCall()),
        static_cast<long long>(linkedAfter));
    EXPECT_NE(checker.LinkedId(), first);
    EXPECT_LE(checker.LongestCall(), kCheckBound);
    EXPECT_LE(linkedAfter, kRelinkBound);
}

TEST_F(JackLinkTest, AfterTheServerComesBackTheSynthIsLinkedAgain)
{
    std::unique_ptr<ChildProcess> synth = StartSynth("synth1.log");
    LinkChecker checker(fProducer.get());
    ASSERT_TRUE(WaitUntil([&] { return checker.LinkedId() > 0; }, kLinkBound));
    int32 first = checker.LinkedId();

    synth->Stop();
    fJack.reset();
    ASSERT_TRUE(WaitUntil([&] { return checker.LinkedId() == -1; }, kLinkBound));

    fJack = std::make_unique<PrivateJack>();
    ASSERT_TRUE(fJack->IsReady()) << fJack->Log();
    std::unique_ptr<ChildProcess> again = StartSynth("synth2.log");
    bigtime_t portShown = system_time();
    // The service tries the server once a second; then the next check links.
    ASSERT_TRUE(WaitUntil([&] { return checker.LinkedId() > 0; }, kLinkBound));
    std::printf("linked again %lld us after the synthesizer's port showed on the new server\n",
        static_cast<long long>(checker.LinkedSince() - portShown));
    EXPECT_NE(checker.LinkedId(), first);
    EXPECT_LE(checker.LongestCall(), kCheckBound);
}

}   // namespace
