#include "JackCycleClock.h"

#include <algorithm>

namespace {

// A frame jump larger than this (a server that restarted, a transport
// relocation of a driver that counts so) starts the clock over.
constexpr int64 kLargestJump = 1LL << 30;

}   // namespace

JackCycleClock::Period JackCycleClock::Advance(jack_nframes_t firstFrame, jack_nframes_t frames,
    bigtime_t now, jack_nframes_t sampleRate)
{
    sampleRate = std::max<jack_nframes_t>(1, sampleRate);
    const int64 step = static_cast<int32>(firstFrame - fLastFrame);
    if (!fStarted || sampleRate != fSampleRate || step < 0 || step > kLargestJump) {
        fStarted = true;
        fSampleRate = sampleRate;
        fFrame = 0;
        fCurrentLeast = fPreviousLeast = now;
        fHalfStartedAt = now;
    } else {
        fFrame += step;
    }
    fLastFrame = firstFrame;

    const bigtime_t lateness = now - FramesToTime(fFrame, sampleRate);
    if (now - fHalfStartedAt >= kWindow / 2) {
        fPreviousLeast = fCurrentLeast;
        fCurrentLeast = lateness;
        fHalfStartedAt = now;
    } else {
        fCurrentLeast = std::min(fCurrentLeast, lateness);
    }
    bigtime_t origin = std::min(fCurrentLeast, fPreviousLeast);
    if (lateness - origin > kLatestCallback) {
        fCurrentLeast = fPreviousLeast = lateness;
        origin = lateness;
    }
    Period period;
    period.startTime = origin + FramesToTime(fFrame, sampleRate);
    period.endTime = origin + FramesToTime(fFrame + frames, sampleRate);
    return period;
}

bigtime_t JackCycleClock::FramesToTime(int64 frames, jack_nframes_t sampleRate) const
{
    // Exact to the microsecond for any run shorter than a few thousand years.
    return frames * 1000000 / sampleRate;
}
