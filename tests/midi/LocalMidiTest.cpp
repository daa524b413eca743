// The MIDI kit inside one process: local producers, local consumers, the
// roster and the reference counting that keeps endpoints alive.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include <MidiLocalProducer.h>
#include <MidiRoster.h>

#include "MidiTestSupport.h"
#include "RecordingConsumer.h"

namespace {

using Bytes = std::vector<uchar>;

// Each test starts with one producer and one consumer that are neither connected nor registered,
// so it makes whatever links it needs itself. Members go in reverse order, which keeps the JACK
// setting in place until both endpoint references have been given up.
class LocalMidiTest : public ::testing::Test {
protected:
    NoJackServer fNoJack;
    EndpointRef<BMidiLocalProducer> fProducer{new BMidiLocalProducer("producer")};
    EndpointRef<RecordingConsumer> fConsumer{new RecordingConsumer("consumer")};
};

// One row of the table below: a spray call, the exact bytes Data() should see, and the hook text.
// The text omits the " @time" ending, because the stamp depends on the row's index and is appended
// during the comparison.
struct SprayCase {
    const char* what;
    std::function<void(const BMidiLocalProducer&, bigtime_t)> spray;
    Bytes wire;
    std::string hook;
};

TEST_F(LocalMidiTest, EverySprayArrivesAsItsMessageWithItsTimeStampInOrder)
{
    uchar sysex[] = {0x7E, 0x7F, 0x09, 0x01};
    uchar raw[] = {0x92, 1, 2};
    // The status byte joins the message kind in its high half with the channel in its low half, so
    // a note on for channel 9 is 0x99. System exclusive is sprayed as bare payload: the wire form
    // gains 0xF0 and 0xF7, while the hook sees the payload alone.
    const std::vector<SprayCase> cases = {
        {"note on", [](auto& p, bigtime_t t) { p.SprayNoteOn(9, 36, 100, t); },
            {0x99, 36, 100}, "NoteOn 9 36 100"},
        {"note off", [](auto& p, bigtime_t t) { p.SprayNoteOff(0, 60, 64, t); },
            {0x80, 60, 64}, "NoteOff 0 60 64"},
        {"key pressure", [](auto& p, bigtime_t t) { p.SprayKeyPressure(15, 60, 10, t); },
            {0xAF, 60, 10}, "KeyPressure 15 60 10"},
        {"control change", [](auto& p, bigtime_t t) { p.SprayControlChange(3, 7, 127, t); },
            {0xB3, 7, 127}, "ControlChange 3 7 127"},
        {"program change", [](auto& p, bigtime_t t) { p.SprayProgramChange(2, 5, t); },
            {0xC2, 5}, "ProgramChange 2 5"},
        {"channel pressure", [](auto& p, bigtime_t t) { p.SprayChannelPressure(4, 90, t); },
            {0xD4, 90}, "ChannelPressure 4 90"},
        {"pitch bend", [](auto& p, bigtime_t t) { p.SprayPitchBend(1, 0x00, 0x40, t); },
            {0xE1, 0x00, 0x40}, "PitchBend 1 0 64"},
        {"system exclusive",
            [&](auto& p, bigtime_t t) { p.SpraySystemExclusive(sysex, sizeof sysex, t); },
            {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, "SystemExclusive 126 127 9 1"},
        {"raw data", [&](auto& p, bigtime_t t) { p.SprayData(raw, sizeof raw, true, t); },
            {0x92, 1, 2}, "NoteOn 2 1 2"},
        {"data bytes above 127 become 127",
            [](auto& p, bigtime_t t) { p.SprayNoteOn(0, 200, 255, t); },
            {0x90, 127, 127}, "NoteOn 0 127 127"},
    };
    ASSERT_EQ(fProducer->Connect(fConsumer.get()), B_OK);
    // Row i is sprayed with time base + i, so every event carries its own stamp and row 3 must
    // arrive with 1000000003. A swapped, lost or altered stamp then shows up in the loop below.
    const bigtime_t base = 1'000'000'000;
    for (size_t i = 0; i < cases.size(); i++)
        cases[i].spray(*fProducer, base + static_cast<bigtime_t>(i));

    // Delivery runs in another thread, so the lists are read only after all rows have arrived.
    // Each hook is recorded before its event counts, which makes the hook list complete by then
    // too.
    ASSERT_TRUE(fConsumer->WaitForEvents(cases.size()));
    std::vector<ReceivedEvent> events = fConsumer->Events();
    std::vector<std::string> hooks = fConsumer->Hooks();
    ASSERT_EQ(events.size(), cases.size());
    ASSERT_EQ(hooks.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        bigtime_t stamp = base + static_cast<bigtime_t>(i);
        EXPECT_EQ(events[i].bytes, cases[i].wire);
        EXPECT_EQ(events[i].time, stamp);
        EXPECT_EQ(hooks[i], cases[i].hook + " @" + std::to_string(stamp));
    }
}

TEST_F(LocalMidiTest, WhatIsNotMidiIsDroppedAndTheStreamStaysIntact)
{
    // Each array breaks one rule: a payload byte with its high bit set, a status byte where data
    // belongs, a note one byte short, data without a status, and a system exclusive with no 0xF7
    // at its end.
    uchar highSysex[] = {0x01, 0x80};
    uchar dataWithStatus[] = {0x90, 0x90, 0x10};
    uchar shortNote[] = {0x90, 0x10};
    uchar noStatus[] = {0x10, 0x20, 0x30};
    uchar openSysex[] = {0xF0, 0x01, 0x02};
    ASSERT_EQ(fProducer->Connect(fConsumer.get()), B_OK);

    // Channels run from 0 to 15, so 16 is the first one out of range.
    fProducer->SprayNoteOn(16, 36, 100);
    fProducer->SprayControlChange(255, 1, 1);
    fProducer->SpraySystemExclusive(highSysex, sizeof highSysex);
    fProducer->SprayData(dataWithStatus, sizeof dataWithStatus);
    fProducer->SprayData(shortNote, sizeof shortNote);
    fProducer->SprayData(noStatus, sizeof noStatus);
    fProducer->SprayData(openSysex, sizeof openSysex);
    // A null pointer with a nonzero length must be refused before anything reads through it.
    fProducer->SprayData(nullptr, 3);
    // Events keep their order, so the sentinel comes after anything that
    // slipped through.
    fProducer->SprayNoteOff(5, 1, 2, 77);

    ASSERT_TRUE(fConsumer->WaitForEvents(1));
    std::vector<ReceivedEvent> events = fConsumer->Events();
    // Exactly one event means all eight bad sprays vanished, and its intact bytes show that none
    // left a fragment behind. 0x85 is a note off on channel 5.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, (Bytes{0x85, 1, 2}));
}

// The channel names the spraying thread, and the two data bytes carry the sequence number in base
// 128: i = 300 becomes note 44 with velocity 2, read back as 2 * 128 + 44.
TEST_F(LocalMidiTest, SpraysFromManyThreadsArriveInTheConsumersThreadEachInItsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    ASSERT_EQ(fProducer->Connect(fConsumer.get()), B_OK);
    std::vector<std::thread> sprayers;
    std::set<std::thread::id> sprayerIds;
    for (int thread = 0; thread < kThreads; thread++) {
        sprayers.emplace_back([this, thread] {
            for (int i = 0; i < kEach; i++)
                fProducer->SprayNoteOn(thread, i % 128, i / 128, thread * kEach + i);
        });
        // The id is taken before the join, since a joined std::thread reports only the default id.
        sprayerIds.insert(sprayers.back().get_id());
    }
    for (auto& sprayer : sprayers)
        sprayer.join();

    ASSERT_TRUE(fConsumer->WaitForEvents(kThreads * kEach));
    std::vector<ReceivedEvent> events = fConsumer->Events();
    ASSERT_EQ(events.size(), size_t(kThreads * kEach));
    // Holds the sequence number expected next from each thread. How the threads interleave is up
    // to the scheduler, so order is checked only within each one.
    std::vector<int> next(kThreads, 0);
    std::set<std::thread::id> deliverers;
    for (const ReceivedEvent& event : events) {
        int thread = event.bytes[0] & 0x0F;
        int sequence = event.bytes[2] * 128 + event.bytes[1];
        // Stops the test before a wrong channel could index past the end of next.
        ASSERT_LT(thread, kThreads);
        EXPECT_EQ(sequence, next[thread]) << "thread " << thread << " out of order";
        EXPECT_EQ(event.time, thread * kEach + sequence);
        next[thread] = sequence + 1;
        deliverers.insert(event.thread);
    }
    // One thread delivered everything, and it was neither a sprayer nor the test's own thread.
    ASSERT_EQ(deliverers.size(), 1u);
    EXPECT_EQ(sprayerIds.count(*deliverers.begin()), 0u);
    EXPECT_NE(*deliverers.begin(), std::this_thread::get_id());
}

TEST_F(LocalMidiTest, ConnectionsReachEveryConsumerUntilDisconnected)
{
    EndpointRef<RecordingConsumer> second(new RecordingConsumer("second"));
    ASSERT_EQ(fProducer->Connect(fConsumer.get()), B_OK);
    ASSERT_EQ(fProducer->Connect(second.get()), B_OK);
    fProducer->SprayNoteOn(0, 1, 1);
    // Disconnects without waiting for the first note to be delivered, so the test also covers an
    // event that may still be queued at that moment.
    ASSERT_EQ(fProducer->Disconnect(fConsumer.get()), B_OK);
    fProducer->SprayNoteOn(0, 2, 2);
    fProducer->SprayNoteOn(0, 3, 3);

    // The second consumer gets all three notes, so dropping one connection leaves the other
    // untouched.
    ASSERT_TRUE(second->WaitForEvents(3));
    EXPECT_EQ(second->Events().size(), 3u);
    // Sprays queue their events before they return: the note from before the
    // disconnect is on its way, and nothing after it can be.
    ASSERT_TRUE(fConsumer->WaitForEvents(1));
    std::vector<ReceivedEvent> first = fConsumer->Events();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].bytes, (Bytes{0x90, 1, 1}));
    EXPECT_FALSE(fProducer->IsConnected(fConsumer.get()));
    EXPECT_TRUE(fProducer->IsConnected(second.get()));
}

