#pragma once
// Where each period of a JACK server lies in time, for placing time stamps
// on its frames.
//
// A server's frames follow a schedule: frame F is due at A + F / rate on
// JACK's clock, and a period's processing begins at that moment or later,
// never earlier. The schedule's origin A is therefore the least of
// (callback time - F / rate) over recent periods: late periods (a busy
// machine, an xrun) do not move it, unlike the server's own filtered
// estimate (jack_get_cycle_times), which on a dummy driver or a busy
// machine wanders by tens of frames within a tenth of a second. The least
// is taken over a sliding window of two blocks of periods, so the origin
// follows a server that really moved its schedule (a restart of its
// timing after an xrun, a sound card a few ppm off) within two blocks.
//
// Used by the process callback only: no locks, no allocation.

#include <jack/jack.h>

#include "SupportDefs.h"

class JackClock {
public:
    // One period begins: its first frame, JACK's clock now, the sample rate.
    void Observe(jack_nframes_t firstFrame, jack_time_t now, jack_nframes_t sampleRate);

    // JACK's microseconds at which that frame is due, on the schedule.
    int64 TimeOf(jack_nframes_t frame) const;
    bool IsSet() const { return fSet; }

private:
    static constexpr int kBlockPeriods = 256;

    // Frames counted without wrapping (the server's counter wraps after
    // 2^32 frames, a day at 48 kHz).
    uint64 Unwrapped(jack_nframes_t frame) const;

    bool fSet = false;
    jack_nframes_t fSampleRate = 48000;
    uint64 fLastFrame = 0;
    double fOrigin = 0;          // A, in microseconds
    double fCurrentMin = 0;      // the least of the block under way
    double fPreviousMin = 0;     // and of the block before it
    int fInBlock = 0;
};
