// The MIDI kit on a JACK server of the test's own, with a JACK client of
// the test standing in for the synthesizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <thread>

#include <MidiRoster.h>
#include <OS.h>

#include "JackMidiReceiver.h"
#include "MIDIProducer.h"
#include "MidiTestSupport.h"
#include "PrivateJack.h"
#include "RecordingConsumer.h"
#include "SynthLink.h"

namespace {

using namespace std::chrono_literals;

// The kit opens its JACK client in the background and retries once a
// second; on a machine busy with a parallel test run that can take several
// tries.
constexpr auto kLinkBound = 20s;
// How often the program runs its link check.
constexpr auto kCheckInterval = 100ms;

class JackMidiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateJack::IsInstalled())
            GTEST_SKIP() << "jackd is not installed on this machine";
        ASSERT_TRUE(fJack.IsReady()) << fJack.Log();
    }

    void TearDown() override
    {
        if (HasFailure())
            std::printf("jackd's log:\n%s\n", fJack.Log().c_str());
    }

    // Runs the link check as the program does until it links, bounded.
    bool LinkWithin(std::chrono::milliseconds bound = kLinkBound)
    {
        auto deadline = std::chrono::steady_clock::now() + bound;
        while (!FindKlangwerk(fProducer.get())) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(kCheckInterval);
        }
        return true;
    }

    int32 CountConnections() const
    {
        BList connections = fProducer->Connections();
        for (int32 i = 0; i < connections.CountItems(); i++)
            static_cast<BMidiConsumer*>(connections.ItemAt(i))->Release();
        return connections.CountItems();
    }

    // The names of the system consumers once there are `count`, bounded.
    std::vector<std::string> RemoteConsumerNames(size_t count)
    {
        auto deadline = std::chrono::steady_clock::now() + kLinkBound;
        std::vector<std::string> names;
        do {
            names.clear();
            int32 id = 0;
            while (BMidiConsumer* consumer = BMidiRoster::NextConsumer(&id)) {
                if (consumer->IsRemote() && consumer->IsValid())
                    names.push_back(consumer->Name());
                consumer->Release();
            }
            if (names.size() >= count)
                break;
            std::this_thread::sleep_for(kCheckInterval);
        } while (std::chrono::steady_clock::now() < deadline);
        return names;
    }

    // Declared first, so the server outlives everything below.
    PrivateJack fJack;
    EndpointRef<MIDIProducer> fProducer{new MIDIProducer};
};

TEST_F(JackMidiTest, TheLinkCheckFindsTheSynthsClientAndItsNotesArrive)
{
    JackMidiReceiver synth(fJack, "Klangwerk");
    ASSERT_TRUE(synth.IsReady());
    ASSERT_TRUE(LinkWithin());

    BMidiConsumer* consumer = fProducer->Consumer();
    ASSERT_NE(consumer, nullptr);
    EXPECT_STREQ(consumer->Name(), "Klangwerk");
    EXPECT_TRUE(consumer->IsRemote());
    // The server shows a new connection to its clients a period later.
    auto deadline = std::chrono::steady_clock::now() + kLinkBound;
    while (synth.ConnectionsOf(0).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(synth.ConnectionsOf(0), std::vector<std::string>{"Tamborix:Tamborix"});
    EXPECT_TRUE(FindKlangwerk(fProducer.get()));
    EXPECT_EQ(CountConnections(), 1);

    fProducer->SprayNoteOn(10, 36, 100, system_time());
    fProducer->SprayNoteOff(10, 36, 64, system_time());
    ASSERT_TRUE(synth.WaitForEvents(2));
    std::vector<JackMidiReceiver::Event> events = synth.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].bytes, (std::vector<uint8_t>{0x99, 36, 100}));
    EXPECT_EQ(events[1].bytes, (std::vector<uint8_t>{0x89, 36, 64}));
}