TEST_F(LocalMidiTest, ConnectRefusesNothingAndInvalidAndKeepsOneConnectionPerConsumer)
{
    EXPECT_EQ(fProducer->Connect(nullptr), B_BAD_VALUE);
    // Disconnecting a consumer that was not connected is an error, not a silent success.
    EXPECT_EQ(fProducer->Disconnect(fConsumer.get()), B_ERROR);

    // Going through Register() first is needed to make the consumer invalid, because Unregister()
    // fails on an endpoint that was never registered.
    ASSERT_EQ(fConsumer->Register(), B_OK);
    ASSERT_EQ(fConsumer->Unregister(), B_OK);
    EXPECT_FALSE(fConsumer->IsValid());
    EXPECT_EQ(fProducer->Connect(fConsumer.get()), B_ERROR);
    EXPECT_FALSE(fProducer->IsConnected(fConsumer.get()));

    ASSERT_EQ(fConsumer->Register(), B_OK);
    EXPECT_EQ(fProducer->Connect(fConsumer.get()), B_OK);
    // Connecting again reports success but adds no second entry, as the count of one below
    // confirms.
    EXPECT_EQ(fProducer->Connect(fConsumer.get()), B_OK);
    // The list hands out its endpoints acquired, so each item taken from it has to be released by
    // the caller.
    BList connections = fProducer->Connections();
    ASSERT_EQ(connections.CountItems(), 1);
    EXPECT_EQ(connections.ItemAt(0), fConsumer.get());
    static_cast<BMidiConsumer*>(connections.ItemAt(0))->Release();
}

