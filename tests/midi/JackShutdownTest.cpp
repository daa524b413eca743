// The JACK service ends promptly whatever its server did: stopped or killed
// under a connected client, just before the end or a moment earlier.
//
// Each run happens in a process of its own (this test program, run again
// for one hidden case), so that a close that hangs fails the run at a
// bound instead of holding the whole test program until CTest gives up,
// and so that the process's own exit, where the hang was first seen, is
// part of every run.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <MidiLocalProducer.h>
#include <OS.h>

#include "ChildProcess.h"
#include "JackMidi.h"
#include "JackMidiReceiver.h"
#include "MidiRegistry.h"
#include "MidiTestSupport.h"
#include "PrivateJack.h"
#include "RecordingConsumer.h"
#include "SystemConsumer.h"
#include "TempDirectory.h"

namespace {

using namespace std::chrono_literals;

constexpr char kModeVariable[] = "TBX_JACK_SHUTDOWN_RUN";
constexpr int kRoundsPerRun = 8;
constexpr int kRuns = 3;
// A run starts a server per round; on a machine busy with a parallel test
// run a start can take seconds.
constexpr int kRunBoundMs = 240000;
constexpr bigtime_t kCloseBound = 1000000;
constexpr auto kLinkBound = 20s;

// The consumer `service` publishes for the synthesizer's port, acquired.
SystemConsumer* wait_for_consumer(MidiService& service)
{
    auto deadline = std::chrono::steady_clock::now() + kLinkBound;
    while (std::chrono::steady_clock::now() < deadline) {
        service.Refresh();
        int32 id = 0;
        while (BMidiEndpoint* endpoint = MidiRegistry::Get().Next(&id, MidiRegistry::Kind::kConsumer)) {
            auto* consumer = static_cast<BMidiConsumer*>(endpoint);
            if (consumer->IsRemote() && &static_cast<SystemConsumer*>(consumer)->Service() == &service
                && std::string(consumer->Name()) == "Klangwerk" && consumer->IsValid())
                return static_cast<SystemConsumer*>(consumer);
            consumer->Release();
        }
        std::this_thread::sleep_for(20ms);
    }
    return nullptr;
}

// One round: a linked service, the synthesizer leaving (so the server's
// notices about it are under way), the server stopped or killed, then,
// after `delay`, the service's end.
void run_round(bool kill, std::chrono::milliseconds delay)
{
    PrivateJack jack;
    ASSERT_TRUE(jack.IsReady()) << jack.Log();
    auto service = std::make_unique<JackMidi>(MidiRegistry::Get());
    JackMidiReceiver synth(jack, "Klangwerk");
    ASSERT_TRUE(synth.IsReady());
    EndpointRef<SystemConsumer> consumer(wait_for_consumer(*service));
    ASSERT_NE(consumer, nullptr);
    EndpointRef<BMidiLocalProducer> producer(new BMidiLocalProducer("Tamborix"));
    ASSERT_EQ(producer->Connect(consumer.get()), B_OK);
    producer->SprayNoteOn(9, 36, 100, system_time());

    // The synthesizer and the producer's port go just before the server:
    // the server's notices about them, and those it sends while it shuts
    // down, are then still on their way to the service's client.
    synth.Close();
    producer->Disconnect(consumer.get());
    service->ProducerEnded(*producer);
    if (kill)
        ::kill(jack.Pid(), SIGKILL);
    jack.Stop();
    std::this_thread::sleep_for(delay);

    bigtime_t start = system_time();
    service.reset();
    bigtime_t took = system_time() - start;
    EXPECT_LT(took, kCloseBound) << "the service took " << took << " us to end";
}

// The hidden case a run executes; skipped in the ordinary suite.
TEST(JackShutdownRun, RoundsOfServerEndsUnderALinkedService)
{
    const char* mode = std::getenv(kModeVariable);
    if (mode == nullptr)
        GTEST_SKIP() << "runs only inside JackShutdownTest";
    const bool kill = std::string(mode) == "kill";
    const std::chrono::milliseconds delays[] = {0ms, 1ms, 3ms, 10ms, 30ms, 100ms};
    for (int round = 0; round < kRoundsPerRun; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        run_round(kill, delays[round % std::size(delays)]);
        if (HasFatalFailure())
            return;
    }
}

class JackShutdownTest : public ::testing::TestWithParam<const char*> {};

TEST_P(JackShutdownTest, TheServiceEndsWithinASecondAfterItsServerWent)
{
    if (!PrivateJack::IsInstalled())
        GTEST_SKIP() << "jackd is not installed on this machine";
    TempDirectory directory;
    ASSERT_TRUE(directory.IsValid());
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (int run = 0; run < kRuns; run++) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string log = directory / ("run" + std::to_string(run) + ".log");
        int status = -1;
        {
            ScopedEnvironment mode(kModeVariable, GetParam());
            ChildProcess child({self, "--gtest_filter=JackShutdownRun.*"}, log,
                ChildProcess::Input::kNone, ChildProcess::Lifetime::kEndsWithCaller);
            ASSERT_TRUE(child.Started());
            ASSERT_TRUE(child.WaitForExit(kRunBoundMs, &status))
                << "the run hung; its output:\n" << child.Log();
            EXPECT_EQ(status, 0) << child.Log();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StoppedOrKilled, JackShutdownTest, ::testing::Values("term", "kill"));

}   // namespace