TEST_F(JackMidiTest, EventsLeaveOnePeriodAfterTheirTimeStamps)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer slows every wake-up too much for millisecond timing to mean anything";
#endif
    constexpr int kNotes = 21;
    constexpr bigtime_t kSpacing = 5000;
    constexpr bigtime_t kPeriod = 1000000LL * PrivateJack::kPeriod / PrivateJack::kSampleRate;
    // Frame rounding can put an event a frame early; more than that means
    // a stamp was ignored or mapped to the wrong period.
    constexpr bigtime_t kEarliest = kPeriod - 50;
    // Between the kit's process callback and the receiver's in the same
    // period lie only the server's hand-over (about 100 us measured). A
    // busy machine stalls periods by milliseconds (up to 17 ms measured,
    // even in real time) and so delays single events, but not all of them:
    // the best one shows where the stamps were mapped.
    constexpr bigtime_t kBestLatest = kPeriod + 500;
    JackMidiReceiver synth(fJack, "Klangwerk");
    ASSERT_TRUE(synth.IsReady());
    ASSERT_TRUE(LinkWithin());

    // Stamped ahead and sprayed in one burst: only the stamps can space them.
    bigtime_t start = system_time() + 50000;
    for (int i = 0; i < kNotes; i++)
        fProducer->SprayNoteOn(10, 36, 1 + i, start + i * kSpacing);
    ASSERT_TRUE(synth.WaitForEvents(kNotes));

    std::vector<JackMidiReceiver::Event> events = synth.Events();
    ASSERT_EQ(events.size(), size_t(kNotes));
    std::vector<bigtime_t> lateness;
    for (int i = 0; i < kNotes; i++) {
        EXPECT_EQ(events[i].bytes[2], 1 + i) << "out of order";
        lateness.push_back(events[i].time - (start + i * kSpacing));
    }
    std::string measured;
    for (bigtime_t late : lateness)
        measured += " " + std::to_string(late);
    std::printf("lateness after the stamps (us):%s\n", measured.c_str());
    bigtime_t best = *std::min_element(lateness.begin(), lateness.end());
    EXPECT_GE(best, kEarliest);
    EXPECT_LE(best, kBestLatest);
}

TEST_F(JackMidiTest, AConsumerIsNamedAfterItsClientAndLaterPortsAfterThePort)
{
    JackMidiReceiver multi(fJack, "Multi", {"first", "second", "third"});
    ASSERT_TRUE(multi.IsReady());
    std::vector<std::string> names = RemoteConsumerNames(3);
    EXPECT_EQ(names, (std::vector<std::string>{"Multi", "Multi:second", "Multi:third"}));
}

TEST_F(JackMidiTest, ARestartedSynthIsANewConsumerAndIsLinkedAgain)
{
    auto synth = std::make_unique<JackMidiReceiver>(fJack, "Klangwerk");
    ASSERT_TRUE(synth->IsReady());
    ASSERT_TRUE(LinkWithin());
    ASSERT_NE(fProducer->Consumer(), nullptr);
    EndpointRef<BMidiConsumer> old(fProducer->Consumer());
    old->Acquire();
    int32 oldId = old->ID();

    synth->Close();
    auto deadline = std::chrono::steady_clock::now() + kLinkBound;
    while (old->IsValid() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kCheckInterval);
    EXPECT_FALSE(old->IsValid());
    EXPECT_FALSE(FindKlangwerk(fProducer.get()));

    synth = std::make_unique<JackMidiReceiver>(fJack, "Klangwerk");
    ASSERT_TRUE(synth->IsReady());
    ASSERT_TRUE(LinkWithin());
    ASSERT_NE(fProducer->Consumer(), nullptr);
    EXPECT_NE(fProducer->Consumer()->ID(), oldId);
    fProducer->SprayNoteOn(10, 38, 90, system_time());
    ASSERT_TRUE(synth->WaitForEvents(1));
    EXPECT_EQ(synth->Events()[0].bytes, (std::vector<uint8_t>{0x99, 38, 90}));
}

TEST_F(JackMidiTest, WhenTheServerGoesItsConsumersTurnInvalid)
{
    JackMidiReceiver synth(fJack, "Klangwerk");
    ASSERT_TRUE(synth.IsReady());
    ASSERT_TRUE(LinkWithin());
    ASSERT_NE(fProducer->Consumer(), nullptr);
    EndpointRef<BMidiConsumer> consumer(fProducer->Consumer());
    consumer->Acquire();

    synth.Close();
    fJack.Stop();
    auto deadline = std::chrono::steady_clock::now() + kLinkBound;
    while (consumer->IsValid() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kCheckInterval);
    EXPECT_FALSE(consumer->IsValid());
    EXPECT_FALSE(FindKlangwerk(fProducer.get()));
    fProducer->SprayNoteOn(10, 36, 100, system_time());   // goes nowhere, and returns
}

TEST(JackMidiWithoutServerTest, TheRosterOffersNoJackConsumersAndNothingWaits)
{
    NoJackServer noJack;
    EndpointRef<MIDIProducer> producer(new MIDIProducer);
    for (int check = 0; check < 3; check++)
        EXPECT_FALSE(FindKlangwerk(producer.get()));
    int32 id = 0;
    while (BMidiConsumer* consumer = BMidiRoster::NextConsumer(&id)) {
        ADD_FAILURE() << "unexpected consumer " << consumer->Name();
        consumer->Release();
    }
    producer->SprayNoteOn(10, 36, 100, system_time());
}

}   // namespace
