/*
 * Turns period starts into a frame-to-time line: Observe unwraps the frame and lowers or renews
 * the origin, and TimeOf reads it, so a first Observe must come before TimeOf.
 */
#include "JackClock.h"

#include <algorithm>

uint64 JackClock::Unwrapped(jack_nframes_t frame) const
{
    // The nearest count with these low 32 bits.
    uint64 base = fLastFrame & ~uint64(0xFFFFFFFF);
    // With fLastFrame at 0xFFFFFF00, frame 0x10 first gives 0x10, over half a range behind, so it
    // becomes 0x100000010.
    uint64 candidate = base | frame;
    if (candidate + 0x80000000ull < fLastFrame)
        candidate += 0x100000000ull;
    else if (candidate > fLastFrame + 0x80000000ull && candidate >= 0x100000000ull)
        candidate -= 0x100000000ull;
    return candidate;
}

void JackClock::Observe(jack_nframes_t firstFrame, jack_time_t now, jack_nframes_t sampleRate)
{
    if (sampleRate == 0)
        return;
    const bool restart = !fSet || sampleRate != fSampleRate;
    if (restart) {
        fSampleRate = sampleRate;
        fLastFrame = firstFrame;
    } else {
        fLastFrame = Unwrapped(firstFrame);
    }
    const double sample = double(now) - double(fLastFrame) * 1e6 / double(fSampleRate);
    if (restart) {
        fCurrentMin = fPreviousMin = fOrigin = sample;
        fInBlock = 0;
        fSet = true;
        return;
    }
    fCurrentMin = fInBlock == 0 ? sample : std::min(fCurrentMin, sample);
    if (++fInBlock >= kBlockPeriods) {
        fPreviousMin = fCurrentMin;
        fInBlock = 0;
    }
    // As a block closes, the minimum before it drops out, which lets the origin rise again.
    fOrigin = fInBlock == 0 ? fPreviousMin : std::min(fPreviousMin, fCurrentMin);
}

int64 JackClock::TimeOf(jack_nframes_t frame) const
{
    return static_cast<int64>(fOrigin + double(Unwrapped(frame)) * 1e6 / double(fSampleRate) + 0.5);
}
