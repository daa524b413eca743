// The queue in front of a local consumer that is slower than its producer:
// bounded, never blocking the producer, dropping the newest events and
// keeping room for the events that end notes.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include <MidiLocalProducer.h>

#include "MidiTestSupport.h"
#include "RecordingConsumer.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kBound = 10s;

// Holds its thread in the first event until the gate opens, so that
// everything sprayed meanwhile waits in the queue.
class StuckConsumer : public RecordingConsumer {
public:
    StuckConsumer() : RecordingConsumer("stuck") {}

    void Data(uchar* data, size_t length, bool atomic, bigtime_t time) override
    {
        {
            std::unique_lock hold(fGateLock);
            if (!fEntered) {
                fEntered = true;
                fGateChanged.notify_all();
                fGateChanged.wait_for(hold, kBound, [this] { return fOpen; });
            }
        }
        RecordingConsumer::Data(data, length, atomic, time);
    }

    bool WaitUntilStuck()
    {
        std::unique_lock hold(fGateLock);
        return fGateChanged.wait_for(hold, kBound, [this] { return fEntered; });
    }

    void Open()
    {
        std::lock_guard hold(fGateLock);
        fOpen = true;
        fGateChanged.notify_all();
    }

private:
    std::mutex fGateLock;
    std::condition_variable fGateChanged;
    bool fEntered = false;
    bool fOpen = false;
};

using Spray = std::function<void(const BMidiLocalProducer&, bigtime_t)>;

class LocalConsumerQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(fProducer->Connect(fConsumer.get()), B_OK);
        fProducer->SprayNoteOn(0, 1, 1, 0);
        ASSERT_TRUE(fConsumer->WaitUntilStuck());
    }

    // Whatever fails, the consumer's thread is let go before it is retired.
    void TearDown() override { fConsumer->Open(); }

    // The time stamps the consumer saw after the event that held it up.
    std::vector<bigtime_t> StampsAfterTheFirst()
    {
        std::vector<bigtime_t> stamps;
        std::vector<ReceivedEvent> events = fConsumer->Events();
        for (size_t i = 1; i < events.size(); i++)
            stamps.push_back(events[i].time);
        return stamps;
    }

    NoJackServer fNoJack;
    EndpointRef<BMidiLocalProducer> fProducer{new BMidiLocalProducer("fast")};
    EndpointRef<StuckConsumer> fConsumer{new StuckConsumer()};
};

void spray_note_on(const BMidiLocalProducer& producer, bigtime_t time)
{
    producer.SprayNoteOn(9, 36, 100, time);
}

} // namespace

TEST_F(LocalConsumerQueueTest, AFullQueueDropsTheNewestAndKeepsItsReserveForNoteOffs)
{
    constexpr size_t kLimit = BMidiLocalConsumer::kQueueLimit;
    constexpr size_t kOrdinary = kLimit - BMidiLocalConsumer::kReleaseReserve;
    std::vector<bigtime_t> expected;
    bigtime_t stamp = 1;

    for (size_t i = 0; i < kOrdinary; i++, stamp++) {
        spray_note_on(*fProducer, stamp);
        expected.push_back(stamp);
    }
    EXPECT_EQ(fConsumer->DroppedEvents(), 0u);

    // Past the ordinary part, only what ends notes is taken.
    const std::vector<std::pair<const char*, Spray>> refused = {
        {"note on", spray_note_on},
        {"control change 7", [](auto& p, bigtime_t t) { p.SprayControlChange(9, 7, 0, t); }},
        {"reset all controllers", [](auto& p, bigtime_t t) { p.SprayControlChange(9, 121, 0, t); }},
        {"program change", [](auto& p, bigtime_t t) { p.SprayProgramChange(9, 1, t); }},
        {"pitch bend", [](auto& p, bigtime_t t) { p.SprayPitchBend(9, 0, 64, t); }},
    };
    for (const auto& [what, spray] : refused) {
        SCOPED_TRACE(what);
        uint64 before = fConsumer->DroppedEvents();
        spray(*fProducer, stamp++);
        EXPECT_EQ(fConsumer->DroppedEvents(), before + 1);
    }
    EXPECT_EQ(fConsumer->DroppedReleases(), 0u);

    const std::vector<Spray> releases = {
        [](auto& p, bigtime_t t) { p.SprayNoteOff(9, 36, 0, t); },
        [](auto& p, bigtime_t t) { p.SprayNoteOn(9, 36, 0, t); },
        [](auto& p, bigtime_t t) { p.SprayControlChange(9, 123, 0, t); },
        [](auto& p, bigtime_t t) { p.SprayControlChange(9, 120, 0, t); },
    };
    for (size_t i = 0; i < BMidiLocalConsumer::kReleaseReserve; i++, stamp++) {
        releases[i % releases.size()](*fProducer, stamp);
        expected.push_back(stamp);
    }
    EXPECT_EQ(fConsumer->DroppedEvents(), refused.size());
    EXPECT_EQ(fConsumer->DroppedReleases(), 0u);

    // A queue full to the last place refuses note-offs too, and counts them.
    for (size_t i = 0; i < releases.size(); i++)
        releases[i](*fProducer, stamp++);
    EXPECT_EQ(fConsumer->DroppedEvents(), refused.size() + releases.size());
    EXPECT_EQ(fConsumer->DroppedReleases(), releases.size());

    // What the consumer gets is everything taken, in order; nothing dropped.
    fConsumer->Open();
    ASSERT_TRUE(fConsumer->WaitForEvents(1 + kLimit));
    EXPECT_EQ(StampsAfterTheFirst(), expected);

    // Once it has caught up, the queue takes events again.
    spray_note_on(*fProducer, stamp);
    expected.push_back(stamp);
    ASSERT_TRUE(fConsumer->WaitForEvents(2 + kLimit));
    EXPECT_EQ(StampsAfterTheFirst(), expected);
    EXPECT_EQ(fConsumer->DroppedEvents(), refused.size() + releases.size());
}

TEST_F(LocalConsumerQueueTest, LargeSystemExclusiveMessagesAreBoundedByTheirBytes)
{
    constexpr size_t kSize = BMidiLocalConsumer::kQueueByteLimit / 3;
    std::vector<uchar> block(kSize, 0x11);
    for (bigtime_t stamp = 1; stamp <= 4; stamp++)
        fProducer->SpraySystemExclusive(block.data(), block.size(), stamp);
    EXPECT_EQ(fConsumer->DroppedEvents(), 2u);   // the two bytes around each add up
    // A short event still fits in what is left.
    spray_note_on(*fProducer, 5);
    EXPECT_EQ(fConsumer->DroppedEvents(), 2u);

    fConsumer->Open();
    ASSERT_TRUE(fConsumer->WaitForEvents(4));
    EXPECT_EQ(StampsAfterTheFirst(), (std::vector<bigtime_t>{1, 2, 5}));
    EXPECT_EQ(fConsumer->Events()[1].bytes.size(), kSize + 2);
}