TEST_F(LocalMidiTest, AWithdrawnConsumerGetsNothingUntilRegisteredAgain)
{
    ASSERT_EQ(fConsumer->Register(), B_OK);
    ASSERT_EQ(fProducer->Connect(fConsumer.get()), B_OK);
    ASSERT_EQ(fConsumer->Unregister(), B_OK);
    // This note is sprayed while the consumer is withdrawn and must be lost, not held back for
    // later. The connection itself survives: registering again is enough for the next note to
    // arrive, with no new Connect().
    fProducer->SprayNoteOn(0, 1, 1);
    ASSERT_EQ(fConsumer->Register(), B_OK);
    fProducer->SprayNoteOn(0, 2, 2);

    ASSERT_TRUE(fConsumer->WaitForEvents(1));
    std::vector<ReceivedEvent> events = fConsumer->Events();
    // Events keep their order, so had the first note been queued it would have been seen ahead of
    // this one.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, (Bytes{0x90, 2, 2}));
}

TEST_F(LocalMidiTest, AnEndpointLivesUntilItsLastReferenceGoes)
{
    std::atomic<bool> destroyed{false};
    // A raw pointer, because this test counts references by hand. Three exist once the list is
    // fetched: the maker's, the connection's and the list's.
    auto* consumer = new RecordingConsumer("counted", &destroyed);
    ASSERT_EQ(fProducer->Connect(consumer), B_OK);

    BList connections = fProducer->Connections();
    ASSERT_EQ(connections.CountItems(), 1);
    consumer->Release();   // the maker's reference
    EXPECT_FALSE(destroyed.load()) << "the connection and the list still hold it";
    static_cast<BMidiConsumer*>(connections.ItemAt(0))->Release();
    EXPECT_FALSE(destroyed.load()) << "the connection still holds it";

    // Only the connection keeps the consumer alive here, and it must still work as usual.
    fProducer->SprayNoteOn(0, 1, 1);
    ASSERT_TRUE(consumer->WaitForEvents(1));
    // This gives up the last reference, so the destructor has run by the time the call returns and
    // the pointer must not be used afterwards.
    ASSERT_EQ(fProducer->Disconnect(consumer), B_OK);
    EXPECT_TRUE(destroyed.load());
}

