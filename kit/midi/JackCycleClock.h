#pragma once
// Where the server's periods lie on system_time(): the clock that puts a
// time stamp on the frame it names, however late a period's processing ran.
//
// A period's processing starts when the server gets round to it, never
// before its frames began: each callback is late by some amount, and the
// least late callbacks of the last second show where the frames really
// lie. The clock keeps the earliest start seen for each frame position over
// a sliding window and maps every period from it. A callback that ran up
// to kLatestCallback late therefore maps a stamp to the same frame as one
// that ran on time.
//
// A callback later than that is taken to have begun its period when it ran,
// and the clock starts its window over from it: a server that fell behind
// for good (it stalled, it waited for a late client, its clock runs slow)
// plays every later frame that much later, and the notes follow it at once.
// Where the lateness was the callback's alone, the next on-time callback
// puts the periods back where they were.
//
// Real-time: Advance takes no lock and allocates nothing. One thread (the
// process callback's) calls it.

#include <jack/types.h>

#include "SupportDefs.h"

class JackCycleClock {
public:
    // How far back the earliest callback is looked for: long enough to see
    // an on-time callback on a busy machine, short against the drift of a
    // sound card's clock against the system's (a card 20 ppm slow places
    // stamps 20 µs, under a frame, early by the end of it; a fast one is
    // followed at once).
    static constexpr bigtime_t kWindow = 1000000;
    // Far more than a callback's wake-up on a busy machine (a tenth to a
    // fifth of a millisecond), small next to what a listener hears.
    static constexpr bigtime_t kLatestCallback = 1500;

    struct Period {
        bigtime_t startTime;   // system_time() at which its first frame began
        bigtime_t endTime;     // and at which the next period begins
    };

    // A new period of `frames` frames starting at the server's frame time
    // `firstFrame` (it wraps), whose callback began at `now`.
    Period Advance(jack_nframes_t firstFrame, jack_nframes_t frames, bigtime_t now,
        jack_nframes_t sampleRate);

    // Starts over, e.g. after the sample rate changed or the server restarted.
    void Reset() { fStarted = false; }

private:
    bigtime_t FramesToTime(int64 frames, jack_nframes_t sampleRate) const;

    bool fStarted = false;
    jack_nframes_t fLastFrame = 0;
    int64 fFrame = 0;                  // firstFrame, unwrapped
    jack_nframes_t fSampleRate = 0;
    // Callback start minus the frame's nominal time since the first period:
    // the least of the current half window and of the one before it.
    bigtime_t fCurrentLeast = 0;
    bigtime_t fPreviousLeast = 0;
    bigtime_t fHalfStartedAt = 0;
};
