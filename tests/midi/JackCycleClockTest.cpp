// The period's place on the system clock comes from the earliest callbacks,
// so a late callback maps stamps to the same frames as an on-time one.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "JackCycleClock.h"

namespace {

constexpr jack_nframes_t kRate = 48000;
constexpr jack_nframes_t kFrames = 64;
constexpr bigtime_t kOrigin = 5000000;

bigtime_t FrameTime(int64_t frame)
{
    return kOrigin + frame * 1000000 / kRate;
}

// Runs `periods` periods from frame `first` whose callbacks are late by
// `lateness(n)`; returns the largest error of the mapped start in µs over
// the periods after `settle`.
template <typename Lateness>
bigtime_t LargestError(JackCycleClock& clock, uint32_t first, int periods, int settle,
    Lateness lateness, int64_t frameShift = 0)
{
    bigtime_t largest = 0;
    for (int n = 0; n < periods; n++) {
        int64_t frame = int64_t(n) * kFrames;
        jack_nframes_t firstFrame = static_cast<jack_nframes_t>(first + frame);
        bigtime_t truth = FrameTime(frame + frameShift);
        JackCycleClock::Period period
            = clock.Advance(firstFrame, kFrames, truth + lateness(n), kRate);
        if (n >= settle)
            largest = std::max(largest, std::abs(period.startTime - truth));
        EXPECT_EQ(period.endTime - period.startTime, FrameTime(frame + kFrames) - FrameTime(frame))
            << "at period " << n;
    }
    return largest;
}

TEST(JackCycleClockTest, LateCallbacksMapToTheFramesOfOnTimeOnes)
{
    // Callbacks late by up to kLatestCallback (more than a period), one in
    // fifty on time: every period is placed within a microsecond once an
    // on-time callback was seen.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> late(1, int(JackCycleClock::kLatestCallback));
    JackCycleClock clock;
    auto lateness = [&](int n) -> bigtime_t { return n % 50 == 0 ? 0 : late(random); };
    EXPECT_LE(LargestError(clock, 1000, 20000, 1, lateness), 1);
}

TEST(JackCycleClockTest, ACallbackLaterThanAnyWakeUpBeganItsPeriodWhenItRan)
{
    for (bigtime_t late : {JackCycleClock::kLatestCallback + 1, bigtime_t(4000), bigtime_t(30000)}) {
        SCOPED_TRACE(late);
        JackCycleClock clock;
        for (int n = 0; n < 100; n++)
            clock.Advance(n * kFrames, kFrames, FrameTime(n * kFrames), kRate);
        const int64_t frame = 100 * kFrames;
        JackCycleClock::Period period
            = clock.Advance(frame, kFrames, FrameTime(frame) + late, kRate);
        EXPECT_EQ(period.startTime, FrameTime(frame) + late);
        EXPECT_EQ(period.endTime - period.startTime, FrameTime(frame + kFrames) - FrameTime(frame));
        // The lateness was that callback's alone: the next one, on time,
        // puts the periods back.
        period = clock.Advance(frame + kFrames, kFrames, FrameTime(frame + kFrames), kRate);
        EXPECT_EQ(period.startTime, FrameTime(frame + kFrames));
    }
}

TEST(JackCycleClockTest, TheFrameCounterWrapsWithoutAJump)
{
    JackCycleClock clock;
    auto onTime = [](int) -> bigtime_t { return 0; };
    EXPECT_LE(LargestError(clock, UINT32_MAX - 100 * kFrames, 400, 0, onTime), 1);
}

TEST(JackCycleClockTest, AServerThatFellBehindIsFollowedAtOnce)
{
    JackCycleClock clock;
    auto onTime = [](int) -> bigtime_t { return 0; };
    ASSERT_LE(LargestError(clock, 0, 2000, 0, onTime), 1);
    // The server lost 40 ms for good (a stall it did not catch up): its
    // frames now start 40 ms later than they did, and so do the periods the
    // clock places, from the first late callback on, also when the later
    // callbacks are late by up to kLatestCallback themselves (one in fifty
    // on time, as in the first test).
    std::mt19937 random(11);
    std::uniform_int_distribution<int> late(0, int(JackCycleClock::kLatestCallback));
    const int64_t lost = kRate / 25;
    const int windowPeriods = static_cast<int>(JackCycleClock::kWindow * kRate / 1000000 / kFrames);
    bigtime_t largest = 0;
    for (int n = 2000; n < 2000 + 2 * windowPeriods; n++) {
        int64_t frame = int64_t(n) * kFrames;
        bigtime_t truth = FrameTime(frame) + lost * 1000000 / kRate;
        bigtime_t callback = truth + (n % 50 == 0 ? 0 : late(random));
        JackCycleClock::Period period
            = clock.Advance(static_cast<jack_nframes_t>(frame), kFrames, callback, kRate);
        largest = std::max(largest, std::abs(period.startTime - truth));
    }
    EXPECT_LE(largest, 1);
}

TEST(JackCycleClockTest, ARestartedServerOrNewRateStartsOver)
{
    struct Case {
        const char* what;
        uint32_t nextFrame;
        jack_nframes_t rate;
    };
    const Case cases[] = {
        {"frames went back", 0, kRate},
        {"frames jumped ahead by hours", 1u << 31, kRate},
        {"sample rate changed", 1000000 + 1000 * kFrames, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JackCycleClock clock;
        for (int n = 0; n < 1000; n++)
            clock.Advance(1000000 + n * kFrames, kFrames, FrameTime(n * kFrames), kRate);
        const bigtime_t now = FrameTime(1000 * kFrames) + 777;
        JackCycleClock::Period period = clock.Advance(c.nextFrame, kFrames, now, c.rate);
        EXPECT_EQ(period.startTime, now);
        EXPECT_EQ(period.endTime, now + bigtime_t(kFrames) * 1000000 / c.rate);
    }
}

}   // namespace
