#pragma once
// One local producer's MIDI output port on the JACK server. Sprays write
// into a lock-free ring (callers serialise their writes); the process
// callback reads it and puts each event at the frame its time stamp maps to,
// one period after the stamp, so that events that arrive at any point of a
// period keep their spacing on the wire.
//
// A stamp is mapped from the moment the period's processing began, not
// through the server's filtered clock estimate: on a dummy driver or a busy
// machine the server loses time, and its estimate then lags the periods by
// tens of milliseconds, which would delay every event by as much and let
// the delay wander.
//
// The port belongs to the JACK client; the service registers and
// unregisters it, this object only uses it. The output exists before its
// port does (the port is made by the service's thread); what is sprayed
// meanwhile waits in the ring.

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <memory>

#include "SupportDefs.h"

class MidiMessage;

class JackOutput {
public:
    explicit JackOutput(int slot);

    // Set once, by the service's thread, before the process callback sees
    // this output.
    void SetPort(jack_port_t* port) { fPort = port; }
    jack_port_t* Port() const { return fPort; }
    int Slot() const { return fSlot; }

    // While a link is being made, events wait in the ring (up to its size)
    // instead of leaving through a port that is not connected yet: Hold
    // until the service calls ReleaseFrom with the first period that sees
    // the link (or that no link will come).
    void Hold() { fHeldUntil.store(kHeld); }
    void ReleaseFrom(uint64 cycle) { fHeldUntil.store(cycle); }

    // False when the ring is full or the message can never fit: the event is
    // dropped, the sprayer is not held up.
    bool Write(const MidiMessage& message);

    // Real-time: no locks, no allocation. cycleTime is system_time() when
    // this period's processing began, cycle the count of periods before it.
    void Process(jack_nframes_t frames, jack_nframes_t sampleRate, bigtime_t cycleTime,
        uint64 cycle);

private:
    struct RingFree {
        void operator()(jack_ringbuffer_t* ring) const { jack_ringbuffer_free(ring); }
    };
    struct Header {
        bigtime_t time;
        uint32 length;
    };

    // False while the event lies beyond this period.
    static bool FrameOffset(bigtime_t time, jack_nframes_t frames, jack_nframes_t sampleRate,
        bigtime_t cycleTime, jack_nframes_t* offset);

    static constexpr uint64 kHeld = ~uint64(0);

    jack_port_t* fPort = nullptr;
    std::atomic<uint64> fHeldUntil{0};
    const int fSlot;
    std::unique_ptr<jack_ringbuffer_t, RingFree> fRing;
};
