// The program's producer (channels counted from 1) and the check that keeps
// it linked to the synthesizer's consumer, with in-process consumers
// standing in for the synthesizer.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include <MidiRoster.h>

#include "MIDIProducer.h"
#include "MidiTestSupport.h"
#include "RecordingConsumer.h"
#include "SynthLink.h"

namespace {

using Bytes = std::vector<uchar>;
using SynthRef = EndpointRef<RecordingConsumer>;

// The producer is held as a field for the whole test, so it outlives the locals of the test body,
// including the flags and consumers made there.
class SynthLinkTest : public ::testing::Test {
protected:
    // Registers the consumer so that a walk of the roster can meet it. EXPECT is used because
    // gtest's ASSERT macros only compile in functions returning void. The caller must hold the
    // returned reference for as long as the consumer has to stay findable, and a given flag must
    // outlive the consumer.
    static SynthRef MakeSynth(const char* name, std::atomic<bool>* destroyed = nullptr)
    {
        SynthRef synth(new RecordingConsumer(name, destroyed));
        EXPECT_EQ(synth->Register(), B_OK);
        return synth;
    }

    // Connections() hands out a reference on each endpoint it lists, and each is given back here.
    // Otherwise counting would keep consumers alive and the tests that watch their destruction
    // would fail. The list still holds its pointers afterwards, so its count stays right.
    int32 CountConnections() const
    {
        BList connections = fProducer->Connections();
        for (int32 i = 0; i < connections.CountItems(); i++)
            static_cast<BMidiConsumer*>(connections.ItemAt(i))->Release();
        return connections.CountItems();
    }