TEST_F(LocalMidiTest, TheRosterListsRegisteredEndpointsByRisingIdAndHandsThemOutAcquired)
{
    std::atomic<bool> destroyed{false};
    auto* counted = new RecordingConsumer("counted", &destroyed);
    ASSERT_EQ(fConsumer->Register(), B_OK);
    ASSERT_EQ(counted->Register(), B_OK);
    ASSERT_EQ(fProducer->Register(), B_OK);
    EXPECT_GT(fConsumer->ID(), 0);
    EXPECT_NE(fConsumer->ID(), counted->ID());
    EXPECT_NE(fConsumer->ID(), fProducer->ID());

    std::vector<BMidiConsumer*> consumers;
    // The walk's cursor: it starts at 0, below any registered id, and each call moves it to the id
    // of the endpoint returned. Every endpoint returned carries a reference that the test gives
    // back further down.
    int32 id = 0;
    int32 lastId = 0;
    while (BMidiConsumer* consumer = BMidiRoster::NextConsumer(&id)) {
        EXPECT_GT(id, lastId);
        EXPECT_EQ(consumer->ID(), id);
        EXPECT_TRUE(consumer->IsConsumer());
        lastId = id;
        consumers.push_back(consumer);
    }
    // The registered producer must not appear here, nor any consumer from outside the process.
    ASSERT_EQ(consumers.size(), 2u);
    EXPECT_EQ(consumers[0], fConsumer.get());
    EXPECT_EQ(consumers[1], counted);

    counted->Release();
    EXPECT_FALSE(destroyed.load()) << "the walk's reference is still out";
    // The maker's reference is already gone, so this one is the last and destroys the endpoint
    // without an Unregister() call.
    consumers[1]->Release();
    EXPECT_TRUE(destroyed.load());
    consumers[0]->Release();
    EXPECT_EQ(BMidiRoster::FindConsumer(lastId), nullptr) << "a destroyed endpoint is unlisted";

    // Back to 0 for a walk over the producers; calling again from the producer's id then finds the
    // end.
    id = 0;
    BMidiProducer* producer = BMidiRoster::NextProducer(&id);
    ASSERT_EQ(producer, fProducer.get());
    producer->Release();
    EXPECT_EQ(BMidiRoster::NextProducer(&id), nullptr);
    // Looking up a producer's id as a consumer finds nothing, even though the id is registered.
    EXPECT_EQ(BMidiRoster::FindConsumer(fProducer->ID()), nullptr);

    BMidiConsumer* found = BMidiRoster::FindConsumer(fConsumer->ID());
    EXPECT_EQ(found, fConsumer.get());
    if (found != nullptr)
        found->Release();
}

TEST_F(LocalMidiTest, UnregisteringUnlistsAndInvalidatesRegisteringRestores)
{
    // The failed call must leave the endpoint valid; only withdrawing a registered one invalidates
    // it.
    EXPECT_EQ(fConsumer->Unregister(), B_ERROR) << "never registered";
    EXPECT_TRUE(fConsumer->IsValid());
    ASSERT_EQ(fConsumer->Register(), B_OK);
    EXPECT_TRUE(fConsumer->IsRegistered());

    ASSERT_EQ(fConsumer->Unregister(), B_OK);
    EXPECT_FALSE(fConsumer->IsValid());
    EXPECT_FALSE(fConsumer->IsRegistered());
    EXPECT_EQ(BMidiRoster::FindEndpoint(fConsumer->ID()), nullptr);

    ASSERT_EQ(fConsumer->Register(), B_OK);
    EXPECT_TRUE(fConsumer->IsValid());
    // A successful lookup returns an acquired endpoint, hence the release below.
    BMidiEndpoint* found = BMidiRoster::FindEndpoint(fConsumer->ID());
    EXPECT_EQ(found, fConsumer.get());
    if (found != nullptr)
        found->Release();
}

TEST_F(LocalMidiTest, ALocalEndpointCanBeRenamed)
{
    EXPECT_STREQ(fConsumer->Name(), "consumer");
    // The consumer is never registered in this test, so renaming cannot depend on that.
    EXPECT_EQ(fConsumer->SetName("renamed"), B_OK);
    EXPECT_STREQ(fConsumer->Name(), "renamed");
    EXPECT_TRUE(fConsumer->IsLocal());
    EXPECT_FALSE(fConsumer->IsRemote());
    EXPECT_TRUE(fProducer->IsProducer());
    EXPECT_FALSE(fProducer->IsConsumer());
}

}   // namespace