    NoJackServer fNoJack;
    EndpointRef<MIDIProducer> fProducer{new MIDIProducer};
};

// One call on the producer and the exact bytes it must put on the wire; the second argument of
// spray is the time stamp.
struct ChannelCase {
    const char* what;
    std::function<void(const MIDIProducer&, bigtime_t)> spray;
    Bytes wire;
};

TEST_F(SynthLinkTest, TheProducerCountsChannelsFromOne)
{
    // The low four bits of the status byte carry the channel counted from 0, so channel 10 gives
    // 0x90 + 9 = 0x99 and channel 16 ends in F. Channels 1 and 16 cover both ends of the range.
    const std::vector<ChannelCase> cases = {
        {"note on, channel 10", [](auto& p, bigtime_t t) { p.SprayNoteOn(10, 36, 100, t); },
            {0x99, 36, 100}},
        {"note off, channel 10", [](auto& p, bigtime_t t) { p.SprayNoteOff(10, 36, 100, t); },
            {0x89, 36, 100}},
        {"note on, channel 1", [](auto& p, bigtime_t t) { p.SprayNoteOn(1, 38, 1, t); },
            {0x90, 38, 1}},
        {"note on, channel 16", [](auto& p, bigtime_t t) { p.SprayNoteOn(16, 42, 127, t); },
            {0x9F, 42, 127}},
        {"program change", [](auto& p, bigtime_t t) { p.ProgramChange(1, 5, t); }, {0xC0, 5}},
        {"pitch bend", [](auto& p, bigtime_t t) { p.PitchBend(16, 0x11, 0x22, t); },
            {0xEF, 0x11, 0x22}},
        {"channel pressure", [](auto& p, bigtime_t t) { p.ChannelPressure(10, 77, t); },
            {0xD9, 77}},
    };
    SynthRef consumer(new RecordingConsumer("wire"));
    // The qualified call goes straight to the base class, so the producer's own Connect() plays no
    // part in this test.
    ASSERT_EQ(fProducer->BMidiProducer::Connect(consumer.get()), B_OK);
    // Channels 0 and 17 do not exist: nothing may go out for them.
    fProducer->SprayNoteOn(0, 36, 100, 1);
    fProducer->SprayNoteOff(17, 36, 100, 1);
    fProducer->ProgramChange(0, 1, 1);
    // Every case gets its own time, base + i, so the check below also shows that each stamp
    // arrives unchanged and with its own event.
    const bigtime_t base = 5'000'000;
    for (size_t i = 0; i < cases.size(); i++)
        cases[i].spray(*fProducer, base + static_cast<bigtime_t>(i));

    // Events arrive on the consumer's own thread, so the test has to wait. The three refused calls
    // came first; had one gone out, it would stand at the front of the list and shift every
    // comparison.
    ASSERT_TRUE(consumer->WaitForEvents(cases.size()));
    std::vector<ReceivedEvent> events = consumer->Events();
    ASSERT_EQ(events.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(events[i].bytes, cases[i].wire);
        EXPECT_EQ(events[i].time, base + static_cast<bigtime_t>(i));
    }
}

TEST_F(SynthLinkTest, TheProducerIsTamborixAndIsNotPublished)
{
    EXPECT_STREQ(fProducer->Name(), "Tamborix");
    EXPECT_FALSE(fProducer->IsRegistered());
    int32 id = 0;
    // An id of 0 starts the walk at the beginning of the roster, so nullptr means that no
    // published producer is found at all.
    EXPECT_EQ(BMidiRoster::NextProducer(&id), nullptr);
    EXPECT_EQ(fProducer->Consumer(), nullptr);
}

TEST_F(SynthLinkTest, WithoutASynthTheProducerStaysUnconnected)
{
    // With a consumer of another name in the roster, the check has a candidate to turn down and
    // does not fail merely because the roster is empty.
    SynthRef other = MakeSynth("Some Other Synth");
    EXPECT_FALSE(FindKlangwerk(fProducer.get()));
    EXPECT_EQ(fProducer->Consumer(), nullptr);
    EXPECT_EQ(CountConnections(), 0);
    EXPECT_FALSE(FindKlangwerk(nullptr));
}

TEST_F(SynthLinkTest, TheFirstCheckConnectsAndASecondCheckKeepsTheLinkAsItIs)
{
    SynthRef synth = MakeSynth("Klangwerk");
    ASSERT_TRUE(FindKlangwerk(fProducer.get()));
    EXPECT_EQ(fProducer->Consumer(), synth.get());
    EXPECT_EQ(CountConnections(), 1);

    // A newer synthesizer would win a walk of the roster; a standing link
    // means no walk happens.
    SynthRef newer = MakeSynth("Klangwerk");
    EXPECT_TRUE(FindKlangwerk(fProducer.get()));
    EXPECT_EQ(fProducer->Consumer(), synth.get());
    EXPECT_EQ(CountConnections(), 1);

    // Data must still reach the first synthesizer after the second check, which an intact
    // Consumer() pointer alone would not prove.
    fProducer->SprayNoteOn(10, 36, 100, 42);
    ASSERT_TRUE(synth->WaitForEvents(1));
    EXPECT_EQ(synth->Events()[0].bytes, (Bytes{0x99, 36, 100}));
    EXPECT_EQ(synth->Events()[0].time, 42);
}

TEST_F(SynthLinkTest, OnlyTheExactNameIsConnected)
{
    // These names catch comparisons by prefix, after trimming, or without regard to case, as well
    // as a name with a port suffix and an empty one.
    const char* names[] = {"Klangwerk2", "Klangwerk ", " Klangwerk", "klangwerk", "KLANGWERK",
        "Klang", "Klangwerk:midi_01", ""};
    // The vector holds the references, so all the impostors are registered together while the
    // check runs.
    std::vector<SynthRef> impostors;
    for (const char* name : names)
        impostors.push_back(MakeSynth(name));
    EXPECT_FALSE(FindKlangwerk(fProducer.get()));
    EXPECT_EQ(fProducer->Consumer(), nullptr);
    EXPECT_EQ(CountConnections(), 0);
}

TEST_F(SynthLinkTest, ALinkThatTurnedInvalidIsRenewedWhenTheSynthIsBack)
{
    SynthRef synth = MakeSynth("Klangwerk");
    ASSERT_TRUE(FindKlangwerk(fProducer.get()));

    // The consumer object lives on through synth, yet the check must report no link: an existing
    // object is not enough, it has to be valid.
    ASSERT_EQ(synth->Unregister(), B_OK);
    EXPECT_FALSE(FindKlangwerk(fProducer.get()));
    fProducer->SprayNoteOn(10, 35, 1, 1);   // lost: nobody valid listens

    ASSERT_EQ(synth->Register(), B_OK);
    EXPECT_TRUE(FindKlangwerk(fProducer.get()));
    // One connection, not two: the stale link must not remain beside the renewed one.
    EXPECT_EQ(CountConnections(), 1);
    fProducer->SprayNoteOn(10, 36, 100, 2);
    ASSERT_TRUE(synth->WaitForEvents(1));
    std::vector<ReceivedEvent> events = synth->Events();
    // The lost note had key 35 and velocity 1, so if it had been delivered after all, it would
    // show up here as an extra first event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, (Bytes{0x99, 36, 100}));
}

TEST_F(SynthLinkTest, ARestartedSynthIsANewConsumerAndTakesOverTheLink)
{
    std::atomic<bool> oldDestroyed{false};
    SynthRef old = MakeSynth("Klangwerk", &oldDestroyed);
    ASSERT_TRUE(FindKlangwerk(fProducer.get()));
    old->Unregister();
    // With the test's reference gone, the producer's link may be the last thing holding the old
    // consumer, so the flag can only turn true once the next check gives that link up.
    old.reset();   // the old synthesizer is gone

    SynthRef restarted = MakeSynth("Klangwerk");
    ASSERT_TRUE(FindKlangwerk(fProducer.get()));
    EXPECT_EQ(fProducer->Consumer(), restarted.get());
    EXPECT_EQ(CountConnections(), 1);
    EXPECT_TRUE(oldDestroyed.load()) << "the dropped link must not keep the old consumer";
}

TEST_F(SynthLinkTest, OfSeveralSynthsTheLastFoundStaysConnected)
{
    SynthRef first = MakeSynth("Klangwerk");
    SynthRef second = MakeSynth("Klangwerk");
    SynthRef last = MakeSynth("Klangwerk");
    ASSERT_TRUE(FindKlangwerk(fProducer.get()));
    EXPECT_EQ(fProducer->Consumer(), last.get());
    // The walk goes on past the first match, and a count of one shows that no earlier match stays
    // connected.
    EXPECT_EQ(CountConnections(), 1);

    fProducer->SprayNoteOn(10, 36, 100, 1);
    fProducer->SprayNoteOff(10, 36, 100, 2);
    ASSERT_TRUE(last->WaitForEvents(2));
    EXPECT_TRUE(first->Events().empty());
    EXPECT_TRUE(second->Events().empty());
}

TEST_F(SynthLinkTest, AFailedConnectLeavesTheProducerUnconnected)
{
    SynthRef synth = MakeSynth("Klangwerk");
    SynthRef withdrawn = MakeSynth("elsewhere");
    ASSERT_EQ(withdrawn->Unregister(), B_OK);
    // A working link is made first, so that the failing Connect() has something to lose: it ends
    // with no consumer, not with the former one.
    ASSERT_EQ(fProducer->Connect(synth.get()), B_OK);

    EXPECT_EQ(fProducer->Connect(withdrawn.get()), B_ERROR);
    EXPECT_EQ(fProducer->Consumer(), nullptr);
    EXPECT_EQ(CountConnections(), 0);
}

TEST_F(SynthLinkTest, TheCheckReleasesAllItDoesNotKeep)
{
    std::atomic<bool> otherDestroyed{false};
    std::atomic<bool> skippedDestroyed{false};
    std::atomic<bool> keptDestroyed{false};
    SynthRef other = MakeSynth("Other", &otherDestroyed);
    SynthRef skipped = MakeSynth("Klangwerk", &skippedDestroyed);
    SynthRef kept = MakeSynth("Klangwerk", &keptDestroyed);
    ASSERT_TRUE(FindKlangwerk(fProducer.get()));
    // The first call walks the roster and the second finds the link standing. Both routes must
    // give back their references.
    ASSERT_TRUE(FindKlangwerk(fProducer.get()));

    // The test drops its own references before looking at the flags, so a consumer still alive is
    // held by the producer or by a reference the check failed to release.
    other.reset();
    skipped.reset();
    kept.reset();
    EXPECT_TRUE(otherDestroyed.load());
    EXPECT_TRUE(skippedDestroyed.load());
    EXPECT_FALSE(keptDestroyed.load()) << "the producer keeps its consumer";

    // This must happen before the test ends: the fixture's producer outlives the local flags, and
    // the kept consumer still refers to one of them.
    fProducer->Disconnect();
    EXPECT_EQ(fProducer->Consumer(), nullptr);
    EXPECT_TRUE(keptDestroyed.load());
}

}   // namespace
